# SPDX-License-Identifier: GPL-3.0-or-later
# Installation and packaging of Pascal loops.
#
# "cmake --install" puts the program and its launcher in bin/, the desktop entry, the AppStream
# metainfo and the icons where desktops and software centres look for them, the sample
# question file in share/pascal-loops/, the manual pages, and the copyright file and the
# changelog in share/doc/pascal-loops/. "cpack" (or the "package" target) makes a Debian package
# of the same files, whose dependencies dpkg-shlibdeps works out from the program's libraries.

include(GNUInstallDirs)

# The application's identifier names the desktop entry, the metainfo and the icons.
set(PASCAL_LOOPS_APP_ID io.github.pascalloops.PascalLoops)
set(PASCAL_LOOPS_DATA_DIR ${PROJECT_SOURCE_DIR}/data)

# The addresses that the metainfo and the package name. The screenshots are those of the README,
# kept in the repository under docs/screenshots/; the second address is the folder of raw files
# that holds them, so that a software centre can download them.
set(PASCAL_LOOPS_HOMEPAGE "https://github.com/pascalloops/pascal-loops"
    CACHE STRING "The project's home page, named by the metainfo and the Debian package")
set(PASCAL_LOOPS_SCREENSHOT_URL
    "https://raw.githubusercontent.com/pascalloops/pascal-loops/main/docs/screenshots"
    CACHE STRING "The web folder that holds the README's screenshots, for the metainfo")
# The maintainer is the project's own address, never a person's; a build folder configured
# before the address was a real one is moved to it.
set(PASCAL_LOOPS_DEFAULT_MAINTAINER "Pascal Loops developers <pascalloops@users.noreply.github.com>")
set(PASCAL_LOOPS_MAINTAINER "${PASCAL_LOOPS_DEFAULT_MAINTAINER}"
    CACHE STRING "The Debian package's maintainer, as \"Name <address>\"")
if(PASCAL_LOOPS_MAINTAINER STREQUAL "Pascal Loops developers <pascal-loops@invalid>")
  set_property(CACHE PASCAL_LOOPS_MAINTAINER PROPERTY VALUE "${PASCAL_LOOPS_DEFAULT_MAINTAINER}")
endif()

# The programs' symbols are bound when they start, so that their relocations can be read-only
# from then on, as Debian's hardening asks.
foreach(program IN ITEMS pascal-loops pascal-loops-check pascal-loops-results)
  if(TARGET ${program})
    target_link_options(${program} PRIVATE LINKER:-z,now)
  endif()
endforeach()

