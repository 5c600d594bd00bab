# SPDX-License-Identifier: GPL-3.0-or-later
# The part the two mingw-w64 tool-chain files share; they set MINGW_W64_ARCH and include it.
#
# The compilers are the posix thread model ones, so that std::thread and std::mutex work.
# Libraries are searched for in the mingw-w64 system root and in the prefix the Windows
# libraries were cross-built into (WINDOWS_DEPS_PREFIX, from -D or the environment).  Programs
# are linked fully static, so that an .exe needs no DLL beyond Windows' own, and they are run
# for ctest and gtest_discover_tests under Wine through tools/windows/wine-run, in the prefix
# WINE_RUN_PREFIX (default: wine-prefix in the build folder).

set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR ${MINGW_W64_ARCH})
set(MINGW_W64_TRIPLE ${MINGW_W64_ARCH}-w64-mingw32)

set(CMAKE_C_COMPILER ${MINGW_W64_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${MINGW_W64_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${MINGW_W64_TRIPLE}-windres)
set(CMAKE_AR ${MINGW_W64_TRIPLE}-gcc-ar-posix CACHE FILEPATH "archiver")
set(CMAKE_RANLIB ${MINGW_W64_TRIPLE}-gcc-ranlib-posix CACHE FILEPATH "ranlib")

if(NOT DEFINED WINDOWS_DEPS_PREFIX AND DEFINED ENV{WINDOWS_DEPS_PREFIX})
  set(WINDOWS_DEPS_PREFIX "$ENV{WINDOWS_DEPS_PREFIX}")
endif()
set(CMAKE_FIND_ROOT_PATH /usr/${MINGW_W64_TRIPLE})
if(WINDOWS_DEPS_PREFIX)
  list(APPEND CMAKE_FIND_ROOT_PATH "${WINDOWS_DEPS_PREFIX}")
endif()
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# try_compile projects read this file again; they must see the same prefix.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES WINDOWS_DEPS_PREFIX MINGW_W64_ARCH)

# -static takes libgcc, libstdc++ and winpthread into the .exe.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-static")

if(NOT DEFINED WINE_RUN_PREFIX)
  set(WINE_RUN_PREFIX "${CMAKE_BINARY_DIR}/wine-prefix")
endif()
get_filename_component(_mingw_w64_repo "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)
set(CMAKE_CROSSCOMPILING_EMULATOR "${_mingw_w64_repo}/tools/windows/wine-run;--prefix;${WINE_RUN_PREFIX}")
unset(_mingw_w64_repo)
