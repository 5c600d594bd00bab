# SPDX-License-Identifier: GPL-3.0-or-later
# The teacher's checker on Windows: the system's converters that its recognition of encodings
# stands on, with the same cases as on Linux, and the real pascal-loops-check.exe run as a teacher
# runs it, on the sample and on a file with a Cyrillic name in a Cyrillic folder.
add_executable(checker_transcoding_tests ${CMAKE_SOURCE_DIR}/tests/checker/TranscodingTest.cpp)
target_link_libraries(checker_transcoding_tests PRIVATE platform GTest::gtest GTest::gtest_main)
add_wine_gtest(Checker.transcoding_tests checker_transcoding_tests)

# The reader of a console window, for the tools started as Explorer starts them.
add_executable(console_reader ${CMAKE_CURRENT_SOURCE_DIR}/console/ConsoleReader.cpp)
target_link_options(console_reader PRIVATE -municode)

add_test(NAME Checker.command
  COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/checker.sh ${CMAKE_CROSSCOMPILING_EMULATOR}
    -- $<TARGET_FILE:pascal-loops-check> ${CMAKE_SOURCE_DIR} ${CMAKE_CURRENT_BINARY_DIR}/checker-command
    $<TARGET_FILE:pascal-loops-results> $<TARGET_FILE:console_reader>)
set_tests_properties(Checker.command PROPERTIES FIXTURES_REQUIRED wine TIMEOUT 600)
