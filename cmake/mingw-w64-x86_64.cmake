# Cross build for 64-bit Windows with Debian's MinGW-w64 toolchain, the
# posix thread model (g++-mingw-w64-x86-64-posix):
#   cmake -S . -B build-windows -G Ninja -DKR619_ENGINE_ONLY=ON \
#         -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake
# When Wine is installed (Debian's wine64, whose loader is not on PATH) the
# programs built run under it: test discovery and ctest use it as the
# emulator, with a Wine prefix of the build folder's own.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(KR619_MINGW x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${KR619_MINGW}-gcc-posix)
set(CMAKE_CXX_COMPILER ${KR619_MINGW}-g++-posix)
set(CMAKE_RC_COMPILER ${KR619_MINGW}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${KR619_MINGW})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Programs that need no MinGW runtime DLLs beside them.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

find_program(KR619_WINE64 NAMES wine64 PATHS /usr/lib/wine NO_DEFAULT_PATH)
if(NOT KR619_WINE64)
  find_program(KR619_WINE64 NAMES wine64 wine)
endif()
if(KR619_WINE64)
  set(CMAKE_CROSSCOMPILING_EMULATOR
      env WINEPREFIX=${CMAKE_BINARY_DIR}/wineprefix WINEDEBUG=-all ${KR619_WINE64})
  # Paths the tests are given live on Wine's drive Z:, the Linux root.
  set(KR619_TARGET_PATH_PREFIX "Z:")
endif()
