# SPDX-License-Identifier: GPL-3.0-or-later
# The teacher's results tool on Windows: pascal-loops-results.exe under Wine on a class journal
# that the journal's writer filled both under Wine and on Linux, against the Linux tool on the same
# folder. The Linux tools come from the Linux build (LINUX_BUILD_DIR, which make test-windows
# builds them in).
set(LINUX_BUILD_DIR "${CMAKE_SOURCE_DIR}/build" CACHE PATH "The Linux build whose tools the Windows tests compare with")
add_executable(record_writer ${CMAKE_CURRENT_SOURCE_DIR}/results/RecordWriter.cpp)
target_link_libraries(record_writer PRIVATE results)

add_test(NAME Results.command
  COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/results.sh ${CMAKE_CROSSCOMPILING_EMULATOR}
    -- $<TARGET_FILE:pascal-loops-results> $<TARGET_FILE:record_writer> ${CMAKE_SOURCE_DIR}
    ${CMAKE_CURRENT_BINARY_DIR}/results-command ${LINUX_BUILD_DIR})
set_tests_properties(Results.command PROPERTIES FIXTURES_REQUIRED wine TIMEOUT 600)

# The opening and ending the checker and the results tool share, and the folder they read, as on
# Linux: every kind of failure inside said in words.
add_executable(tool_main_tests ${CMAKE_SOURCE_DIR}/tests/platform/ToolMainTest.cpp
  ${CMAKE_SOURCE_DIR}/tests/platform/ReadableFolderTest.cpp)
target_link_libraries(tool_main_tests PRIVATE platform GTest::gtest GTest::gtest_main)
add_wine_gtest(Platform.tool_main_tests tool_main_tests)
