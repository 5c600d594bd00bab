# SPDX-License-Identifier: GPL-3.0-or-later
# The platform's parts that need no window, as on Linux: the text-file input, the decodings,
# the UTF-8 helpers, the I/O codes, the JPEG decoder and the rules of titles, boxes and centring;
# and the text-file input's open as Windows does it (TextFileWindowsTest.cpp).
add_executable(platform_tests
  ${CMAKE_SOURCE_DIR}/tests/platform/EncodingTest.cpp
  ${CMAKE_SOURCE_DIR}/tests/platform/InOutErrorTest.cpp
  ${CMAKE_SOURCE_DIR}/tests/platform/JpegTest.cpp
  ${CMAKE_SOURCE_DIR}/tests/platform/RulesTest.cpp
  ${CMAKE_SOURCE_DIR}/tests/platform/TextFileTest.cpp
  ${CMAKE_SOURCE_DIR}/tests/platform/TextFileTestSupport.cpp ${CMAKE_SOURCE_DIR}/tests/platform/TextFileTestSupport.h
  ${CMAKE_SOURCE_DIR}/tests/platform/TextToolsTest.cpp
  ${CMAKE_SOURCE_DIR}/tests/windows/platform/TextFileWindowsTest.cpp
  ${CMAKE_SOURCE_DIR}/tests/platform/Utf8Test.cpp
  ${TEST_SUPPORT_DIR}/QuestionFileFixtures.cpp ${TEST_SUPPORT_DIR}/QuestionFileFixtures.h
)
target_link_libraries(platform_tests PRIVATE platform JPEG::JPEG GTest::gtest GTest::gtest_main)
target_compile_definitions(platform_tests PRIVATE SOURCE_DIR="${CMAKE_SOURCE_DIR}")
add_wine_gtest(Platform.tests platform_tests)

# The Windows system calls of the platform beside the text-file input's (whose tests share the
# binary above): the class journal's drop box, the system's names and digests, and the journal
# drop box's portable tests as on Linux.
# The machine's own host and user names are handed in, to be compared with what Windows (here
# Wine) says of them.
cmake_host_system_information(RESULT windows_test_host QUERY HOSTNAME)
execute_process(COMMAND id -un OUTPUT_VARIABLE windows_test_login OUTPUT_STRIP_TRAILING_WHITESPACE)
add_executable(platform_windows_tests
  ${CMAKE_SOURCE_DIR}/tests/windows/platform/DropBoxWindowsTest.cpp
  ${CMAKE_SOURCE_DIR}/tests/windows/platform/SystemTest.cpp
  ${CMAKE_SOURCE_DIR}/tests/journal/DropBoxTest.cpp
  ${TEST_SUPPORT_DIR}/JournalTestSupport.cpp ${TEST_SUPPORT_DIR}/JournalTestSupport.h
)
target_link_libraries(platform_windows_tests PRIVATE quiz platform GTest::gtest GTest::gtest_main)
target_compile_definitions(platform_windows_tests PRIVATE SOURCE_DIR="${CMAKE_SOURCE_DIR}")
add_wine_gtest(Platform.windows_tests platform_windows_tests
  ENVIRONMENT "EXPECTED_HOST_NAME=${windows_test_host}"
  ENVIRONMENT_MODIFICATION "EXPECTED_LOGIN=set:${windows_test_login}")

# The test's own library, as on Linux: the block rule read from lines and from the file alike, the
# hash of the bytes the questions are read from, and the journal's test recording the file the
# test opened, by its full name in UTF-8 whatever the system's code page; the class list read from
# its Cyrillic-named file; and the journal record's tests, with its SHA-256 and Russian collation on
# the system's own calls.
add_executable(quiz_tests
  ${CMAKE_SOURCE_DIR}/tests/quiz/ClassListTest.cpp
  ${CMAKE_SOURCE_DIR}/tests/quiz/QuizTest.cpp
  ${CMAKE_SOURCE_DIR}/tests/quiz/RecordTest.cpp
  ${TEST_SUPPORT_DIR}/JournalTestSupport.cpp ${TEST_SUPPORT_DIR}/JournalTestSupport.h
  ${TEST_SUPPORT_DIR}/QuestionFileFixtures.cpp ${TEST_SUPPORT_DIR}/QuestionFileFixtures.h
)
target_link_libraries(quiz_tests PRIVATE quiz GTest::gtest GTest::gtest_main)
target_compile_definitions(quiz_tests PRIVATE SOURCE_DIR="${CMAKE_SOURCE_DIR}")
add_wine_gtest(Quiz.tests quiz_tests)
