# SPDX-License-Identifier: GPL-3.0-or-later
# The program's resources on Windows: the window definitions, the course texts and the picture as
# RCDATA resources named as their files (the platform finds ":/theory.txt" as THEORY.TXT), the
# program's icon, and the manifest that gives it the system's current controls.
find_package(Python3 REQUIRED COMPONENTS Interpreter)

set(_icon_sizes 16 24 32 48 256)
set(_icon_pictures)
foreach(size IN LISTS _icon_sizes)
  list(APPEND _icon_pictures
    ${CMAKE_SOURCE_DIR}/data/icons/hicolor/${size}x${size}/apps/io.github.pascalloops.PascalLoops.png)
endforeach()
set(PASCAL_LOOPS_ICON ${CMAKE_BINARY_DIR}/pascal-loops.ico)
add_custom_command(OUTPUT ${PASCAL_LOOPS_ICON}
  COMMAND Python3::Interpreter ${CMAKE_SOURCE_DIR}/tools/make_ico.py ${PASCAL_LOOPS_ICON} ${_icon_pictures}
  DEPENDS ${CMAKE_SOURCE_DIR}/tools/make_ico.py ${_icon_pictures}
  COMMENT "Making the program's icon"
  VERBATIM)

set(_rc "// The program's resources, written by cmake/WindowsResources.cmake.\n")
string(APPEND _rc "1 ICON \"${PASCAL_LOOPS_ICON}\"\n")
string(APPEND _rc "1 24 \"${CMAKE_SOURCE_DIR}/packaging/windows/pascal-loops.exe.manifest\"\n")
set(_rc_depends ${PASCAL_LOOPS_ICON} ${CMAKE_SOURCE_DIR}/packaging/windows/pascal-loops.exe.manifest)
foreach(name IN LISTS PROGRAM_RESOURCES)
  string(TOUPPER ${name} _resource_name)
  string(APPEND _rc "${_resource_name} RCDATA \"${CMAKE_SOURCE_DIR}/resources/${name}\"\n")
  list(APPEND _rc_depends ${CMAKE_SOURCE_DIR}/resources/${name})
endforeach()
file(WRITE ${CMAKE_BINARY_DIR}/program_resources.rc "${_rc}")
target_sources(program_resources PRIVATE ${CMAKE_BINARY_DIR}/program_resources.rc)
set_source_files_properties(${CMAKE_BINARY_DIR}/program_resources.rc PROPERTIES OBJECT_DEPENDS "${_rc_depends}")
