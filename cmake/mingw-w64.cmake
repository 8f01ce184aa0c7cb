# Cross-builds the Windows executable with Debian's MinGW-w64 compilers
# (package g++-mingw-w64-x86-64). The -posix variants are named: the plain
# ones use the win32 thread model, whose C++ library has no std::mutex.
# Programs are linked statically, so that they need no DLL beyond those of
# Windows itself, and run under Wine where CMake or CTest runs them.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(mingw_prefix x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${mingw_prefix}-gcc-posix)
set(CMAKE_CXX_COMPILER ${mingw_prefix}-g++-posix)
set(CMAKE_RC_COMPILER ${mingw_prefix}-windres)
# What `cmake --install --strip` runs: MinGW-w64's strip (the host's may not
# know the PE format), through a script that keeps the build time out.
set(CMAKE_STRIP ${CMAKE_CURRENT_LIST_DIR}/mingw-w64-strip.sh)

set(CMAKE_FIND_ROOT_PATH /usr/${mingw_prefix})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The linker stamps no build time into the PE header, so that the same
# sources give the same program whenever they are built (the project maps
# build paths out of every platform's binaries).
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -Wl,--no-insert-timestamp")

# WINEDEBUG=-all keeps Wine's own messages out of the programs' output.
set(CMAKE_CROSSCOMPILING_EMULATOR /usr/bin/env WINEDEBUG=-all /usr/lib/wine/wine64)
