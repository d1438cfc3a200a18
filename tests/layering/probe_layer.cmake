# Probes one layer's include path: for every header of every folder of the
# layers (cmake/Layers.cmake), a file that includes it by name alone is
# preprocessed by the build's compiler with the include path that the
# layer's own files get. A header of a folder the layer may use must be
# found; one of any other folder, above it or beside it, must be refused.
# Run as: cmake -DROOT=<source dir> -DWORK=<scratch dir> -DLAYER_TARGET=<target>
#   -DCXX=<compiler> -DINCLUDES=<folders, separated by |> -P probe_layer.cmake
cmake_policy(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/Layers.cmake)

if(NOT ROOT OR NOT WORK OR NOT LAYER_TARGET OR NOT CXX)
  message(FATAL_ERROR "usage: cmake -DROOT=<source dir> -DWORK=<dir> -DLAYER_TARGET=<target> -DCXX=<compiler> -DINCLUDES=<a|b> -P probe_layer.cmake")
endif()
set(folder ${folder_of_target_${LAYER_TARGET}})
if(NOT folder)
  message(FATAL_ERROR "${LAYER_TARGET} is no target of the layers (cmake/Layers.cmake)")
endif()
string(REPLACE "|" ";" includes "${INCLUDES}")
# A file of the layer finds the headers beside it by the quoted include's
# own first place, its folder; the probe, outside it, is given that folder
# as such a place.
set(flags -iquote ${ROOT}/${folder})
foreach(dir IN LISTS includes)
  if(NOT dir STREQUAL "")
    list(APPEND flags -I${dir})
  endif()
endforeach()

# Every header of the tool, for the "not found" messages of a found header's
# own includes.
set(every_header)
foreach(any IN LISTS layer_folders)
  file(GLOB names RELATIVE ${ROOT}/${any} ${ROOT}/${any}/*.h)
  list(APPEND every_header ${names})
endforeach()

set(dir ${WORK}/layering-probe-${LAYER_TARGET})
file(REMOVE_RECURSE ${dir})
file(MAKE_DIRECTORY ${dir})
set(faults 0)
set(probed 0)
foreach(other IN LISTS layer_folders)
  list(FIND may_use_${folder} ${other} allowed)
  file(GLOB names RELATIVE ${ROOT}/${other} ${ROOT}/${other}/*.h)
  foreach(name IN LISTS names)
    file(WRITE ${dir}/probe.cpp "#include \"${name}\"\n")
    execute_process(COMMAND ${CXX} -std=c++20 -E ${flags} probe.cpp -o probe.i
      WORKING_DIRECTORY ${dir} RESULT_VARIABLE r OUTPUT_VARIABLE o ERROR_VARIABLE e)
    math(EXPR probed "${probed} + 1")
    # GCC: "fatal error: output.h: No such file or directory";
    # clang: "fatal error: 'output.h' file not found".
    string(REPLACE "." "\\." pattern "${name}")
    if(allowed EQUAL -1)
      if(r EQUAL 0 OR NOT "${o}${e}" MATCHES "(^|[ '])${pattern}(: No such file|' file not found)")
        message("${LAYER_TARGET} (${folder}) finds ${other}/${name}: a header it may not include is on its include path")
        math(EXPR faults "${faults} + 1")
      endif()
    else()
      foreach(header IN LISTS every_header)
        string(REPLACE "." "\\." header_pattern "${header}")
        if("${o}${e}" MATCHES "(^|[ '])${header_pattern}(: No such file|' file not found)")
          message("${LAYER_TARGET} (${folder}) cannot include ${other}/${name}: ${header} is not found\n${o}${e}")
          math(EXPR faults "${faults} + 1")
          break()
        endif()
      endforeach()
    endif()
  endforeach()
endforeach()
file(REMOVE_RECURSE ${dir})
if(faults GREATER 0)
  message(FATAL_ERROR "${faults} of the ${probed} headers probed against ${LAYER_TARGET}'s include path are wrong")
endif()
message(STATUS "${LAYER_TARGET} finds the ${probed} headers it may include and no other")
