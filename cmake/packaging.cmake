# Desktop integration and the Debian package (cpack -G DEB in the build tree).
# The installed game finds its data under share/<product id>/data next to bin/.
install(FILES ${CMAKE_SOURCE_DIR}/packaging/eggline.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/eggline.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

set(CPACK_GENERATOR "DEB")
set(CPACK_PACKAGE_NAME "${EGGLINE_PRODUCT_ID}")
set(CPACK_PACKAGE_VENDOR "${EGGLINE_PRODUCT_NAME}")
set(CPACK_PACKAGE_CONTACT "Eggline developers <dev@eggline.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Casual 5x5 slot game with eggs, bingo and a pick bonus game")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION "games")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The text faces and the Thai word dictionary are loaded at run time, so
# dpkg-shlibdeps cannot see them (it adds libthai0 itself).
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-noto-core, libthai-data")
set(CPACK_STRIP_FILES ON)
include(CPack)
