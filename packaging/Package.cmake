# The .deb, built by CPack from the install rules above (scripts/package.sh).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME velmor)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "The velmor developers <velmor@users.noreply.github.com>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "tile-based role-playing game in the style of the DOS days")
set(CPACK_PACKAGE_DESCRIPTION
  "Velmor is the exploration half of a small tile-based role-playing game from
the days of MS-DOS and VGA. The hero walks over maps of 20 by 12 tiles on a
320 by 200, 256-colour screen, goes through doors and over map edges, reads
signs, finds an axe and cuts his way past obstacles, and meets monsters in
fights of their own. A world is a folder of plain data files; tools to build,
check and draw worlds come with the game.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The runtime libraries, exactly: dpkg-shlibdeps reads them from the
# programs' own dynamic sections.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# velmor-pack-world packs a world for the web page with zip.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS zip)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
