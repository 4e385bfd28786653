# Cross toolchain: Windows x64 with Debian's mingw-w64 (posix threads), and
# wine to run what it builds.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(TOOLCHAIN_PREFIX x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${TOOLCHAIN_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TOOLCHAIN_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${TOOLCHAIN_PREFIX}-windres)
set(CMAKE_OBJDUMP ${TOOLCHAIN_PREFIX}-objdump)
set(CMAKE_NM ${TOOLCHAIN_PREFIX}-nm)
# Only the cross compiler's own tree is searched for libraries, headers and
# packages: nothing built for Linux must end up in a Windows program.
set(CMAKE_FIND_ROOT_PATH /usr/${TOOLCHAIN_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Programs run under wine64 (Debian has no wine64 on PATH); WINEDEBUG=-all
# keeps its own chatter out.  The wine prefix lives in the build tree, so a
# build starts from a fresh one and leaves the user's ~/.wine alone; the
# first program run creates it.
if(NOT TAVISK_WINEPREFIX)
  set(TAVISK_WINEPREFIX ${CMAKE_BINARY_DIR}/wineprefix)
endif()
set(TAVISK_WINEPREFIX ${TAVISK_WINEPREFIX} CACHE PATH "wine prefix the Windows programs run in")
set(CMAKE_CROSSCOMPILING_EMULATOR
  /usr/bin/env;WINEDEBUG=-all;WINEPREFIX=${TAVISK_WINEPREFIX};/usr/lib/wine/wine64)

# The runtime libraries go into each program and library, so wine needs no
# DLL path and the plug-in depends on system DLLs only.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
