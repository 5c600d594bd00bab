# SPDX-License-Identifier: GPL-3.0-or-later
# The rest of the Windows build, after the program: the teacher's checker and reader of the class
# journal, and the tests that run
# under Wine, through the tool chain's emulator (tools/windows/wine-run), in one Wine session for
# the whole run (tests/windows/CMakeLists.txt).
# The checker and the results tool are console programs there, built from the same sources as on
# Linux, beside the program as build-windows/pascal-loops-check.exe and pascal-loops-results.exe.
add_subdirectory(checker)
add_subdirectory(results)
# The programs a user gets carry no debugging information: linked with -s, each is about 2 MB
# instead of 13 to 21 MB. The test programs keep theirs, for the backtrace of a failure under Wine.
foreach(program pascal-loops pascal-loops-check pascal-loops-results)
  target_link_options(${program} PRIVATE -s)
endforeach()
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
