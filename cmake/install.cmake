# Desktop integration: what `cmake --install` puts where, the Debian package CPack makes of it,
# and the tests that validate both.
#
# Quibbix is an amusement, listed with the games, so it installs as Debian's games policy asks:
# the program in games/, its data in share/games/quibbix, its manual page in section 6.
# Launched from a desktop menu, the program starts in its data folder, so the sample library
# installed there as jokes/ is the library it reads. The entry names that folder by its absolute
# installed path, fixed when the build is configured.

include(GNUInstallDirs)

# The reverse-DNS name the desktop entry, the icons and the AppStream metadata share, and the
# program gives itself (kApplicationId in windows/logo.h); AppStream asks for lower case.
set(QUIBBIX_APP_ID org.quibbix.quibbix)
set(QUIBBIX_ICON_SIZES 16 22 24 32 48 64 128 256 512)
set(QUIBBIX_LICENSE MIT)

set(QUIBBIX_PROGRAM_DIR games)
set(QUIBBIX_DATA_DIR ${CMAKE_INSTALL_DATADIR}/games/quibbix)
set(QUIBBIX_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/quibbix)
set(QUIBBIX_INSTALLED_PROGRAM "${CMAKE_INSTALL_PREFIX}/${QUIBBIX_PROGRAM_DIR}/quibbix")
set(QUIBBIX_INSTALLED_DATA "${CMAKE_INSTALL_PREFIX}/${QUIBBIX_DATA_DIR}")

# The Debian revision of the package: the packaging of one upstream version, counted from 1.
set(QUIBBIX_PACKAGE_RELEASE 1)
set(QUIBBIX_PACKAGE_VERSION ${PROJECT_VERSION}-${QUIBBIX_PACKAGE_RELEASE})
# The changelog's date in the form Debian changelogs take (RFC 5322, English names).
execute_process(COMMAND date -u -R -d ${QUIBBIX_RELEASE_DATE} OUTPUT_VARIABLE QUIBBIX_RELEASE_TIME
                OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)

set(data_out ${PROJECT_BINARY_DIR}/data)
set(desktop_file ${data_out}/${QUIBBIX_APP_ID}.desktop)
set(metainfo_file ${data_out}/${QUIBBIX_APP_ID}.metainfo.xml)
configure_file(${PROJECT_SOURCE_DIR}/data/quibbix.desktop.in ${desktop_file} @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/data/quibbix.metainfo.xml.in ${metainfo_file} @ONLY)
set(QUIBBIX_MANUAL_PAGE ${data_out}/quibbix.6)
configure_file(${PROJECT_SOURCE_DIR}/data/quibbix.6.in ${QUIBBIX_MANUAL_PAGE} @ONLY)

# Icons are drawn from the full-size logo at build time, one PNG per size.
set(logo ${PROJECT_SOURCE_DIR}/windows/resources/logo.jpg)
add_executable(quibbix_make_icons ${PROJECT_SOURCE_DIR}/data/make_icons.cpp)
target_link_libraries(quibbix_make_icons PRIVATE Qt6::Gui)
set(icon_files)
foreach(size IN LISTS QUIBBIX_ICON_SIZES)
  list(APPEND icon_files ${data_out}/icons/hicolor/${size}x${size}/apps/${QUIBBIX_APP_ID}.png)
endforeach()
add_custom_command(
  OUTPUT ${icon_files}
  COMMAND quibbix_make_icons ${logo} ${data_out}/icons ${QUIBBIX_APP_ID} ${QUIBBIX_ICON_SIZES}
  DEPENDS quibbix_make_icons ${logo}
  COMMENT "Drawing the desktop icons from the logo")
add_custom_target(quibbix_icons ALL DEPENDS ${icon_files})

# The manual page and the changelog are installed compressed, as Debian keeps them; -n leaves
# name and time out, so the same sources give the same bytes.
set(man_page ${data_out}/quibbix.6.gz)
set(changelog ${data_out}/changelog.Debian.gz)
# The changelog's newest entry takes the version and the release date from project(); on the
# next release it becomes plain text below a new one.
configure_file(${PROJECT_SOURCE_DIR}/data/changelog.Debian.in ${data_out}/changelog.Debian @ONLY)
add_custom_command(
  OUTPUT ${man_page} ${changelog}
  COMMAND gzip -9nc ${QUIBBIX_MANUAL_PAGE} > ${man_page}
  COMMAND gzip -9nc ${data_out}/changelog.Debian > ${changelog}
  DEPENDS ${QUIBBIX_MANUAL_PAGE} ${data_out}/changelog.Debian
  COMMENT "Compressing the manual page and the changelog")
add_custom_target(quibbix_docs ALL DEPENDS ${man_page} ${changelog})

