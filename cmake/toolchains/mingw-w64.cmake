# Shared part of the Windows toolchains: Debian's MinGW-w64 cross compilers with posix
# threads (g++-mingw-w64-<arch>-posix). The including file sets PELMARIN_MINGW_ARCH first.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR ${PELMARIN_MINGW_ARCH})

set(PELMARIN_MINGW_TRIPLET ${PELMARIN_MINGW_ARCH}-w64-mingw32)
set(CMAKE_C_COMPILER ${PELMARIN_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${PELMARIN_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${PELMARIN_MINGW_TRIPLET}-windres)

# Headers and libraries come from the cross tree only; programs run on the build machine.
set(CMAKE_FIND_ROOT_PATH /usr/${PELMARIN_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The C and C++ runtimes and the threads library are linked in, so that a program needs
# nothing but the DLLs of Windows itself.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
