# Checks every #include of the tool's own code against the order of its
# layers. Run as: cmake -DROOT=<source dir> -P check_includes.cmake
#
# A header of the tool is named by its file name alone ("output.h"), never
# by a path ("../console/output.h", "streams/output.h"): a path would reach
# past the include roots that the build gives each layer. The folder that
# holds the header must be one that the including file's folder may use:
cmake_policy(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/layers.cmake)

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

# Every file of the tool's code is in a folder of the layers, and is a C++
# source this check reads or one of the few other files the build reads.
file(GLOB_RECURSE every_file RELATIVE ${ROOT} ${ROOT}/decoder/* ${ROOT}/console/*)
foreach(file IN LISTS every_file)
  get_filename_component(folder ${file} DIRECTORY)
  list(FIND layer_folders "${folder}" known)
  list(FIND other_files ${file} other)
  if(known EQUAL -1)
    fault(${file} 1 "a file in ${folder}, which is no folder of the layers (tests/layering/layers.cmake)")
  elseif(NOT file MATCHES "\\.(h|cpp)$" AND other EQUAL -1)
    fault(${file} 1 "a file that is neither a header (.h) nor a source (.cpp) of the layers")
  endif()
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
        get_filename_component(base "${name}" NAME)
        list(FIND platform_folders ${folder} in_platform)
        list(FIND no_io_folders ${folder} in_pure)
        list(FIND io_headers ${name} is_io)
        list(FIND compiler_headers ${name} is_compiler)
        if(DEFINED folder_of_${base} OR name MATCHES "\\.\\.")
          fault(${source} ${number} "<${name}>: a header of the tool is included in quotes, by its name alone")
        elseif(in_platform EQUAL -1 AND is_compiler EQUAL -1 AND (name MATCHES "\\.h$" OR name MATCHES "/"))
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