if(TARGET quibbix)
  install(TARGETS quibbix RUNTIME DESTINATION ${QUIBBIX_PROGRAM_DIR})
endif()
install(FILES ${desktop_file} DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${metainfo_file} DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(DIRECTORY ${data_out}/icons/hicolor DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/examples/jokes DESTINATION ${QUIBBIX_DATA_DIR})
install(FILES ${man_page} DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${PROJECT_SOURCE_DIR}/data/copyright ${changelog} DESTINATION ${QUIBBIX_DOC_DIR})
install(FILES ${PROJECT_SOURCE_DIR}/data/lintian-overrides DESTINATION
              ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME quibbix)

# The Debian package. It installs where the build was configured to (tools/package configures
# /usr), so the paths in the desktop entry hold inside the package too.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quibbix)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_DEBIAN_PACKAGE_RELEASE ${QUIBBIX_PACKAGE_RELEASE})
set(CPACK_PACKAGE_VENDOR "The Quibbix developers")
# The project has no contact address yet, so the Maintainer field names the developers alone
# and the changelog's trailer an empty address; lintian's malformed-contact and
# bogus-mail-host-in-debian-changelog are the tags the package keeps for it.
set(CPACK_PACKAGE_CONTACT "The Quibbix developers")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "desktop joke reader")
# Debian wraps the long description at 80 columns; CPack indents each line by one space.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Quibbix catalogues the plain-text joke files in a folder and shows one joke
at a time, stepped through by hand or advanced on its own in random or linear
order, each joke staying up for a reading time that grows with its length.
A sample library is included.")
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The Qt and C++ runtime libraries come from dpkg-shlibdeps; the Qt platform and JPEG plugins
# ship in libqt6gui6, which that brings in. The layout is measured against Arial's metrics,
# which Liberation Sans matches. The toolkit's own default face, in the menus, buttons and
# lists, is fontconfig's sans-serif, which DejaVu Sans gives on Debian desktops; on a minimal
# system Liberation alone satisfies fontconfig and sans-serif comes up monospaced. The screen's
# true size is read through Qt's private platform API, which holds only for the Qt release
# built against: Debian's Qt provides qt6-base-abi for exactly that.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "fonts-liberation, fonts-dejavu-core, qt6-base-abi (= ${Qt6Gui_VERSION})")
# Read Aloud: dpkg-shlibdeps adds libqt6texttospeech6, which the program links; a speech engine
# with a voice is what makes it speak, and the item says what to install when none is there.
if(QUIBBIX_READ_ALOUD)
  set(CPACK_DEBIAN_PACKAGE_RECOMMENDS
      "qt6-speech-speechd-plugin | qt6-speech-flite-plugin, speech-dispatcher-espeak-ng")
endif()
set(CPACK_STRIP_FILES ON)
# Strips the compiler's notes from the program as Debian's own packaging does.
set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/strip_package.cmake)
set(CPACK_QUIBBIX_OBJCOPY ${CMAKE_OBJCOPY})
include(CPack)

if(QUIBBIX_TESTS)
  # A missing validator fails its test rather than hiding it; tools/deps installs both.
  find_program(DESKTOP_FILE_VALIDATE desktop-file-validate)
  find_program(APPSTREAMCLI appstreamcli)
  add_test(NAME desktop_entry_valid COMMAND ${DESKTOP_FILE_VALIDATE} ${desktop_file})
  # It reports hints and warnings but exits 0 on them.
  set_tests_properties(desktop_entry_valid PROPERTIES FAIL_REGULAR_EXPRESSION "error|warning")
  add_test(NAME metainfo_valid COMMAND ${APPSTREAMCLI} validate --no-net --pedantic
                                       ${metainfo_file})
  # It passes with hints, even pedantic ones: the metadata is to have none.
  set_tests_properties(metainfo_valid PROPERTIES FAIL_REGULAR_EXPRESSION "(^|\n)[EWIP]: ")
  add_test(NAME install_layout
           COMMAND ${PROJECT_SOURCE_DIR}/tests/install/check-install ${PROJECT_BINARY_DIR}
                   ${CMAKE_INSTALL_PREFIX} ${QUIBBIX_APP_ID})
  add_test(NAME debian_package
           COMMAND ${PROJECT_SOURCE_DIR}/tests/install/check-package ${PROJECT_BINARY_DIR}
                   ${CMAKE_INSTALL_PREFIX} ${QUIBBIX_APP_ID})
  # Builds the release package on its own, whatever this build is; once per test run is enough,
  # so the sanitizer build leaves it out.
  if(NOT QUIBBIX_SANITIZE)
    add_test(NAME debian_package_lintian
             COMMAND ${PROJECT_SOURCE_DIR}/tests/install/check-lintian ${PROJECT_SOURCE_DIR})
  endif()
endif()
