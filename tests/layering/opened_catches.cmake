# Shows that check_opened.cmake refuses a header opened against the order of
# the layers, however the include was written, with the build's own
# compiler: each case changes a copy of the tool's code (lines put at the
# top of a file, or a new file), writes the compile command of one source
# as the build would (the include folders its layer may use, plus the
# case's own flags) and must fail the check with the case's message; the
# unchanged sources must pass, with a stale dependency file of a source
# that no longer exists beside them. Each case's source is first checked
# unchanged: where it fails, the fault is the code's, which
# layering.headers_opened_follow_the_layers reports, and this test is
# skipped.
# Run as: cmake -DROOT=<source dir> -DWORK=<scratch dir> -DCXX=<compiler> -P opened_catches.cmake
cmake_policy(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/Layers.cmake)
get_filename_component(ROOT "${ROOT}" REALPATH)

# target | source compiled | file=>lines put at its top (several joined by
# @) | further flags (@COPY@ for the copy's root) | expected message ("" where
# it must pass)
set(cases
  "orbel_decoder|decoder/decoder.cpp|||"
  "orbel_dialogue|console/dialogue/dialogue.cpp|||"
  "orbel_posix_pure|console/posix/key_scan.cpp|||"
  "orbel_dialogue|console/dialogue/dialogue.cpp|decoder/decoder.h=>#if __has_include(\"dialogue.h\")\n#include \"dial\\\nogue.h\"\n#endif|-I@COPY@/decoder|decoder/decoder.h opened console/dialogue/dialogue.h (with the flags of orbel_dialogue): decoder may not include console/dialogue"
  "orbel_dialogue|console/dialogue/rows.cpp|console/dialogue/rows.cpp=>#include \"trace_row.h\"@console/text/trace_row.h=>#if __has_include(\"output.h\")\n#define ORBEL_ROWS_OUT \"output.h\"\n#include ORBEL_ROWS_OUT\n#endif||console/text/trace_row.h opened console/streams/output.h (compiling console/dialogue/rows.cpp): console/text may not include console/streams"
  "orbel_dialogue|console/dialogue/dialogue.cpp|console/text/trace_row.h=>#if __has_include(\"output.h\")\n#define ORBEL_ROWS_OUT \"output.h\"\n#include ORBEL_ROWS_OUT\n#endif||console/text/trace_row.h opened console/streams/output.h (with the flags of orbel_dialogue): console/text may not include console/streams"
  "orbel_posix_pure|console/posix/key_scan.cpp|console/posix/key_scan.h=>#include <output.h>|-I@COPY@/console/streams|console/posix/key_scan.h opened console/streams/output.h (compiling console/posix/key_scan.cpp): console/posix may not include console/streams"
  "orbel_posix_pure|console/posix/key_scan.cpp|console/posix/key_scan.h=>#include <output.h>|-I@COPY@/console/streams|orbel_posix_pure is given the include folder console/streams for console/posix/key_scan.cpp: console/posix may not include console/streams"
  "orbel_dialogue|console/dialogue/notice.cpp|console/dialogue/notice.cpp=>#include \"../posix/key_scan.h\"||console/dialogue/notice.cpp opened console/posix/key_scan.h (compiling console/dialogue/notice.cpp): console/dialogue may not include console/posix"
  "orbel_streams|console/streams/output.cpp|console/streams/output.h=>#include \"../../tests/support/clock.h\"||console/streams/output.h opened tests/support/clock.h (compiling console/streams/output.cpp): console/streams may not include tests/support"
  "orbel_text|console/text/bits_line.cpp||-I@COPY@/console/posix|orbel_text is given the include folder console/posix for console/text/bits_line.cpp: console/text may not include console/posix"
  "orbel_extra|decoder/extra.cpp|decoder/extra.cpp=>#include \"decoder.h\"||target orbel_extra compiles decoder/extra.cpp, and is no target of decoder in cmake/Layers.cmake"
  "orbel_dialogue|console/util/helper.cpp|console/util/helper.cpp=>#include \"dialogue.h\"||console/util/helper.cpp is in console/util, which is no folder of the layers")

set(copy ${WORK}/layering-opened)