# The program.
install(TARGETS pascal-loops RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The teacher's checker of question files, beside the program. Its manual page is installed with
# the others below.
install(TARGETS pascal-loops-check RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The teacher's reader of the class journal, beside them, with its manual page below.
install(TARGETS pascal-loops-results RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# The launcher that starts the program in the user's folder for question files. It finds the
# sample question file by the path from bin/ to share/pascal-loops/, so an installed tree still
# works after it has been moved, as it is when a package is unpacked somewhere to be tested.
file(RELATIVE_PATH PASCAL_LOOPS_BIN_TO_DATA
     ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_DATADIR}/pascal-loops)
configure_file(${PASCAL_LOOPS_DATA_DIR}/pascal-loops-launcher.in
               ${CMAKE_CURRENT_BINARY_DIR}/pascal-loops-launcher @ONLY)
install(PROGRAMS ${CMAKE_CURRENT_BINARY_DIR}/pascal-loops-launcher
        DESTINATION ${CMAKE_INSTALL_BINDIR})

# The sample question file, which the launcher copies into a user's folder on the first start.
install(FILES ${PROJECT_SOURCE_DIR}/sample/Zyx_vopr.txt
        DESTINATION ${CMAKE_INSTALL_DATADIR}/pascal-loops)

# The desktop entry and the metainfo.
install(FILES ${PASCAL_LOOPS_DATA_DIR}/${PASCAL_LOOPS_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
configure_file(${PASCAL_LOOPS_DATA_DIR}/${PASCAL_LOOPS_APP_ID}.metainfo.xml.in
               ${CMAKE_CURRENT_BINARY_DIR}/${PASCAL_LOOPS_APP_ID}.metainfo.xml @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/${PASCAL_LOOPS_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# The icons: the drawing itself, and the pictures made from it for each size, which are kept in
# the repository (data/icons/render-icons.sh makes them again).
set(PASCAL_LOOPS_ICON_SIZES 16 24 32 48 64 128 256)
install(FILES ${PASCAL_LOOPS_DATA_DIR}/icons/${PASCAL_LOOPS_APP_ID}.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
foreach(size IN LISTS PASCAL_LOOPS_ICON_SIZES)
  install(FILES ${PASCAL_LOOPS_DATA_DIR}/icons/hicolor/${size}x${size}/apps/${PASCAL_LOOPS_APP_ID}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()

# The licence, the machine-readable copyright file and the changelog of the package, in the
# package's documentation folder, the changelog compressed as Debian packages have it.
configure_file(${PASCAL_LOOPS_DATA_DIR}/copyright ${CMAKE_CURRENT_BINARY_DIR}/doc/copyright @ONLY)
configure_file(${PASCAL_LOOPS_DATA_DIR}/changelog ${CMAKE_CURRENT_BINARY_DIR}/doc/changelog @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/doc/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})
find_program(GZIP_PROGRAM gzip REQUIRED)
# gzip -9n: the best compression and no name or time stamp, so that the same text always gives
# the same file.
set(PASCAL_LOOPS_COMPRESSED_DOCS ${CMAKE_CURRENT_BINARY_DIR}/doc/changelog.gz)
add_custom_command(OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/doc/changelog.gz
  COMMAND ${GZIP_PROGRAM} -9n -c ${CMAKE_CURRENT_BINARY_DIR}/doc/changelog > ${CMAKE_CURRENT_BINARY_DIR}/doc/changelog.gz
  DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/doc/changelog ${PASCAL_LOOPS_DATA_DIR}/changelog
  COMMENT "Compressing the changelog"
  VERBATIM)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/doc/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})

# What lintian is told about the package's sample question file.
install(FILES ${PASCAL_LOOPS_DATA_DIR}/lintian-overrides
        DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME pascal-loops)

# The manual pages: every page in data/man/, whatever program it describes, is compressed and
# installed in the folder of its section (NAME.1 in man1).
file(GLOB PASCAL_LOOPS_MAN_PAGES CONFIGURE_DEPENDS ${PASCAL_LOOPS_DATA_DIR}/man/*.[1-9])
foreach(page IN LISTS PASCAL_LOOPS_MAN_PAGES)
  get_filename_component(name ${page} NAME)
  string(REGEX REPLACE ".*\\." "" section ${name})
  set(compressed ${CMAKE_CURRENT_BINARY_DIR}/man/${name}.gz)
  add_custom_command(OUTPUT ${compressed}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/man
    COMMAND ${GZIP_PROGRAM} -9n -c ${page} > ${compressed}
    DEPENDS ${page}
    COMMENT "Compressing the manual page ${name}"
    VERBATIM)
  list(APPEND PASCAL_LOOPS_COMPRESSED_DOCS ${compressed})
  install(FILES ${compressed} DESTINATION ${CMAKE_INSTALL_MANDIR}/man${section})
endforeach()
add_custom_target(documentation ALL DEPENDS ${PASCAL_LOOPS_COMPRESSED_DOCS})

# "cmake --build . --target icons" redraws the PNG icons in the source tree from the drawings.
add_custom_target(icons
  COMMAND sh ${PASCAL_LOOPS_DATA_DIR}/icons/render-icons.sh
  COMMENT "Drawing the PNG icons in ${PASCAL_LOOPS_DATA_DIR}/icons/hicolor"
  VERBATIM)

# The Debian package, pascal-loops_<version>_<architecture>.deb.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME pascal-loops)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Pascal Loops developers")
set(CPACK_PACKAGE_CONTACT "${PASCAL_LOOPS_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "teaching program on Pascal loops for solving equations")
# The long description, in lines that fit the 80 columns that Debian's tools show.
set(CPACK_PACKAGE_DESCRIPTION
    "A Russian-language teaching program about the loop statements of Pascal\n\
(for, while and repeat) applied to solving algebraic and transcendental\n\
equations: separating the roots, the bisection method and the method of\n\
simple iteration. Students read the theory and the practical assignments\n\
and take a test of fifteen questions from the teacher's question file\n\
Zyx_vopr.txt; a sample question file is included.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${PASCAL_LOOPS_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${PASCAL_LOOPS_HOMEPAGE}")
# dpkg-shlibdeps (from dpkg-dev) finds the packages of the libraries that the program links,
# Qt's among them. Qt's platform plugins, which show the windows, are a package of their own
# that the Qt libraries only recommend, so the package depends on it by name; the fonts that
# the windows ask for are recommended.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
# Qt's Wayland platform plugin lets the program run as a native client of a Wayland desktop;
# without it, Qt falls back to X11 through XWayland.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-liberation2, qt6-wayland")
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# A source package, should anyone make one, leaves out the repository and the build folders.
set(CPACK_SOURCE_GENERATOR TXZ)
set(CPACK_SOURCE_IGNORE_FILES "/\\\\.git/" "/build/" "/build-[^/]*/")
include(CPack)
