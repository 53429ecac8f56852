# Where `cmake --install` puts the game, and the Debian package CPack makes
# of it (scripts/package.sh). The program goes to games/, its read-only files
# to share/games/morvane; the player's own files never come from here but
# are made in the player's folders on the first start.
include(GNUInstallDirs)

set(MORVANE_INSTALL_DATA_DIR ${CMAKE_INSTALL_DATADIR}/games/morvane)
set(MORVANE_APP_ID org.morvane.Morvane)

# The programs find the installed data from where they are, so an install
# under any prefix (or a package unpacked elsewhere) works.
file(RELATIVE_PATH MORVANE_DATA_FROM_PROGRAM ${CMAKE_INSTALL_PREFIX}/games
     ${CMAKE_INSTALL_PREFIX}/${MORVANE_INSTALL_DATA_DIR})
target_compile_definitions(morvane PRIVATE MORVANE_DATA_FROM_PROGRAM="${MORVANE_DATA_FROM_PROGRAM}")
target_compile_definitions(morvane-sim PRIVATE MORVANE_DATA_FROM_PROGRAM="${MORVANE_DATA_FROM_PROGRAM}")
target_compile_definitions(morvane-server PRIVATE MORVANE_DATA_FROM_PROGRAM="${MORVANE_DATA_FROM_PROGRAM}")

install(TARGETS morvane morvane-sim morvane-server RUNTIME DESTINATION games)
install(DIRECTORY ${MORVANE_RUN_DIR}/image ${MORVANE_RUN_DIR}/sound ${MORVANE_RUN_DIR}/music
        DESTINATION ${MORVANE_INSTALL_DATA_DIR}
        PATTERN ".stamp" EXCLUDE)
# The shipped data, not the run folder's: records played in a build stay out.
install(DIRECTORY ${CMAKE_SOURCE_DIR}/data/ DESTINATION ${MORVANE_INSTALL_DATA_DIR}/Data
        FILES_MATCHING PATTERN "*.dat")
install(FILES ${CMAKE_SOURCE_DIR}/data/setting.ini DESTINATION ${MORVANE_INSTALL_DATA_DIR})

install(FILES ${CMAKE_SOURCE_DIR}/packaging/${MORVANE_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/${MORVANE_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(size 32 64 128 256)
  install(FILES ${MORVANE_ICON_DIR}/morvane-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
          RENAME ${MORVANE_APP_ID}.png)
endforeach()

# Man pages and the Debian documents, compressed as Debian wants them.
find_program(GZIP_PROGRAM gzip REQUIRED)
set(MORVANE_PACKAGING_OUT ${CMAKE_BINARY_DIR}/packaging)
set(compressed)
foreach(source morvane.6 morvane-sim.6 morvane-server.6 changelog)
  set(target ${MORVANE_PACKAGING_OUT}/${source}.gz)
  add_custom_command(OUTPUT ${target}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${MORVANE_PACKAGING_OUT}
    COMMAND ${GZIP_PROGRAM} -9nc ${CMAKE_SOURCE_DIR}/packaging/${source} > ${target}
    DEPENDS ${CMAKE_SOURCE_DIR}/packaging/${source}
    COMMENT "Compressing ${source}")
  list(APPEND compressed ${target})
endforeach()
add_custom_target(packaging_documents ALL DEPENDS ${compressed})
install(FILES ${MORVANE_PACKAGING_OUT}/morvane.6.gz ${MORVANE_PACKAGING_OUT}/morvane-sim.6.gz
              ${MORVANE_PACKAGING_OUT}/morvane-server.6.gz
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
set(MORVANE_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/morvane)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/copyright DESTINATION ${MORVANE_DOC_DIR})
install(FILES ${MORVANE_PACKAGING_OUT}/changelog.gz DESTINATION ${MORVANE_DOC_DIR})

set(CPACK_PACKAGE_NAME morvane)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Morvane developers")
set(CPACK_PACKAGE_CONTACT "The Morvane developers <morvane@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "arcade falling-block puzzle on hexagonal cells")
set(CPACK_PACKAGE_DESCRIPTION
    "Pieces of four hexagons fall into a staggered well thirteen columns wide
and twenty rows deep; move them in a zigzag, turn them and fill rows to clear
them. Four single-player modes lead from level 0 to 1000 with grades and a
table of the ten best games each, every record with its replay. Up to four
players, people or computers, meet in versus on one screen.")
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
