# What `cmake --install` puts where, and the Debian package `cpack -G DEB` makes of it.
#
# Installed, the program is velmoro-config-editor: it no longer sits in a bot's temp_utils_ui/,
# so it edits the file given with --config or the last one it opened, and asks the first time.

set(VELMORO_APP_ID org.velmoro.ConfigEditor)

install(PROGRAMS $<TARGET_FILE:temp_ui> DESTINATION ${CMAKE_INSTALL_BINDIR}
        RENAME velmoro-config-editor)
# install(TARGETS) would strip the program for `cmake --install --strip` and the package
# (CPACK_STRIP_FILES), but it cannot rename it, and temp_ui keeps its name in the build tree; so
# the renamed copy is stripped here, as dh_strip does a Debian package's programs.
install(CODE "
    if(CMAKE_INSTALL_DO_STRIP)
        execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment --remove-section=.note
            \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/velmoro-config-editor\"
            COMMAND_ERROR_IS_FATAL ANY)
    endif()")
install(FILES data/${VELMORO_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES data/${VELMORO_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(DIRECTORY data/icons/hicolor DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)

# The manual page and the changelog, compressed as Debian's policy wants: gzip -9, and -n so that
# neither the build's file name nor its time goes in and the package's bytes do not change from
# build to build. data/changelog needs an entry for each new version: scripts/test-deb.sh fails
# a package whose changelog does not begin with its version.
find_program(VELMORO_GZIP gzip REQUIRED)
set(VELMORO_MANUAL ${CMAKE_CURRENT_BINARY_DIR}/velmoro-config-editor.1)
configure_file(data/velmoro-config-editor.1.in ${VELMORO_MANUAL} @ONLY)
set(VELMORO_CHANGELOG ${CMAKE_CURRENT_BINARY_DIR}/changelog)
configure_file(data/changelog ${VELMORO_CHANGELOG} COPYONLY)
add_custom_command(OUTPUT ${VELMORO_MANUAL}.gz ${VELMORO_CHANGELOG}.gz
                   COMMAND ${VELMORO_GZIP} -9nkf ${VELMORO_MANUAL} ${VELMORO_CHANGELOG}
                   DEPENDS ${VELMORO_MANUAL} ${VELMORO_CHANGELOG} VERBATIM)
add_custom_target(velmoro_compressed_docs ALL DEPENDS ${VELMORO_MANUAL}.gz ${VELMORO_CHANGELOG}.gz)
install(FILES ${VELMORO_MANUAL}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
# Named after the package, not the project (CMAKE_INSTALL_DOCDIR would say velmoro_config_editor).
set(VELMORO_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/velmoro-config-editor)
install(FILES ${VELMORO_CHANGELOG}.gz data/copyright DESTINATION ${VELMORO_DOC_DIR})

set(CPACK_PACKAGE_NAME velmoro-config-editor)
set(CPACK_PACKAGE_VENDOR "Velmoro")
set(CPACK_PACKAGE_CONTACT "Velmoro maintainers <maintainers@velmoro.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Velmoro配置修改器: edits a chat bot's bot_config.toml")
# Lines of at most 80 characters, as dpkg and apt show them.
set(CPACK_PACKAGE_DESCRIPTION "A desktop editor for a chat bot's configuration file: the \
file's\nsections as categories, one editor per setting with Chinese labels, a backup\ncopy \
before every save, a backup browser, search, import and export.")
set(CPACK_PACKAGE_INSTALL_DIRECTORY ${CPACK_PACKAGE_NAME})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
# A package's programs are stripped (lintian: unstripped-binary-or-object is an error).
set(CPACK_STRIP_FILES ON)
# Libraries come from dpkg-shlibdeps; what the program loads at run time it cannot see: Qt's
# platform plugins, a font with Chinese glyphs (every text of the window is Chinese), and the
# tz database that the time zone check looks names up in.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "qt6-qpa-plugins, fonts-noto-cjk | fonts-wqy-microhei | fonts-wqy-zenhei, tzdata")
# Qt's own words (message box buttons, file dialogs) in Chinese; the editor starts without it.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-noto-color-emoji, qt6-translations-l10n")
set(CPACK_GENERATOR DEB)
include(CPack)
