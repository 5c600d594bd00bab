# SPDX-License-Identifier: GPL-3.0-or-later
# add_wine_session_fixture(NAME): a ctest fixture NAME whose set-up starts a Wine session in the
# tool chain's Wine prefix and whose clean-up ends it, so that the tests that require NAME share
# one Wine server and its service processes instead of starting them for every test.
# Does nothing where programs are not run through tools/windows/wine-run.
function(add_wine_session_fixture name)
  list(GET CMAKE_CROSSCOMPILING_EMULATOR 0 runner)
  if(NOT runner MATCHES "wine-run$")
    return()
  endif()
  add_test(NAME ${name}.start COMMAND ${CMAKE_CROSSCOMPILING_EMULATOR} --start-session)
  add_test(NAME ${name}.end COMMAND ${CMAKE_CROSSCOMPILING_EMULATOR} --end-session)
  # The first set-up may create the prefix, which is bounded by wine-run itself.
  set_tests_properties(${name}.start PROPERTIES FIXTURES_SETUP ${name} TIMEOUT 900)
  set_tests_properties(${name}.end PROPERTIES FIXTURES_CLEANUP ${name} TIMEOUT 180)
endfunction()
