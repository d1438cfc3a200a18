# Checks the headers that the compiler actually opened for each file of the
# tool against the order of the layers, from the dependency files the build
# writes beside each object (GCC and clang: -MD). Unlike a reading of the
# #include lines, this sees an include made through a macro, a line splice
# or an angle-bracket path, and a file of any name.
# Run as: cmake -DROOT=<source dir> -DDEPFILES=<folder> -P check_depfiles.cmake
# where the folder holds the build's dependency files (its CMakeFiles).
cmake_policy(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/layers.cmake)

if(NOT ROOT OR NOT DEPFILES)
  message(FATAL_ERROR "usage: cmake -DROOT=<source dir> -DDEPFILES=<folder> -P check_depfiles.cmake")
endif()
get_filename_component(ROOT "${ROOT}" REALPATH)
string(ASCII 1 kBlank) # stands for an escaped blank in a path

set(faults 0)
set(read 0)
# The objects of the tool itself: its libraries and its entry point.
file(GLOB_RECURSE depfiles
  ${DEPFILES}/orbel.dir/*.d ${DEPFILES}/orbel_decoder.dir/*.d ${DEPFILES}/orbel_text.dir/*.d
  ${DEPFILES}/orbel_streams.dir/*.d ${DEPFILES}/orbel_dialogue.dir/*.d ${DEPFILES}/orbel_posix.dir/*.d
  ${DEPFILES}/orbel_posix_pure.dir/*.d ${DEPFILES}/orbel_windows.dir/*.d)
foreach(depfile IN LISTS depfiles)
  file(READ ${depfile} text)
  # One path a word: the line continuations go, an escaped blank stays.
  string(REPLACE "\\\n" " " text "${text}")
  string(REPLACE "\\ " "${kBlank}" text "${text}")
  string(REGEX REPLACE "[ \t\r\n]+" ";" words "${text}")
  set(source "")
  foreach(word IN LISTS words)
    if(word STREQUAL "" OR word MATCHES ":$")
      continue()
    endif()
    string(REPLACE "${kBlank}" " " path "${word}")
    if(NOT IS_ABSOLUTE "${path}")
      continue() # the system's headers are named absolutely; the object is no input
    endif()
    get_filename_component(path "${path}" REALPATH)
    string(FIND "${path}" "${ROOT}/" at)
    if(NOT at EQUAL 0)
      continue() # outside the tool's code: the system's and the compiler's
    endif()
    file(RELATIVE_PATH relative ${ROOT} ${path})
    get_filename_component(folder ${relative} DIRECTORY)
    if(source STREQUAL "")
      # The first path is the source file the object was made from.
      set(source ${relative})
      set(source_folder ${folder})
      list(FIND layer_folders "${folder}" known)
      if(known EQUAL -1)
        message("${depfile}: ${relative} is in ${folder}, which is no folder of the layers")
        math(EXPR faults "${faults} + 1")
        break()
      endif()
      math(EXPR read "${read} + 1")
      continue()
    endif()
    list(FIND may_use_${source_folder} "${folder}" allowed)
    if(allowed EQUAL -1)
      message("${source}: the compiler opened ${relative}: ${source_folder} may not include ${folder}")
      math(EXPR faults "${faults} + 1")
    endif()
  endforeach()
endforeach()

if(read EQUAL 0)
  message(FATAL_ERROR "no dependency file of the tool's objects in ${DEPFILES}: build the tool first")
endif()
if(faults GREATER 0)
  message(FATAL_ERROR "${faults} header(s) opened against the order of the layers")
endif()
message(STATUS "the ${read} objects of the tool opened headers in the order of the layers only")
