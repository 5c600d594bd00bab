# SPDX-License-Identifier: GPL-3.0-or-later
# CMake tool chain for 32-bit Windows programs built with mingw-w64 on Debian.
set(MINGW_W64_ARCH i686)
include("${CMAKE_CURRENT_LIST_DIR}/mingw-w64-toolchain.cmake")
