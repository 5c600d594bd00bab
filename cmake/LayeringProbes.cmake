# SPDX-License-Identifier: GPL-3.0-or-later
# Probes of the walls between the rooms: small sources that must not compile. Each is a target of
# its own, left out of the ordinary build, and its test builds it alone and passes only when the
# compiler says that the header it names cannot be found. Shared by the Linux tests
# (tests/system) and the Windows ones (tests/windows), so that the walls hold on both tool chains.

set(LAYERING_PROBE_DIR ${CMAKE_SOURCE_DIR}/tests/system/layering)

# add_room_probe(TEST ROOM HEADER): a source of the room that links the room's library (program,
# checker, results or quiz) and includes HEADER ("platform/qt/QtAccess.h", <QWidget>, ...).
function(add_room_probe test room header)
  string(MAKE_C_IDENTIFIER "${room}_${test}_${header}" probe)
  set(ROOM ${room})
  set(HEADER ${header})
  configure_file(${LAYERING_PROBE_DIR}/IncludesAboveThePlatform.cpp.in
    ${CMAKE_BINARY_DIR}/layering/${probe}.cpp @ONLY)
  add_library(${probe} STATIC EXCLUDE_FROM_ALL ${CMAKE_BINARY_DIR}/layering/${probe}.cpp)
  # Only what the room's library hands on: not the tests' own include folder.
  set_property(TARGET ${probe} PROPERTY INCLUDE_DIRECTORIES "")
  target_link_libraries(${probe} PRIVATE ${room})
  _add_probe_test(Layering.${test}.${room} ${probe} "${header}")
endfunction()

# add_neutral_probe(TEST HEADER): a source compiled as the platform's neutral part is, with its
# include folders and definitions, that includes HEADER.
function(add_neutral_probe test header)
  string(MAKE_C_IDENTIFIER "neutral_${test}_${header}" probe)
  set(HEADER ${header})
  configure_file(${LAYERING_PROBE_DIR}/NeutralIncludes.cpp.in ${CMAKE_BINARY_DIR}/layering/${probe}.cpp @ONLY)
  add_library(${probe} OBJECT EXCLUDE_FROM_ALL ${CMAKE_BINARY_DIR}/layering/${probe}.cpp)
  set_target_properties(${probe} PROPERTIES
    INCLUDE_DIRECTORIES "$<TARGET_PROPERTY:platform_neutral,INCLUDE_DIRECTORIES>"
    COMPILE_DEFINITIONS "$<TARGET_PROPERTY:platform_neutral,COMPILE_DEFINITIONS>"
    COMPILE_OPTIONS "$<TARGET_PROPERTY:platform_neutral,COMPILE_OPTIONS>")
  _add_probe_test(Layering.${test} ${probe} "${header}")
endfunction()

function(_add_probe_test name probe header)
  string(MAKE_C_IDENTIFIER "${header}" header_id)
  string(REGEX REPLACE "[][.+*?()^$|\\]" "\\\\\\0" header_pattern "${header}")
  add_test(NAME ${name}.${header_id} COMMAND ${CMAKE_COMMAND} --build ${CMAKE_BINARY_DIR} --target ${probe})
  # One build at a time in the build folder; the message is GCC's, the same under mingw-w64.
  set_tests_properties(${name}.${header_id} PROPERTIES TIMEOUT 120 RESOURCE_LOCK build_folder
    PASS_REGULAR_EXPRESSION "${header_pattern}: No such file or directory")
endfunction()

# The walls themselves, for the rooms this build has.
function(add_layering_probes)
  set(rooms program checker quiz)
  if(TARGET results)
    list(APPEND rooms results)
  endif()
  foreach(room ${rooms})
    # No room above the platform reaches a toolkit's header...
    foreach(header QString QtCore/QObject QWidget QtWidgets/QWidget)
      add_room_probe(QtAboveThePlatformDoesNotBuild ${room} ${header})
    endforeach()
    # ... nor a back end's header, nor one internal to the platform.
    foreach(header platform/qt/QtAccess.h platform/qt/Delivery.h platform/posix/Descriptor.h
        platform/win32/Native.h platform/Backend.h platform/FileAccess.h)
      add_room_probe(BackEndAboveThePlatformDoesNotBuild ${room} ${header})
    endforeach()
  endforeach()
  # The neutral part of the platform reaches no toolkit either.
  foreach(header QWidget QtCore/QObject QString)
    add_neutral_probe(ToolkitInTheNeutralPlatformDoesNotBuild ${header})
  endforeach()
endfunction()
