# Checks which header opened which, for every file of the tool the build
# compiles, against the order of the layers (cmake/Layers.cmake). Each
# compile command of the build (its compile_commands.json) is run again as
# the preprocessor alone with -H, which prints the tree of the files the
# compiler opened: every edge of that tree, a file of the tool opening a
# header of the tool, must go from a folder to one that it may use. Unlike a
# reading of the #include lines, this sees an include made through a macro,
# a line splice or an angle-bracket path; unlike the files that one object
# opened as a whole, it sees a lower layer's header that pulls in a higher
# one for a source that may use both. Besides, each command's target must
# be one of the layers' targets for the source's folder, and each include
# folder that it is given one that the folder may use; the commands are
# those of the sources that the build has now, never a stale object's.
# Run as: cmake -DROOT=<source dir> -DBUILD=<build dir> -P check_opened.cmake
cmake_policy(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/Layers.cmake)

if(NOT ROOT OR NOT BUILD)
  message(FATAL_ERROR "usage: cmake -DROOT=<source dir> -DBUILD=<build dir> -P check_opened.cmake")
endif()
get_filename_component(ROOT "${ROOT}" REALPATH)
if(NOT EXISTS ${BUILD}/compile_commands.json)
  message(FATAL_ERROR "no ${BUILD}/compile_commands.json: configure with CMAKE_EXPORT_COMPILE_COMMANDS=ON")
endif()

set(faults 0)
macro(fault text)
  message("${text}")
  math(EXPR faults "${faults} + 1")
endmacro()

# The folder of the tool's code that holds PATH (absolute), in FOLDER; ""
# where PATH is outside the source tree.
function(tool_folder path base folder)
  if(NOT IS_ABSOLUTE "${path}")
    set(path "${base}/${path}")
  endif()
  get_filename_component(path "${path}" REALPATH)
  string(FIND "${path}" "${ROOT}/" at)
  if(NOT at EQUAL 0)
    set(${folder} "" PARENT_SCOPE)
    return()
  endif()
  file(RELATIVE_PATH relative ${ROOT} ${path})
  get_filename_component(dir "${relative}" DIRECTORY)
  set(${folder} "${dir}" PARENT_SCOPE)
  set(relative_path "${relative}" PARENT_SCOPE)
endfunction()

# Checks each edge of the include tree that the compiler printed with -H
# (in `tree`: "." for a file that the first one opened, ".." for one that
# file opened, and so on; the opener of each is the last file one level up),
# the first file being FIRST_PATH in FIRST_FOLDER. Each wrong edge is said
# once, however many files of the build show it.
set(reported)
macro(check_tree first_folder first_path context)
  string(REPLACE ";" "\\;" tree "${tree}")
  string(REPLACE "\n" ";" lines "${tree}")
  set(opener_0 "${first_folder}")
  set(opener_path_0 "${first_path}")
  foreach(line IN LISTS lines)
    if(NOT line MATCHES "^(\\.+) (.*)$")
      continue()
    endif()
    string(LENGTH "${CMAKE_MATCH_1}" depth)
    set(path "${CMAKE_MATCH_2}")
    math(EXPR up "${depth} - 1")
    tool_folder("${path}" "${directory}" folder_opened)
    set(opener_${depth} "${folder_opened}")
    set(opener_path_${depth} "${relative_path}")
    set(by "${opener_${up}}")
    if(folder_opened STREQUAL "" OR by STREQUAL "")
      continue() # a header of the system or the compiler, or one it opened
    endif()
    list(FIND may_use_${by} "${folder_opened}" allowed)
    set(edge "${opener_path_${up}}>${relative_path}")
    list(FIND reported "${edge}" said)
    if(allowed EQUAL -1 AND said EQUAL -1)
      list(APPEND reported "${edge}")
      fault("${opener_path_${up}} opened ${relative_path} (${context}): ${by} may not include ${folder_opened}")
    endif()
  endforeach()
endmacro()

