# Shows that check_includes.cmake refuses each kind of wrong-way include:
# for each case, a copy of the tool's code with one include added must fail
# the check with the case's message, and the unchanged copy must pass.
# Run as: cmake -DROOT=<source dir> -DWORK=<scratch dir> -P scan_catches.cmake
cmake_policy(VERSION 3.25)
set(cases
  "decoder/decoder.cpp|#include \"../console/dialogue.h\"|\"../console/dialogue.h\": name a header of the tool without a path"
  "decoder/decoder.cpp|#include \"dialogue.h\"|decoder may not include console/dialogue.h"
  "decoder/decoder.h|#include \"format_fixed.h\"|decoder may not include console/text/format_fixed.h"
  "console/text/format_fixed.cpp|#include \"output.h\"|console/text may not include console/streams/output.h"
  "console/text/number_reader.cpp|#include \"platform.h\"|console/text may not include console/platform/platform.h"
  "console/streams/output.cpp|#include \"dialogue.h\"|console/streams may not include console/dialogue.h"
  "console/dialogue.cpp|#include \"terminal.h\"|console may not include console/posix/terminal.h"
  "console/posix/terminal.cpp|#include \"output.h\"|console/posix may not include console/streams/output.h"
  "console/streams/output.cpp|#include <unistd.h>|<unistd.h> is the platform's"
  "console/dialogue.cpp|#include <windows.h>|<windows.h> is the platform's"
  "decoder/decoder.cpp|#include <cstdio>|<cstdio>: decoder does no input or output"
  "console/text/integer_text.cpp|#include <iostream>|<iostream>: console/text does no input or output"
  "console/streams/output.cpp|#include \"streams/output.h\"|\"streams/output.h\": name a header of the tool without a path"
  "console/posix/terminal.cpp|#include <../dialogue.h>|<../dialogue.h>: a header of the tool is included in quotes"
  "decoder/decoder.cpp|#include <dialogue.h>|<dialogue.h>: a header of the tool is included in quotes"
  "console/util/helper.cpp|#include \"terminal.h\"|a file in console/util, which is no folder of the layers"
  "decoder/rule.inc|#include \"dialogue.h\"|a file that is neither a header (.h) nor a source (.cpp) of the layers")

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
run_check(${copy} r out)
if(NOT r EQUAL 0)
  message("the unchanged code fails the check:\n${out}")
  math(EXPR failures "${failures} + 1")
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
