# The Debian package players install: `cpack` in the build folder makes
# tamazkaze_VERSION_ARCH.deb from the install rules, with its run-time
# dependencies found by dpkg-shlibdeps (package dpkg-dev).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tamazkaze)
set(CPACK_PACKAGE_VENDOR "The TAMAZKAZE team")
set(CPACK_PACKAGE_CONTACT "TAMAZKAZE maintainers <maintainers@users.noreply.c-seed-70a3ab9c.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "worm game: eat the apples, miss the walls")
set(CPACK_PACKAGE_DESCRIPTION
    "A worm eats apples on a walled field of 63 by 38 cells, over nine levels. Each apple scores and
makes the worm longer, the fifteenth completes the level, and a wall or the worm's own body costs
a life. A faithful build of a DOS-era arcade game: 320 x 200 in 256 colours, paced by a 70 Hz
display, with PC-speaker tunes, in a sharp, resizable window.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