# Runs the check on the copy with the compile command of SOURCE alone, as
# TARGET builds it with FLAGS besides the layer's include folders.
function(run_check source target flags result output)
  get_filename_component(folder ${source} DIRECTORY)
  set(command "${CXX} -std=c++20")
  foreach(dir IN LISTS may_use_${folder})
    string(APPEND command " -I${copy}/${dir}")
  endforeach()
  string(REPLACE "@COPY@" "${copy}" flags "${flags}")
  string(APPEND command " ${flags} -o CMakeFiles/${target}.dir/${source}.o -c ${copy}/${source}")
  string(JSON entry SET "{}" directory "\"${copy}/build\"")
  string(JSON entry SET "${entry}" command "\"${command}\"")
  string(JSON entry SET "${entry}" file "\"${copy}/${source}\"")
  file(WRITE ${copy}/build/compile_commands.json "[\n${entry}\n]\n")
  # What a removed source leaves in the build until it is cleaned: a
  # dependency file naming headers that now would be against the layers.
  file(WRITE ${copy}/build/CMakeFiles/orbel_decoder.dir/decoder/removed.cpp.o.d
    "CMakeFiles/orbel_decoder.dir/decoder/removed.cpp.o: ${copy}/decoder/removed.cpp \\\n ${copy}/console/dialogue/dialogue.h\n")
  execute_process(COMMAND ${CMAKE_COMMAND} -DROOT=${copy} -DBUILD=${copy}/build -P ${CMAKE_CURRENT_LIST_DIR}/check_opened.cmake
    RESULT_VARIABLE r OUTPUT_VARIABLE o ERROR_VARIABLE e)
  set(${result} ${r} PARENT_SCOPE)
  set(${output} "${o}${e}" PARENT_SCOPE)
endfunction()

set(failures 0)
foreach(case IN LISTS cases)
  string(REPLACE "|" ";" parts "${case}")
  list(GET parts 0 target)
  list(GET parts 1 source)
  list(GET parts 2 edits)
  list(GET parts 3 flags)
  list(GET parts 4 expected)
  file(REMOVE_RECURSE ${copy})
  file(MAKE_DIRECTORY ${copy}/tests ${copy}/build/CMakeFiles)
  file(COPY ${ROOT}/decoder ${ROOT}/console DESTINATION ${copy})
  file(COPY ${ROOT}/tests/support DESTINATION ${copy}/tests)
  # The source unchanged, as its layer builds it, must pass; where it does
  # not, the fault is the code's, and the check of the code reports it.
  if(EXISTS ${copy}/${source})
    get_filename_component(folder ${source} DIRECTORY)
    list(GET targets_of_${folder} 0 own_target)
    run_check(${source} "${own_target}" "" r out)
    if(NOT r EQUAL 0)
      file(REMOVE_RECURSE ${copy})
      message(FATAL_ERROR "the unchanged code fails the check, so the cases cannot be shown: see layering.headers_opened_follow_the_layers\n${out}")
    endif()
  endif()
  string(REPLACE "@" ";" edits "${edits}")
  foreach(edit IN LISTS edits)
    string(FIND "${edit}" "=>" at)
    string(SUBSTRING "${edit}" 0 ${at} file)
    math(EXPR at "${at} + 2")
    string(SUBSTRING "${edit}" ${at} -1 lines)
    set(original "")
    if(EXISTS ${copy}/${file})
      file(READ ${copy}/${file} original)
    endif()
    file(WRITE ${copy}/${file} "${lines}\n${original}")
  endforeach()
  run_check(${source} ${target} "${flags}" r out)
  if(expected STREQUAL "")
    if(NOT r EQUAL 0)
      message("${source}: expected to pass, got status ${r}:\n${out}")
      math(EXPR failures "${failures} + 1")
    endif()
  else()
    string(FIND "${out}" "${expected}" at)
    if(r EQUAL 0 OR at EQUAL -1)
      message("${source} with ${edits} ${flags}: expected a failure saying \"${expected}\", got status ${r}:\n${out}")
      math(EXPR failures "${failures} + 1")
    endif()
  endif()
endforeach()
file(REMOVE_RECURSE ${copy})
if(failures GREATER 0)
  message(FATAL_ERROR "${failures} case(s) failed")
endif()
message(STATUS "each header opened against the layers is refused")
