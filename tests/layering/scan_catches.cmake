# Shows that check_includes.cmake refuses each kind of wrong-way include:
# for each case, a copy of the tool's code with a few lines added at the top
# of one file must fail the check with the case's message, and the
# unchanged copy must pass (where it does not, the fault is the code's, and
# layering.includes_follow_the_layers reports it: this test is skipped).
# Run as: cmake -DROOT=<source dir> -DWORK=<scratch dir> -P scan_catches.cmake
cmake_policy(VERSION 3.25)
set(cases
  "decoder/decoder.cpp|#include \"../console/dialogue/dialogue.h\"|\"../console/dialogue/dialogue.h\": name a header of the tool without a path"
  "decoder/decoder.cpp|#include \"dialogue.h\"|decoder may not include console/dialogue/dialogue.h"
  "decoder/decoder.h|#include \"format_fixed.h\"|decoder may not include console/text/format_fixed.h"
  "console/text/format_fixed.cpp|#include \"output.h\"|console/text may not include console/streams/output.h"
  "console/text/number_reader.cpp|#include \"platform.h\"|console/text may not include console/platform/platform.h"
  "console/streams/output.cpp|#include \"dialogue.h\"|console/streams may not include console/dialogue/dialogue.h"
  "console/dialogue/dialogue.cpp|#include \"terminal.h\"|console/dialogue may not include console/posix/terminal.h"
  "console/posix/terminal.cpp|#include \"output.h\"|console/posix may not include console/streams/output.h"
  "console/streams/output.cpp|#include <unistd.h>|<unistd.h> is the platform's"
  "console/dialogue/dialogue.cpp|#include <windows.h>|<windows.h> is the platform's"
  "decoder/decoder.cpp|#include <cstdio>|<cstdio>: decoder does no input or output"
  "console/text/integer_text.cpp|#include <iostream>|<iostream>: console/text does no input or output"
  "console/streams/output.cpp|#include \"streams/output.h\"|\"streams/output.h\": name a header of the tool without a path"
  "console/dialogue/notice.cpp|#include \"posix/terminal.h\"|\"posix/terminal.h\": name a header of the tool without a path"
  "console/posix/terminal.cpp|#include <../dialogue/dialogue.h>|<../dialogue/dialogue.h>: a header of the tool is included in quotes"
  "decoder/decoder.cpp|#include <dialogue.h>|<dialogue.h>: a header of the tool is included in quotes"
  "console/util/helper.cpp|#include \"terminal.h\"|a file in console/util, which is no folder of the layers"
  "decoder/rule.inc|#include \"dialogue.h\"|a file that is neither a header (.h) nor a source (.cpp) of the layers"
  "decoder/decoder.h|#if __has_include(\"dialogue.h\")\n#include \"dial\\\nogue.h\"\n#endif|__has_include(\"dialogue.h\"): a header of the tool is included or not, never tested for"
  "decoder/decoder.h|#include \"dial\\\nogue.h\"|decoder/decoder.h:1: a directive spliced over lines"
  "decoder/decoder.h|#inc\\\nlude <windows.h>|decoder/decoder.h:1: a directive spliced over lines"
  "console/text/trace_row.h|#define ORBEL_OUT \"output.h\"\n#include ORBEL_OUT|console/text/trace_row.h:2: a computed include (#include NAME)"
  "console/text/trace_row.h|#if __has_include(ORBEL_OUT)\n#endif|__has_include(ORBEL_OUT): a computed name"
  "console/text/trace_row.h|#  if defined(X) && __has_include(<output.h>)\n#endif|__has_include(<output.h>): a header of the tool is included or not"
  "decoder/decoder.h|#include_next \"decoder.h\"|#include_next: a header is included by #include alone"
  "console/streams/input.h|  #  include_next <output.h>|#include_next: a header is included by #include alone"
  "console/streams/input.h|#import \"output.h\"|#import: a header is included by #include alone")

function(run_check root result output)
  execute_process(COMMAND ${CMAKE_COMMAND} -DROOT=${root} -P ${CMAKE_CURRENT_LIST_DIR}/check_includes.cmake
    RESULT_VARIABLE r OUTPUT_VARIABLE o ERROR_VARIABLE e)
  set(${result} ${r} PARENT_SCOPE)
  set(${output} "${o}${e}" PARENT_SCOPE)
endfunction()

set(failures 0)
set(copy ${WORK}/layering-scan)
file(REMOVE_RECURSE ${copy})
file(COPY ${ROOT}/decoder ${ROOT}/console DESTINATION ${copy})
run_check(${copy} r baseline)
if(NOT r EQUAL 0)
  # Reported by layering.includes_follow_the_layers, the check of the code
  # itself; this test says nothing more of it (it is then skipped).
  file(REMOVE_RECURSE ${copy})
  message(FATAL_ERROR "the unchanged code fails the check, so the cases cannot be shown: see layering.includes_follow_the_layers")
endif()
foreach(case IN LISTS cases)
  string(REPLACE "|" ";" parts "${case}")
  list(GET parts 0 file)
  list(GET parts 1 line)
  list(GET parts 2 expected)
  # A file of the code gets the line first; a new file is made of it.
  set(original "")
  if(EXISTS ${ROOT}/${file})
    file(READ ${ROOT}/${file} original)
  endif()
  file(WRITE ${copy}/${file} "${line}\n${original}")
  run_check(${copy} r out)
  if(EXISTS ${ROOT}/${file})
    file(WRITE ${copy}/${file} "${original}")
  else()
    file(REMOVE ${copy}/${file})
  endif()
  string(FIND "${out}" "${expected}" at)
  if(r EQUAL 0 OR at EQUAL -1)
    message("${file} with ${line}: expected a failure saying \"${expected}\", got status ${r}:\n${out}")
    math(EXPR failures "${failures} + 1")
  endif()
endforeach()
file(REMOVE_RECURSE ${copy})
if(failures GREATER 0)
  message(FATAL_ERROR "${failures} case(s) failed")
endif()
message(STATUS "each wrong-way include is refused")
