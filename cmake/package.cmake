# SPDX-License-Identifier: GPL-3.0-or-later
# The Debian package players install: `cpack` in the build folder makes
# tamazkaze_VERSION_ARCH.deb from the install rules, laid out as the
# package built from debian/ is (the program in /usr/games), with its
# run-time dependencies found by dpkg-shlibdeps (package dpkg-dev) and the
# copyright and changelog files Debian asks for.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tamazkaze)
set(CPACK_PACKAGE_VERSION ${TMZ_VERSION})
set(CPACK_PACKAGE_VENDOR "The TAMAZKAZE team")
set(CPACK_PACKAGE_CONTACT "The TAMAZKAZE team <maintainers@users.noreply.c-seed-70a3ab9c.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "worm game: eat the apples, miss the walls")
# As in debian/control: lines of at most 80 characters, paragraphs apart.
set(CPACK_PACKAGE_DESCRIPTION "A worm eats apples on a walled field of 63 by 38 cells, over nine
levels. Each apple scores and makes the worm longer, the fifteenth
completes the level, and a wall or the worm's own body costs a life.

A faithful build of a DOS-era arcade game: 320 x 200 in 256 colours,
paced by a 70 Hz display, with PC-speaker tunes, in a sharp, resizable
window. It also runs headless from a script.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

# What cpack reads when it runs: it stops at once without dpkg-shlibdeps,
# which it would otherwise skip, making a package with no dependencies.
set(TMZ_PACKAGE_DIR ${CMAKE_BINARY_DIR}/package)
configure_file(${CMAKE_CURRENT_LIST_DIR}/package_checks.cmake.in ${TMZ_PACKAGE_DIR}/package_checks.cmake @ONLY)
set(CPACK_PROJECT_CONFIG_FILE ${TMZ_PACKAGE_DIR}/package_checks.cmake)
# The installed tree, before it is packed: the program moves to games/ and
# the changelog is added.
configure_file(${CMAKE_CURRENT_LIST_DIR}/package_tree.cmake.in ${TMZ_PACKAGE_DIR}/package_tree.cmake @ONLY)
set(CPACK_PRE_BUILD_SCRIPTS ${TMZ_PACKAGE_DIR}/package_tree.cmake)
include(CPack)
