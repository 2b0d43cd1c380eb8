# The Debian package of what cmake/install.cmake installs: `cpack` in the
# build folder, or scripts/package, which also checks it with lintian.
set(PELKOVA_PACKAGE_MAINTAINER "PELKOVA developers <pelkova@example.org>"
    CACHE STRING "The Maintainer field of the Debian package")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME pelkova)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${PELKOVA_PACKAGE_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "program two-way radios over a serial cable")
set(CPACK_PACKAGE_DESCRIPTION
    "PELKOVA is a dealer's and technician's tool for programming two-way radios\n"
    "from a PC. It reads a radio's memory over a serial cable, lets you edit the\n"
    "general parameters, the signalling codes (selcall, CTCSS, DCS) and the\n"
    "channel list with its synthesiser frequencies, saves and loads the image as\n"
    "data files, prints a channel report, and programs the image back into the\n"
    "radio. It is a full-screen program for an 80 x 25 terminal.\n"
    "\n"
    "msgcomp, the message compiler, compiles the texts the program shows.")
string(JOIN "" CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION comm)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The dependencies are those of the shared libraries linked (the C library,
# and the C++ run time where PELKOVA_STATIC_RUNTIME is off), as
# dpkg-shlibdeps finds them, and ncursesw, which the program loads itself:
# its package is named after its soname (libncursesw.so.6: libncursesw6).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
string(REPLACE ".so." "" curses_package ${PELKOVA_CURSES_SONAME})
set(CPACK_DEBIAN_PACKAGE_DEPENDS ${curses_package})

# What Debian asks beyond the installed files; CPack hands the script only
# the variables named CPACK_*.
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/debian_layout.cmake)
set(CPACK_PELKOVA_DEBIAN_FILES ${CMAKE_SOURCE_DIR}/packaging/debian)

include(CPack)
