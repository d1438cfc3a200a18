# Shows that check_depfiles.cmake refuses a header opened against the order
# of the layers, however the include was written: each case is a dependency
# file such as the compiler writes (the object, its source, the headers it
# opened), and must fail the check with the case's message; the headers a
# file may open must pass.
# Run as: cmake -DROOT=<source dir> -DWORK=<scratch dir> -P depfile_catches.cmake
cmake_policy(VERSION 3.25)
get_filename_component(ROOT "${ROOT}" REALPATH)
# target | source | headers opened | expected message ("" where it must pass)
set(cases
  "orbel_decoder|decoder/decoder.cpp|decoder/decoder.h /usr/include/c++/12/cstdint|"
  "orbel_text|console/text/format_fixed.cpp|console/text/format_fixed.h decoder/decoder.h|"
  "orbel_posix|console/posix/terminal.cpp|console/posix/terminal.h console/platform/platform.h|"
  "orbel_decoder|decoder/decoder.cpp|decoder/decoder.h console/dialogue.h|decoder/decoder.cpp: the compiler opened console/dialogue.h: decoder may not include console"
  "orbel_text|console/text/trace_row.cpp|console/streams/output.h|console/text may not include console/streams"
  "orbel_posix|console/posix/terminal.cpp|console/streams/output.h|console/posix may not include console/streams"
  "orbel_dialogue|console/dialogue.cpp|console/posix/terminal.h|console may not include console/posix"
  "orbel_streams|console/streams/output.cpp|tests/support/clock.h|console/streams may not include tests/support"
  "orbel_dialogue|console/util/helper.cpp|console/dialogue.h|console/util/helper.cpp is in console/util, which is no folder of the layers")

set(failures 0)
set(index 0)
foreach(case IN LISTS cases)
  string(REPLACE "|" ";" parts "${case}")
  list(GET parts 0 target)
  list(GET parts 1 source)
  list(GET parts 2 headers)
  list(LENGTH parts n)
  set(expected "")
  if(n GREATER 3)
    list(GET parts 3 expected)
  endif()
  math(EXPR index "${index} + 1")
  set(dir ${WORK}/layering-depfiles-${index})
  file(REMOVE_RECURSE ${dir})
  string(REPLACE " " ";" headers "${headers}")
  set(text "CMakeFiles/${target}.dir/x.o: \\\n ${ROOT}/${source}")
  foreach(header IN LISTS headers)
    if(IS_ABSOLUTE ${header})
      string(APPEND text " \\\n ${header}")
    else()
      string(APPEND text " \\\n ${ROOT}/${header}")
    endif()
  endforeach()
  file(WRITE ${dir}/${target}.dir/x.cpp.o.d "${text}\n")
  execute_process(COMMAND ${CMAKE_COMMAND} -DROOT=${ROOT} -DDEPFILES=${dir} -P ${CMAKE_CURRENT_LIST_DIR}/check_depfiles.cmake
    RESULT_VARIABLE r OUTPUT_VARIABLE o ERROR_VARIABLE e)
  file(REMOVE_RECURSE ${dir})
  if(expected STREQUAL "")
    if(NOT r EQUAL 0)
      message("${source} opening ${headers}: expected to pass, got status ${r}:\n${o}${e}")
      math(EXPR failures "${failures} + 1")
    endif()
  else()
    string(FIND "${o}${e}" "${expected}" at)
    if(r EQUAL 0 OR at EQUAL -1)
      message("${source} opening ${headers}: expected a failure saying \"${expected}\", got status ${r}:\n${o}${e}")
      math(EXPR failures "${failures} + 1")
    endif()
  endif()
endforeach()
if(failures GREATER 0)
  message(FATAL_ERROR "${failures} case(s) failed")
endif()
message(STATUS "each header opened against the layers is refused")
