# The Debian package of the player and its tools (`cpack -G DEB` in a build folder): what
# `cmake --install` puts under the prefix, with the shared libraries it needs named as its
# dependencies (dpkg-shlibdeps reads them from the programs).
set(CPACK_PACKAGE_NAME "ashen-crowns")
set(CPACK_PACKAGE_VENDOR "Ashen Crowns")
set(CPACK_PACKAGE_CONTACT "Ashen Crowns client team <client@ashencrowns.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Ashen Crowns desktop player, its content tools, local servers and demo")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION "games")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The player draws through EGL with Mesa's drivers, which no program links directly.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libegl-mesa0, libgl1-mesa-dri")
include(CPack)
