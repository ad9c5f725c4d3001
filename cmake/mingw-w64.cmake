# SPDX-License-Identifier: MIT
# Cross-build for 64-bit Windows with Debian's mingw-w64, run through Wine:
#   cmake -S . -B build-win -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake
# The -posix compilers, because the win32-thread ones have no std::thread or std::mutex.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(XQ520_MINGW x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${XQ520_MINGW}-gcc-posix)
set(CMAKE_CXX_COMPILER ${XQ520_MINGW}-g++-posix)
set(CMAKE_RC_COMPILER ${XQ520_MINGW}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${XQ520_MINGW})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Static, so that an .exe needs nothing beside it but the system's own DLLs. Linked by lld where
# it is installed: it links the test programs in a fifth of the time GNU ld takes.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
find_program(XQ520_MINGW_LLD ld.lld)
if(XQ520_MINGW_LLD)
    string(APPEND CMAKE_EXE_LINKER_FLAGS_INIT " -fuse-ld=lld")
endif()

# ctest runs the .exe tests through Wine.
set(CMAKE_CROSSCOMPILING_EMULATOR wine)