file(READ ${BUILD}/compile_commands.json commands)
string(JSON count LENGTH "${commands}")
set(read 0)
set(checked_targets)
if(count GREATER 0)
  math(EXPR last "${count} - 1")
  foreach(i RANGE ${last})
    string(JSON file GET "${commands}" ${i} file)
    string(JSON directory GET "${commands}" ${i} directory)
    string(JSON command GET "${commands}" ${i} command)
    tool_folder("${file}" "${directory}" source_folder)
    set(source ${relative_path})
    string(REPLACE ";" "|" roots "${layer_roots}")
    if(NOT source MATCHES "^(${roots})/" OR NOT source MATCHES "\\.cpp$")
      continue() # the tests', the benchmarks' and the fuzz targets' own files
    endif()
    list(FIND layer_folders "${source_folder}" known)
    if(known EQUAL -1)
      fault("${source} is in ${source_folder}, which is no folder of the layers")
      continue()
    endif()
    math(EXPR read "${read} + 1")
    # The target is the one whose folder of objects holds this one.
    set(object "")
    if(command MATCHES " -o +([^ ]+)")
      set(object "${CMAKE_MATCH_1}")
    endif()
    if(object MATCHES "CMakeFiles/([^/]+)\\.dir/")
      set(target ${CMAKE_MATCH_1})
    else()
      set(target "(an object outside the targets' folders: ${object})")
    endif()
    list(FIND targets_of_${source_folder} "${target}" known)
    if(known EQUAL -1)
      fault("target ${target} compiles ${source}, and is no target of ${source_folder} in cmake/Layers.cmake")
    endif()
    # The command as the preprocessor alone, printing the tree of opened
    # files; its own object and dependency file are not written.
    separate_arguments(words UNIX_COMMAND "${command}")
    set(args)
    set(skip_next FALSE)
    set(include_next_word FALSE)
    foreach(word IN LISTS words)
      if(skip_next)
        set(skip_next FALSE)
        continue()
      endif()
      if(include_next_word)
        set(include_next_word FALSE)
        set(dir "${word}")
      elseif(word MATCHES "^-(I|isystem|iquote|idirafter)(.*)$")
        set(dir "${CMAKE_MATCH_2}")
        if(dir STREQUAL "")
          set(include_next_word TRUE)
          list(APPEND args "${word}")
          continue()
        endif()
      else()
        set(dir "")
      endif()
      if(NOT dir STREQUAL "")
        tool_folder("${dir}/x" "${directory}" dir_folder)
        if(NOT dir_folder STREQUAL "")
          list(FIND may_use_${source_folder} "${dir_folder}" allowed)
          if(allowed EQUAL -1)
            fault("${target} is given the include folder ${dir_folder} for ${source}: ${source_folder} may not include ${dir_folder}")
          endif()
        endif()
      endif()
      if(word STREQUAL "${file}")
        continue() # the source: the headers are run without it (below)
      elseif(word MATCHES "^-(o|MT|MF|MQ)$")
        set(skip_next TRUE)
      elseif(NOT word MATCHES "^-(c|MD|MMD)$")
        list(APPEND args "${word}")
      endif()
    endforeach()
    execute_process(COMMAND ${args} -E -H -o /dev/null ${file} WORKING_DIRECTORY ${directory}
      RESULT_VARIABLE r OUTPUT_VARIABLE o ERROR_VARIABLE tree)
    if(NOT r EQUAL 0)
      fault("${source}: the compiler could not preprocess it (status ${r}):\n${o}${tree}")
      continue()
    endif()
    check_tree("${source_folder}" "${source}" "compiling ${source}")
    # The flags of the target, kept for its headers (below).
    list(FIND checked_targets "${target}" seen)
    if(seen EQUAL -1 AND NOT known EQUAL -1)
      list(APPEND checked_targets "${target}")
      set(args_of_${target} "${args}")
      set(directory_of_${target} "${directory}")
      set(folder_of_${target} "${source_folder}")
    endif()
  endforeach()
endif()

# Each header that a target's files may include, preprocessed first with
# the target's flags: a lower layer's header that would open a higher
# one's, where this target's include path has both, does so here even
# though every source of the build has already included the higher header
# (its guard then keeps it shut) or never includes the lower one first. A
# header that cannot be preprocessed alone with these flags (another
# platform's) is checked as far as it got; where it is built it is checked
# with its own.
foreach(target IN LISTS checked_targets)
  foreach(folder IN LISTS may_use_${folder_of_${target}})
    file(GLOB names RELATIVE ${ROOT} ${ROOT}/${folder}/*.h)
    foreach(header IN LISTS names)
      execute_process(COMMAND ${args_of_${target}} -w -x c++ -E -H -o /dev/null ${ROOT}/${header}
        WORKING_DIRECTORY ${directory_of_${target}} RESULT_VARIABLE r OUTPUT_VARIABLE o ERROR_VARIABLE tree)
      set(directory "${directory_of_${target}}")
      check_tree("${folder}" "${header}" "with the flags of ${target}")
    endforeach()
  endforeach()
endforeach()

if(read EQUAL 0)
  message(FATAL_ERROR "no compile command of the tool's sources in ${BUILD}/compile_commands.json")
endif()
if(faults GREATER 0)
  message(FATAL_ERROR "${faults} fault(s) against the order of the layers")
endif()
message(STATUS "the ${read} sources of the tool open headers in the order of the layers only")
