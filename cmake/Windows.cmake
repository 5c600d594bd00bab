# SPDX-License-Identifier: GPL-3.0-or-later
# The rest of the Windows build, after the program: the teacher's checker, and the tests that run
# under Wine, through the tool chain's emulator (tools/windows/wine-run), in one Wine session for
# the whole run (tests/windows/CMakeLists.txt).
# The checker is a console program there, built from the same sources as on Linux, beside the
# program as build-windows/pascal-loops-check.exe.
add_subdirectory(checker)
include(CTest)
if(NOT BUILD_TESTING)
  return()
endif()
list(APPEND CMAKE_MODULE_PATH ${CMAKE_SOURCE_DIR}/cmake)
include(WineSession)
include(GoogleTest)
find_package(GTest CONFIG REQUIRED)
add_wine_session_fixture(wine)

set(TEST_SUPPORT_DIR ${CMAKE_SOURCE_DIR}/tests/support)
add_subdirectory(tests/windows)
