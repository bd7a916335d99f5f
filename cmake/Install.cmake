# Installation: the executable, its desktop entry and its icon in the hicolor theme; and a
# Debian package of the same (`cpack -G DEB` in the build folder).
include(GNUInstallDirs)
install(TARGETS mirval
    RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
    BUNDLE DESTINATION .)
if(UNIX AND NOT APPLE)
    install(FILES resources/mirval.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
    foreach(size IN LISTS MIRVAL_ICON_SIZES)
        install(FILES ${MIRVAL_IMAGES}/icons/${size}x${size}/mirval.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
    endforeach()
endif()

set(CPACK_PACKAGE_NAME mirval)
set(CPACK_PACKAGE_VENDOR "MIRVAL developers")
set(CPACK_PACKAGE_CONTACT "MIRVAL developers <maintainers@users.noreply.c-seed-a7838150.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-liberation")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Small, exact colour picker with a Russian interface.
Shows one colour as a background, three channel values and four notations
(decimal, RRGGBB and BBGGRR literals, web form), each copied by a click. The
colour comes from the channel sliders, the screen pixel under the pointer, a
hue strip, a picture from the clipboard, the colour dialog or a typed value.")
include(CPack)
