# The order of the tool's layers, the one list of them: the folders of its
# code, for each the folders whose headers its files may include, and the
# targets that build its files. The build reads it (every target that
# compiles a file of these folders must be named here, or the configuration
# stops), and so does every check of tests/layering: the includes as
# written (check_includes.cmake), the headers each header opened
# (check_opened.cmake) and the probes of each layer's include path.
set(layer_folders decoder console/text console/platform console/streams console/dialogue console/posix console/windows
  encode check)
# The folders at the top of the sources that hold the layers' folders.
set(layer_roots decoder console encode check)
set(may_use_decoder           decoder)
set(may_use_console/text      console/text decoder)
set(may_use_console/platform  console/platform)
set(may_use_console/streams   console/streams console/text decoder console/platform)
set(may_use_console/dialogue  console/dialogue console/streams console/text decoder console/platform)
set(may_use_console/posix     console/posix console/platform)
set(may_use_console/windows   console/windows console/platform)
# The companion programs, beside the dialogue: each on the decoder, the
# text layer, the streams and the platform's interface, none on another.
set(may_use_encode            encode console/streams console/text decoder console/platform)
set(may_use_check             check console/streams console/text decoder console/platform)
# The targets built of each folder's sources (a folder of headers only has
# none). orbel_fma_tests is the decoder built a second time, for the
# processor with fused multiply-add, by the tests.
set(targets_of_decoder           orbel_decoder orbel_fma_tests)
set(targets_of_console/text      orbel_text)
set(targets_of_console/platform)
set(targets_of_console/streams   orbel_streams)
set(targets_of_console/dialogue  orbel_dialogue orbel)
set(targets_of_console/posix     orbel_posix orbel_posix_pure)
set(targets_of_console/windows   orbel_windows)
set(targets_of_encode            orbel_exercise orbel-encode)
set(targets_of_check             orbel_table_check orbel-check)
set(layer_targets)
foreach(folder IN LISTS layer_folders)
  foreach(target IN LISTS targets_of_${folder})
    set(folder_of_target_${target} ${folder})
    list(APPEND layer_targets ${target})
  endforeach()
endforeach()
# Shared code reaches the system only through the platform's interface: a
# header of the system or of a library outside the C++ standard library
# (<unistd.h>, <windows.h>, <sys/...>) is the platform's alone, and the core
# and the text layer do no input or output at all.
set(platform_folders console/posix console/windows)
# Headers of the compiler, not of the system, that shared code may include:
# the SSE2 intrinsics (the text layer's row figures).
set(compiler_headers emmintrin.h)
set(no_io_folders decoder console/text)
set(io_headers cstdio iostream istream ostream fstream sstream spanstream strstream syncstream streambuf ios iomanip print
  filesystem thread)
# Files of those folders that are no C++ source (read by the build as they are).
set(other_files console/windows/orbel.manifest console/windows/orbel.rc.in)

# Stops the configuration where a target of the directory DIR or of one
# beneath it compiles a source of the layers' folders and is not named
# above for that source's folder: a new library of the tool is then checked
# by every test of the layers, or not built at all.
function(orbel_check_layer_targets dir)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "INTERFACE_LIBRARY" OR type STREQUAL "UTILITY")
      continue()
    endif()
    get_target_property(sources ${target} SOURCES)
    get_target_property(source_dir ${target} SOURCE_DIR)
    foreach(source IN LISTS sources)
      if(source MATCHES "^\\$<")
        continue()
      endif()
      get_filename_component(path "${source}" ABSOLUTE BASE_DIR ${source_dir})
      file(RELATIVE_PATH relative ${PROJECT_SOURCE_DIR} ${path})
      get_filename_component(folder "${relative}" DIRECTORY)
      string(REPLACE ";" "|" roots "${layer_roots}")
      if(NOT relative MATCHES "^(${roots})/")
        continue()
      endif()
      list(FIND targets_of_${folder} ${target} known)
      if(known EQUAL -1)
        message(FATAL_ERROR "target ${target} compiles ${relative}, and is no target of ${folder} "
                            "in cmake/Layers.cmake: name it there, so that the layers' checks see it")
      endif()
    endforeach()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(subdir IN LISTS subdirs)
    orbel_check_layer_targets(${subdir})
  endforeach()
endfunction()
