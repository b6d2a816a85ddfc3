# The Debian package of the game, built with `cpack -G DEB` in a build
# folder (scripts/package does it): tarvic_VERSION_ARCH.deb, its library
# dependencies worked out by dpkg-shlibdeps.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tarvic)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "The Tarvic developers <tarvic@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "idle strategy game of a prehistoric tribe")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Lead a prehistoric tribe from its first gatherings to the bronze age:
research technologies, raise buildings, send the tribe gathering and keep the
people fed. Progress runs on the wall clock, also while the game is closed,
and a desktop notification warns when the tribe is about to stop growing.

The game plays in a window or in the terminal. The package also holds
tarvic-cli, which plays the game from a script on a fake clock, and
tarvic-save, which inspects save files and carries a game to another machine
as one file.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The window's font and glyph pictures are read from the system's fonts; the
# language rules open ICU and the desktop notifications libnotify at run
# time, which the library scan cannot see.
find_package(PkgConfig REQUIRED)
pkg_check_modules(TARVIC_PACKAGE_ICU REQUIRED icu-uc)
string(REGEX MATCH "^[0-9]+" TARVIC_ICU_MAJOR "${TARVIC_PACKAGE_ICU_VERSION}")
set(CPACK_DEBIAN_PACKAGE_DEPENDS 
  "fonts-dejavu-core, libicu${TARVIC_ICU_MAJOR}, libnotify4")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-noto-color-emoji")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_SOURCE_DIR}/cmake/PackageLayout.cmake)
include(CPack)
