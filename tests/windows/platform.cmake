# SPDX-License-Identifier: GPL-3.0-or-later
# The platform's parts that need no window, as on Linux: the text-file input, the decodings,
# the UTF-8 helpers, the I/O codes, the JPEG decoder and the rules of titles, boxes and centring.
add_executable(platform_tests
  ${CMAKE_SOURCE_DIR}/tests/platform/EncodingTest.cpp
  ${CMAKE_SOURCE_DIR}/tests/platform/InOutErrorTest.cpp
  ${CMAKE_SOURCE_DIR}/tests/platform/JpegTest.cpp
  ${CMAKE_SOURCE_DIR}/tests/platform/RulesTest.cpp
  ${CMAKE_SOURCE_DIR}/tests/platform/TextFileTest.cpp
  ${CMAKE_SOURCE_DIR}/tests/platform/TextFileTestSupport.cpp ${CMAKE_SOURCE_DIR}/tests/platform/TextFileTestSupport.h
  ${CMAKE_SOURCE_DIR}/tests/platform/TextToolsTest.cpp
  ${CMAKE_SOURCE_DIR}/tests/platform/Utf8Test.cpp
  ${TEST_SUPPORT_DIR}/QuestionFileFixtures.cpp ${TEST_SUPPORT_DIR}/QuestionFileFixtures.h
)
target_link_libraries(platform_tests PRIVATE platform JPEG::JPEG GTest::gtest GTest::gtest_main)
target_compile_definitions(platform_tests PRIVATE SOURCE_DIR="${CMAKE_SOURCE_DIR}")
gtest_discover_tests(platform_tests DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 120
  PROPERTIES FIXTURES_REQUIRED wine TIMEOUT 120)
