# What `cmake --install` puts where, and the Debian package `cpack -G DEB` makes of it.
#
# Installed, the program is velmoro-config-editor: it no longer sits in a bot's temp_utils_ui/,
# so it edits the file given with --config or the last one it opened, and asks the first time.

set(VELMORO_APP_ID org.velmoro.ConfigEditor)

install(PROGRAMS $<TARGET_FILE:temp_ui> DESTINATION ${CMAKE_INSTALL_BINDIR}
        RENAME velmoro-config-editor)
install(FILES data/${VELMORO_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES data/${VELMORO_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(DIRECTORY data/icons/hicolor DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)

set(CPACK_PACKAGE_NAME velmoro-config-editor)
set(CPACK_PACKAGE_VENDOR "Velmoro")
set(CPACK_PACKAGE_CONTACT "Velmoro maintainers <maintainers@velmoro.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Velmoro配置修改器: edits a chat bot's bot_config.toml")
set(CPACK_PACKAGE_DESCRIPTION "A desktop editor for a chat bot's configuration file: the \
file's sections as categories, one editor per setting with Chinese labels, a backup copy \
before every save, a backup browser, search, import and export.")
set(CPACK_PACKAGE_INSTALL_DIRECTORY ${CPACK_PACKAGE_NAME})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
# Libraries come from dpkg-shlibdeps; what the program loads at run time it cannot see: Qt's
# platform plugins, and a font with Chinese glyphs (every text of the window is Chinese).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "qt6-qpa-plugins, fonts-noto-cjk | fonts-wqy-microhei | fonts-wqy-zenhei")
# Qt's own words (message box buttons, file dialogs) in Chinese; the editor starts without it.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-noto-color-emoji, qt6-translations-l10n")
set(CPACK_GENERATOR DEB)
include(CPack)
