# Checks every #include of the tool's own code against the order of its
# layers. Run as: cmake -DROOT=<source dir> -P check_includes.cmake
#
# A header of the tool is named by its file name alone ("output.h"), never
# by a path ("../console/output.h", "streams/output.h"): a path would reach
# past the include roots that the build gives each layer. The folder that
# holds the header must be one that the including file's folder may use
# (cmake/Layers.cmake). Only a plain #include names a header, on one line,
# in quotes or angle brackets: a computed include, #include_next, #import, a
# directive spliced over lines and __has_include of a header of the tool are
# refused, as the name they reach is not the one written.
cmake_policy(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/Layers.cmake)

if(NOT ROOT)
  message(FATAL_ERROR "usage: cmake -DROOT=<source dir> -P check_includes.cmake")
endif()

string(ASCII 1 kSplice)
string(ASCII 2 kStandIn)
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
set(root_globs)
foreach(root IN LISTS layer_roots)
  list(APPEND root_globs ${ROOT}/${root}/*)
endforeach()
file(GLOB_RECURSE every_file RELATIVE ${ROOT} ${root_globs})
foreach(file IN LISTS every_file)
  get_filename_component(folder ${file} DIRECTORY)
  list(FIND layer_folders "${folder}" known)
  list(FIND other_files ${file} other)
  if(known EQUAL -1)
    fault(${file} 1 "a file in ${folder}, which is no folder of the layers (cmake/Layers.cmake)")
  elseif(NOT file MATCHES "\\.(h|cpp)$" AND other EQUAL -1)
    fault(${file} 1 "a file that is neither a header (.h) nor a source (.cpp) of the layers")
  endif()
endforeach()

foreach(folder IN LISTS layer_folders)
  file(GLOB sources RELATIVE ${ROOT} ${ROOT}/${folder}/*.h ${ROOT}/${folder}/*.cpp)
  foreach(source IN LISTS sources)
    # One list item a line, every line kept: the characters that a list
    # item cannot hold as they are (";" "[" "]") stand in for by others, and
    # a backslash that ends a line by kSplice.
    file(READ ${ROOT}/${source} text)
    string(REPLACE ";" "${kStandIn}" text "${text}")
    string(REPLACE "[" "${kStandIn}" text "${text}")
    string(REPLACE "]" "${kStandIn}" text "${text}")
    string(REGEX REPLACE "\\\\(\r?\n)" "${kSplice}\\1" text "${text}")
    string(REPLACE "\r" "" text "${text}")
    string(REPLACE "\n" ";" lines "${text}")
    set(number 0)
    set(logical "")
    foreach(line IN LISTS lines)
      math(EXPR number "${number} + 1")
      # A line that ends in a backslash goes on in the next, as the compiler
      # reads it: a directive spliced so is refused, as a reading by lines
      # would miss the include it makes.
      if(line MATCHES "${kSplice}$")
        if(logical STREQUAL "")
          set(logical_number ${number})
        endif()
        string(REPLACE "${kSplice}" "" part "${line}")
        string(APPEND logical "${part}")
        continue()
      endif()
      if(NOT logical STREQUAL "")
        string(APPEND logical "${line}")
        if(logical MATCHES "^[ \t]*#" AND logical MATCHES "include|import")
          fault(${source} ${logical_number} "a directive spliced over lines: write each include on one line")
        endif()
        set(logical "")
        continue()
      endif()
      # __has_include of a header of the tool: a layer that tests for a
      # header of another would build one way or the other by the include
      # path it is given, and the probes could not say which.
      set(rest "${line}")
      while(rest MATCHES "__has_include(_next)?[ \t]*\\(([^)]*)\\)(.*)$")
        set(argument "${CMAKE_MATCH_2}")
        set(rest "${CMAKE_MATCH_3}")
        string(STRIP "${argument}" argument)
        if(argument MATCHES "^[\"<]([^\">]*)[\">]$")
          get_filename_component(base "${CMAKE_MATCH_1}" NAME)
          if(DEFINED folder_of_${base})
            fault(${source} ${number} "__has_include(${argument}): a header of the tool is included or not, never tested for")
          endif()
        else()
          fault(${source} ${number} "__has_include(${argument}): a computed name; name the header in quotes or angle brackets")
        endif()
      endwhile()
      if(line MATCHES "^[ \t]*#[ \t]*(include_next|import)([^a-z_]|$)")
        fault(${source} ${number} "#${CMAKE_MATCH_1}: a header is included by #include alone")
      elseif(line MATCHES "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\"")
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
      elseif(line MATCHES "^[ \t]*#[ \t]*include([^a-z_]|$)")
        fault(${source} ${number} "a computed include (#include NAME): name the header in quotes or angle brackets")
      endif()
    endforeach()
  endforeach()
endforeach()

if(faults GREATER 0)
  message(FATAL_ERROR "${faults} include(s) against the order of the layers")
endif()
message(STATUS "every include follows the order of the layers")
