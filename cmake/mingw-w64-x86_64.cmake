# Cross build for 64-bit Windows with Debian's MinGW-w64 compilers (the POSIX thread
# model, which std::thread needs). The programs link everything statically: one .exe
# that runs on a bare Windows 10/11 with no DLL beside it.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(zar_mingw_prefix x86_64-w64-mingw32)

set(CMAKE_C_COMPILER ${zar_mingw_prefix}-gcc-posix)
set(CMAKE_CXX_COMPILER ${zar_mingw_prefix}-g++-posix)
set(CMAKE_RC_COMPILER ${zar_mingw_prefix}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${zar_mingw_prefix})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# The host's pkg-config would report the host's libraries (ISA-L among them).
set(PKG_CONFIG_EXECUTABLE "" CACHE FILEPATH "" FORCE)

# libz.a rather than the import library of a zlib DLL.
set(ZLIB_USE_STATIC_LIBS ON)
# libgcc, libstdc++ and winpthread inside the program.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
# Release programs carry no symbols: they are what a user downloads.
set(CMAKE_EXE_LINKER_FLAGS_RELEASE_INIT "-s")
