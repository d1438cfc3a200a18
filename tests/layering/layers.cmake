# The order of the tool's layers: the folders of its code, and for each the
# folders whose headers its files may include. Read by check_includes.cmake
# (the includes as written) and check_depfiles.cmake (the headers the
# compiler opened).
set(layer_folders decoder console/text console/platform console/streams console console/posix console/windows)
set(may_use_decoder          decoder)
set(may_use_console/text     console/text decoder)
set(may_use_console/platform console/platform)
set(may_use_console/streams  console/streams console/text decoder console/platform)
set(may_use_console          console console/streams console/text decoder console/platform)
set(may_use_console/posix    console/posix console/platform)
set(may_use_console/windows  console/windows console/platform)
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

