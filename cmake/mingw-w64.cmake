# What the two mingw-w64 toolchain files share: Debian's cross compilers for
# ORBEL_MINGW_PREFIX (x86_64-w64-mingw32 or i686-w64-mingw32), set by the
# file that includes this one, together with CMAKE_SYSTEM_PROCESSOR.
# The posix-threads variant of the compilers is used: GoogleTest needs
# std::mutex, which the win32-threads variant lacks. Programs built here run
# under wine, which CTest uses as the emulator.
set(CMAKE_SYSTEM_NAME Windows)

set(CMAKE_C_COMPILER ${ORBEL_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${ORBEL_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${ORBEL_MINGW_PREFIX}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${ORBEL_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Everything linked in: no libstdc++, libgcc or winpthread DLL beside the
# executable.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

find_program(ORBEL_WINE NAMES wine wine64)
if(ORBEL_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${ORBEL_WINE})
endif()
