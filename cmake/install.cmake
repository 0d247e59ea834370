# Install rules, the help page, the desktop's files and the Debian package.
# The game reads its pictures and sounds from its own folder, so the
# executable and the assets go into one private folder, with a relative link
# in the games folder that is on the player's PATH (the game finds its real
# folder through /proc/self/exe, which resolves the link).
#   cmake --install build --prefix P           the game (component "game")
#   cmake --install build --component tools    vellicor-sim and vellicor-shot,
#                                              in the private folder, off PATH
include(GNUInstallDirs)

set(VELLICOR_GAMES_DIR games)
set(VELLICOR_PRIVATE_REL lib/games/vellicor)

# The help page, beside the game in the build too, so that the menu's help
# entry works from build/bin as well.
add_executable(vellicor-make-help docs/help/make_help.cpp)
set_target_properties(vellicor-make-help PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
set(VELLICOR_HELP_FACTS ${CMAKE_SOURCE_DIR}/docs/help/facts.txt)
add_custom_command(
  OUTPUT ${VELLICOR_BIN_DIR}/help/index.html
  COMMAND ${CMAKE_COMMAND} -E make_directory ${VELLICOR_BIN_DIR}/help
  COMMAND ${CMAKE_COMMAND} -E env ${VELLICOR_SANITIZER_ENV} $<TARGET_FILE:vellicor-make-help> ${VELLICOR_HELP_FACTS} ${VELLICOR_BIN_DIR}/help/index.html ${PROJECT_VERSION}
  DEPENDS vellicor-make-help ${VELLICOR_HELP_FACTS}
  COMMENT "Making the help page"
  VERBATIM)
add_custom_target(vellicor-help ALL DEPENDS ${VELLICOR_BIN_DIR}/help/index.html)
# The same facts as rows of C++ for the help the window shows over the view.
set(VELLICOR_HELP_SOURCE_DIR ${CMAKE_BINARY_DIR}/generated/help)
add_custom_command(
  OUTPUT ${VELLICOR_HELP_SOURCE_DIR}/help_facts.inc
  COMMAND ${CMAKE_COMMAND} -E make_directory ${VELLICOR_HELP_SOURCE_DIR}
  COMMAND ${CMAKE_COMMAND} -E env ${VELLICOR_SANITIZER_ENV} $<TARGET_FILE:vellicor-make-help> ${VELLICOR_HELP_FACTS} --source ${VELLICOR_HELP_SOURCE_DIR}/help_facts.inc
  DEPENDS vellicor-make-help ${VELLICOR_HELP_FACTS}
  COMMENT "Making the help's rows for the window"
  VERBATIM)
target_sources(vellicor_window PRIVATE ${VELLICOR_HELP_SOURCE_DIR}/help_facts.inc)
target_include_directories(vellicor_window PRIVATE ${VELLICOR_HELP_SOURCE_DIR})

# The desktop's icons, drawn by the asset generator at the theme's sizes.
set(VELLICOR_ICON_DIR ${CMAKE_BINARY_DIR}/icons/hicolor)
add_custom_command(
  OUTPUT ${VELLICOR_ICON_DIR}/256x256/apps/vellicor.png
  COMMAND ${CMAKE_COMMAND} -E env ${VELLICOR_SANITIZER_ENV} $<TARGET_FILE:vellicor-generate-assets> --icons ${VELLICOR_ICON_DIR}
  DEPENDS vellicor-generate-assets
  COMMENT "Drawing the desktop's icons"
  VERBATIM)
add_custom_target(vellicor-icons ALL DEPENDS ${VELLICOR_ICON_DIR}/256x256/apps/vellicor.png)

# Where the published screenshot (docs/screenshot.png) lies on the web:
# software centres show it and accept only a web address.
set(VELLICOR_SCREENSHOT_URL "https://example.org/vellicor/screenshot.png" CACHE STRING
    "Web address of the screenshot named in the AppStream metadata")

# Files with the version in them, compressed as Debian wants them.
set(VELLICOR_PKG_DIR ${CMAKE_BINARY_DIR}/packaging)
configure_file(packaging/vellicor.metainfo.xml.in ${VELLICOR_PKG_DIR}/vellicor.metainfo.xml @ONLY)
configure_file(packaging/changelog.in ${VELLICOR_PKG_DIR}/changelog @ONLY)
add_custom_command(
  OUTPUT ${VELLICOR_PKG_DIR}/changelog.gz
  COMMAND gzip -9nkf ${VELLICOR_PKG_DIR}/changelog
  DEPENDS ${VELLICOR_PKG_DIR}/changelog
  VERBATIM)
add_custom_target(vellicor-packaging-files ALL DEPENDS ${VELLICOR_PKG_DIR}/changelog.gz)
file(MAKE_DIRECTORY ${VELLICOR_PKG_DIR}/games)
file(CREATE_LINK ../${VELLICOR_PRIVATE_REL}/vellicor ${VELLICOR_PKG_DIR}/games/vellicor SYMBOLIC)

# The game and everything it opens.
install(TARGETS vellicor-game RUNTIME DESTINATION ${VELLICOR_PRIVATE_REL} COMPONENT game)
install(DIRECTORY ${VELLICOR_BIN_DIR}/
        DESTINATION ${VELLICOR_PRIVATE_REL} COMPONENT game
        FILES_MATCHING PATTERN "*.bmp" PATTERN "*.dds" PATTERN "*.wav" PATTERN "index.html"
)
install(FILES ${VELLICOR_PKG_DIR}/games/vellicor DESTINATION ${VELLICOR_GAMES_DIR} COMPONENT game)
install(FILES packaging/vellicor.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT game)
install(DIRECTORY ${VELLICOR_ICON_DIR} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons COMPONENT game)
install(FILES ${VELLICOR_PKG_DIR}/vellicor.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo
        COMPONENT game)
# The man page names the folder the game went to, known only when installing:
# the prefix of `cmake --install` (/usr/local by default), /usr for the
# package.
install(CODE "
  set(VELLICOR_PRIVATE_DIR \"\${CMAKE_INSTALL_PREFIX}/${VELLICOR_PRIVATE_REL}\")
  set(PROJECT_VERSION ${PROJECT_VERSION})
  file(READ \"${CMAKE_SOURCE_DIR}/packaging/vellicor.6.in\" page)
  string(CONFIGURE \"\${page}\" page @ONLY)
  file(WRITE \"${VELLICOR_PKG_DIR}/vellicor.6\" \"\${page}\")
  execute_process(COMMAND gzip -9nf \"${VELLICOR_PKG_DIR}/vellicor.6\" COMMAND_ERROR_IS_FATAL ANY)
" COMPONENT game)
install(FILES ${VELLICOR_PKG_DIR}/vellicor.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6 COMPONENT game)
install(FILES packaging/copyright ${VELLICOR_PKG_DIR}/changelog.gz docs/screenshot.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/vellicor COMPONENT game)

# Developer tools: only when asked for by component.
install(TARGETS vellicor-sim vellicor-shot RUNTIME DESTINATION ${VELLICOR_PRIVATE_REL}
        COMPONENT tools EXCLUDE_FROM_ALL)

# The Debian package: `cmake --build build --target package`.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vellicor)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Vellicor developers")
set(CPACK_PACKAGE_CONTACT "Vellicor developers <vellicor@example.org>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_COMPONENTS_ALL game)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# What the linker does not show: the OpenGL driver and EGL of Mesa (loaded
# through libglvnd), the fonts of the menus and labels, and the opener of the
# help page, and ENet for network play. The X core fonts of the toolkit's error box may only be
# recommended (Debian policy); without them the game draws the box itself.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "libgl1, libegl1, libgl1-mesa-dri, libglx-mesa0, libegl-mesa0, fonts-wqy-microhei, fonts-dejavu-core, fonts-dejavu-extra, xdg-utils, libenet7")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xfonts-base")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "three-dimensional eight-ball pool for two players or against the computer")
set(CPACK_PACKAGE_DESCRIPTION "Vellicor is a game of eight-ball pool in three dimensions for two players
taking turns at one computer, or for one player against the computer. The camera flies down to the cue ball; you
turn and move it with the mouse to aim, set the strength on the power
indicator and shoot. The balls roll, collide, bounce off the cushions and
drop into the pockets, while the rules decide fouls, colour groups, ball in
hand and the winner.")
include(CPack)
