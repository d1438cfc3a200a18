# Checks every #include of the tool's own code against the order of its
# layers. Run as: cmake -DROOT=<source dir> -P check_includes.cmake
#
# A header of the tool is named by its file name alone ("output.h"), never
# by a path ("../console/output.h", "streams/output.h"): a path would reach
# past the include roots that the build gives each layer. The folder that
# holds the header must be one that the including file's folder may use:
set(layer_folders decoder console/text console/platform console/streams console console/posix console/windows)
set(may_use_decoder          decoder)
set(may_use_console/text     console/text decoder)
set(may_use_console/platform console/platform)
set(may_use_console/streams  console/streams console/text decoder console/platform)
set(may_use_console          console console/streams console/text decoder console/platform)
set(may_use_console/posix    console/posix console/platform)
set(may_use_console/windows  console/windows console/platform)
# Shared code reaches the system only through the platform's interface: a
# header of the system or of a library outside the C++ standard library
# (<unistd.h>, <windows.h>, <sys/...>) is the platform's alone, and the core
# and the text layer do no input or output at all.
set(platform_folders console/posix console/windows)
set(no_io_folders decoder console/text)
set(io_headers cstdio iostream istream ostream fstream sstream streambuf ios iomanip print filesystem thread)

if(NOT ROOT)
  message(FATAL_ERROR "usage: cmake -DROOT=<source dir> -P check_includes.cmake")
endif()

set(faults 0)
macro(fault file line text)
  message("${file}:${line}: ${text}")
  math(EXPR faults "${faults} + 1")
endmacro()

# Where each header of the tool lives; a name in two folders is a fault of
# its own, as an include of it could not say which it means.
set(header_names)
foreach(folder IN LISTS layer_folders)
  file(GLOB headers RELATIVE ${ROOT}/${folder} ${ROOT}/${folder}/*.h)
  foreach(name IN LISTS headers)
    if(DEFINED folder_of_${name})
      fault(${folder}/${name} 1 "the header name ${name} is also in ${folder_of_${name}}")
    endif()
    set(folder_of_${name} ${folder})
  endforeach()
endforeach()

foreach(folder IN LISTS layer_folders)
  file(GLOB sources RELATIVE ${ROOT} ${ROOT}/${folder}/*.h ${ROOT}/${folder}/*.cpp)
  foreach(source IN LISTS sources)
    file(STRINGS ${ROOT}/${source} lines)
    set(number 0)
    foreach(line IN LISTS lines)
      math(EXPR number "${number} + 1")
      if(line MATCHES "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\"")
        set(name ${CMAKE_MATCH_1})
        if(name MATCHES "/|\\\\")
          fault(${source} ${number} "\"${name}\": name a header of the tool without a path")
        elseif(NOT DEFINED folder_of_${name})
          fault(${source} ${number} "\"${name}\" is no header of the tool's layers")
        else()
          list(FIND may_use_${folder} ${folder_of_${name}} allowed)
          if(allowed EQUAL -1)
            fault(${source} ${number} "${folder} may not include ${folder_of_${name}}/${name}")
          endif()
        endif()
      elseif(line MATCHES "^[ \t]*#[ \t]*include[ \t]*<([^>]*)>")
        set(name ${CMAKE_MATCH_1})
        list(FIND platform_folders ${folder} in_platform)
        list(FIND no_io_folders ${folder} in_pure)
        list(FIND io_headers ${name} is_io)
        if(in_platform EQUAL -1 AND (name MATCHES "\\.h$" OR name MATCHES "/"))
          fault(${source} ${number} "<${name}> is the platform's: shared code reaches it through console/platform")
        elseif(NOT in_pure EQUAL -1 AND NOT is_io EQUAL -1)
          fault(${source} ${number} "<${name}>: ${folder} does no input or output")
        endif()
      endif()
    endforeach()
  endforeach()
endforeach()

if(faults GREATER 0)
  message(FATAL_ERROR "${faults} include(s) against the order of the layers")
endif()
message(STATUS "every include follows the order of the layers")
