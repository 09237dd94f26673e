# Installing the program and packing it as a Debian package (cpack -G DEB; see scripts/package.sh).

# The changelog's latest entry is the version built: CMake's project version, written once in the
# top CMakeLists.txt. A new version needs its entry first. Its date is the release date the manual
# pages and the AppStream metadata give.
set(MARVANE_CHANGELOG ${CMAKE_SOURCE_DIR}/packaging/changelog)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${MARVANE_CHANGELOG})
file(STRINGS ${MARVANE_CHANGELOG} changelogTop LIMIT_COUNT 1)
if(NOT changelogTop MATCHES "^marvane-stats \\(([^)]+)\\) " OR NOT CMAKE_MATCH_1 STREQUAL PROJECT_VERSION)
    message(FATAL_ERROR "packaging/changelog 의 첫 항목(${changelogTop})이 이 버전 ${PROJECT_VERSION} 의 것이 "
                        "아닙니다: 새 버전의 항목을 맨 위에 쓰십시오.")
endif()
file(STRINGS ${MARVANE_CHANGELOG} changelogTrailer REGEX "^ -- " LIMIT_COUNT 1)
if(NOT changelogTrailer MATCHES ", ([0-9]?[0-9]) ([A-Z][a-z][a-z]) ([0-9][0-9][0-9][0-9]) ")
    message(FATAL_ERROR "packaging/changelog 의 첫 항목에 날짜가 없습니다: ${changelogTrailer}")
endif()
set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
list(FIND months ${CMAKE_MATCH_2} month)
math(EXPR month "${month} + 1")
string(LENGTH "${CMAKE_MATCH_1}" dayDigits)
set(day ${CMAKE_MATCH_1})
if(dayDigits EQUAL 1)
    set(day 0${day})
endif()
if(month LESS 10)
    set(month 0${month})
endif()
set(MARVANE_RELEASE_DATE ${CMAKE_MATCH_3}-${month}-${day})

install(TARGETS marvane-stats marvane-stats-window marvane-demo marvane-convert RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS marvane-jet-reader RUNTIME DESTINATION ${MARVANE_READER_DIR})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/resources/ DESTINATION ${MARVANE_DATA_DIR})
# The user guide with its pictures, which "도움말 → 사용 설명서" shows, and the month-end batch file
# that --help and the guide name, once, in the program's own folder (a system may leave
# /usr/share/doc out; the program must not need it). The developer notes stay in the source.
install(FILES ${MARVANE_DOCS} DESTINATION ${MARVANE_DATA_DIR}/docs)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/docs/images DESTINATION ${MARVANE_DATA_DIR}/docs)

install(FILES ${CMAKE_SOURCE_DIR}/packaging/marvane-stats.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_SOURCE_DIR}/resources/icons/app.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
        RENAME marvane-stats.svg)
# The icon drawn in the sizes desktops look for beside the SVG one (tools/icons).
set(MARVANE_ICON_SIZES 16 22 24 32 48 64 128 256)
set(MARVANE_ICONS)
foreach(size ${MARVANE_ICON_SIZES})
    list(APPEND MARVANE_ICONS ${CMAKE_BINARY_DIR}/icons/${size}x${size}/apps/marvane-stats.png)
endforeach()
add_custom_command(OUTPUT ${MARVANE_ICONS}
                   COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0
                           $<TARGET_FILE:marvane-icons> ${CMAKE_SOURCE_DIR}/resources/icons/app.svg
                           ${CMAKE_BINARY_DIR}/icons marvane-stats ${MARVANE_ICON_SIZES}
                   DEPENDS marvane-icons ${CMAKE_SOURCE_DIR}/resources/icons/app.svg
                   COMMENT "Drawing the program's icon in the hicolor sizes")
add_custom_target(marvane-png-icons ALL DEPENDS ${MARVANE_ICONS})
install(DIRECTORY ${CMAKE_BINARY_DIR}/icons/ DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor)

# What software centres show of the program (AppStream); its release is this version.
set(MARVANE_APPSTREAM_ID example.marvane.stats)
configure_file(${CMAKE_SOURCE_DIR}/packaging/marvane-stats.metainfo.xml.in
               ${CMAKE_BINARY_DIR}/packaging/${MARVANE_APPSTREAM_ID}.metainfo.xml @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/packaging/${MARVANE_APPSTREAM_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# A Korean manual page for every program in /usr/bin, made from its own --help when it is built
# (scripts/man-from-help.py), so that the page says what the program says.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(MARVANE_MAN_PAGES)
foreach(program marvane-stats marvane-stats-window marvane-demo marvane-convert)
    set(page ${CMAKE_BINARY_DIR}/share/man/man1/${program}.1.gz)
    add_custom_command(OUTPUT ${page}
                       COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0
                               ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/scripts/man-from-help.py
                               $<TARGET_FILE:${program}> ${program} ${MARVANE_RELEASE_DATE} ${page}
                       DEPENDS ${program} ${CMAKE_SOURCE_DIR}/scripts/man-from-help.py ${MARVANE_CHANGELOG}
                       COMMENT "Manual page of ${program} from its --help")
    list(APPEND MARVANE_MAN_PAGES ${page})
endforeach()
add_custom_target(marvane-man-pages ALL DEPENDS ${MARVANE_MAN_PAGES})
install(FILES ${MARVANE_MAN_PAGES} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

set(MARVANE_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/marvane-stats)
install(FILES ${CMAKE_SOURCE_DIR}/README.md ${CMAKE_SOURCE_DIR}/packaging/copyright DESTINATION ${MARVANE_DOC_DIR})
# The guide is found where documentation is looked for too: links to the one copy.
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/packaging/doc-links)
file(CREATE_LINK ../../marvane/docs/guide.md ${CMAKE_BINARY_DIR}/packaging/doc-links/guide.md SYMBOLIC)
file(CREATE_LINK ../../marvane/docs/images ${CMAKE_BINARY_DIR}/packaging/doc-links/images SYMBOLIC)
install(FILES ${CMAKE_BINARY_DIR}/packaging/doc-links/guide.md ${CMAKE_BINARY_DIR}/packaging/doc-links/images
        DESTINATION ${MARVANE_DOC_DIR})
# What lintian reports and is right for this package, each with its reason.
install(FILES ${CMAKE_SOURCE_DIR}/packaging/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides
        RENAME marvane-stats)
# Debian wants the changelog compressed.
configure_file(${MARVANE_CHANGELOG} ${CMAKE_BINARY_DIR}/packaging/changelog COPYONLY)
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
PDF, CSV, Excel 파일로 내보냅니다.")
set(CPACK_STRIP_FILES ON)
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_SOURCE_DIR}/packaging/strip-notes.cmake)
include(CPack)
