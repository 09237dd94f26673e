# Installing the program and packing it as a Debian package (cpack -G DEB; see scripts/package.sh).

install(TARGETS marvane-stats marvane-stats-window marvane-demo marvane-convert RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS marvane-jet-reader RUNTIME DESTINATION ${MARVANE_READER_DIR})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/resources/ DESTINATION ${MARVANE_DATA_DIR})
# The user guide, opened by "도움말".
install(DIRECTORY ${CMAKE_SOURCE_DIR}/docs/ DESTINATION ${MARVANE_DATA_DIR}/docs)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/marvane-stats.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_SOURCE_DIR}/resources/icons/app.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
        RENAME marvane-stats.svg)
set(MARVANE_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/marvane-stats)
install(FILES ${CMAKE_SOURCE_DIR}/README.md ${CMAKE_SOURCE_DIR}/packaging/copyright DESTINATION ${MARVANE_DOC_DIR})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/docs/ DESTINATION ${MARVANE_DOC_DIR} FILES_MATCHING PATTERN "*.md")
# Debian wants the changelog compressed.
configure_file(${CMAKE_SOURCE_DIR}/packaging/changelog ${CMAKE_BINARY_DIR}/packaging/changelog @ONLY)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/packaging/changelog.gz
                   COMMAND gzip -n -9 -c ${CMAKE_BINARY_DIR}/packaging/changelog > ${CMAKE_BINARY_DIR}/packaging/changelog.gz
                   DEPENDS ${CMAKE_BINARY_DIR}/packaging/changelog)
add_custom_target(marvane-changelog ALL DEPENDS ${CMAKE_BINARY_DIR}/packaging/changelog.gz)
install(FILES ${CMAKE_BINARY_DIR}/packaging/changelog.gz DESTINATION ${MARVANE_DOC_DIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME marvane-stats)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Marvane")
set(CPACK_PACKAGE_CONTACT "Marvane developers <dev@marvane.example>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# What the libraries it links do not tell: the window system plugin, the icons' SVG support,
# Qt's Korean texts and the fonts it prints with.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, libqt6svg6, qt6-translations-l10n, fonts-nanum")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "의원 통계와 보고서 (Marvane 통계)")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "진료 프로그램의 진료과 자료를 읽어 환자, 검사, 수가, 진료, 수입, 청구 보고서를
표와 그래프로 보여 주고, 보고서와 서식(챠트, 검사결과지, 청구서)을 인쇄하거나
PDF 와 CSV 로 내보냅니다.")
set(CPACK_STRIP_FILES ON)
include(CPack)
