# SPDX-License-Identifier: GPL-3.0-or-later
# The real program and its installer under Wine.

# The program's windows read back through the Windows API: frames, places, the system's controls
# with their styles, texts and fonts, the modal show and the keyboard; and the table of controls
# and events that the Qt back end's window tests run too (tests/platform/EventTableTest.cpp); the drop-down list
# through the system's combo box (tests/windows/platform/ComboBoxWin32Test.cpp). A window needs a display,
# so the test has a virtual X server and a Wine prefix of its own, as the screen test has.
add_executable(native_windows_tests
  ${CMAKE_SOURCE_DIR}/tests/windows/program/NativeWindowsTest.cpp
  ${CMAKE_SOURCE_DIR}/tests/platform/EventDriver.h ${CMAKE_SOURCE_DIR}/tests/windows/platform/Win32EventDriver.cpp
  ${CMAKE_SOURCE_DIR}/tests/platform/EventTableTest.cpp
  ${CMAKE_SOURCE_DIR}/tests/windows/platform/ComboBoxWin32Test.cpp
  ${TEST_SUPPORT_DIR}/QuestionFileFixtures.cpp ${TEST_SUPPORT_DIR}/QuestionFileFixtures.h
)
target_link_libraries(native_windows_tests PRIVATE program GTest::gtest oleacc oleaut32 ole32)
target_compile_definitions(native_windows_tests PRIVATE SOURCE_DIR="${CMAKE_SOURCE_DIR}")
# Each test with a prefix of its own runs under tests/support/contained.py, which ends whatever of
# Wine's outlives the test.
set(WINDOWS_CONTAINED python3 ${CMAKE_SOURCE_DIR}/tests/support/contained.py --)
add_test(NAME Windows.NativeWindows
  COMMAND ${WINDOWS_CONTAINED} xvfb-run -a -s "-screen 0 1024x768x24"
    ${CMAKE_SOURCE_DIR}/tools/windows/wine-run --prefix ${CMAKE_BINARY_DIR}/wine-prefix-windows --timeout 120
    $<TARGET_FILE:native_windows_tests> --gtest_color=no)
set_tests_properties(Windows.NativeWindows PROPERTIES TIMEOUT 240)

# The program's windows read off the screen of a virtual X server, driven by the keyboard and the
# pointer (tests/windows/e2e). Its Wine prefix is its own: a Wine server started by the session of
# the console tests, which have no display, could open no window.
add_test(NAME Windows.Screen
  COMMAND ${WINDOWS_CONTAINED} python3 ${CMAKE_SOURCE_DIR}/tests/windows/e2e/screen_e2e.py $<TARGET_FILE:pascal-loops>
    --wine ${CMAKE_SOURCE_DIR}/tools/windows/wine-run --artifacts ${CMAKE_BINARY_DIR}/screen-artifacts)
set_tests_properties(Windows.Screen PROPERTIES TIMEOUT 420
  ENVIRONMENT "WINE_RUN_PREFIX=${CMAKE_BINARY_DIR}/wine-prefix-screen")

# The installer: built around the real programs, installed silently, the installed checker run
# on the installed sample question file and the results tool on the installed folder, uninstalled. The checker measures the captions in the
# course window, so the test has a virtual display and a Wine prefix of its own.
if(TARGET pascal-loops-check AND TARGET pascal-loops-results)
  add_test(NAME Windows.Installer
    COMMAND ${WINDOWS_CONTAINED} xvfb-run -a -s "-screen 0 1024x768x24"
      bash ${CMAKE_SOURCE_DIR}/tests/windows/installer.sh ${CMAKE_BINARY_DIR}
      $<TARGET_FILE:pascal-loops> $<TARGET_FILE:pascal-loops-check> $<TARGET_FILE:pascal-loops-results>)
  set_tests_properties(Windows.Installer PROPERTIES TIMEOUT 600
    ENVIRONMENT "INSTALLER_WINE_PREFIX=${CMAKE_BINARY_DIR}/wine-prefix-installer")
endif()
