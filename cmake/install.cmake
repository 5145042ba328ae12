# Desktop integration: what `cmake --install` puts where, the Debian package CPack makes of it,
# and the tests that validate both.
#
# Launched from a desktop menu, the program starts in its data folder, so the sample library
# installed there as jokes/ is the library it reads. The entry names that folder by its absolute
# installed path, fixed when the build is configured.

include(GNUInstallDirs)

# The reverse-DNS name the desktop entry, the icons and the AppStream metadata share.
set(QUIBBIX_APP_ID "org.quibbix.Quibbix" CACHE STRING "Desktop application id")
set(QUIBBIX_ICON_SIZES 16 22 24 32 48 64 128 256 512)

set(QUIBBIX_INSTALLED_PROGRAM "${CMAKE_INSTALL_FULL_BINDIR}/quibbix")
set(QUIBBIX_INSTALLED_DATA "${CMAKE_INSTALL_FULL_DATADIR}/quibbix")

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

if(TARGET quibbix)
  install(TARGETS quibbix RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
install(FILES ${desktop_file} DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${metainfo_file} DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${QUIBBIX_MANUAL_PAGE} DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(DIRECTORY ${data_out}/icons/hicolor DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/examples/jokes DESTINATION ${CMAKE_INSTALL_DATADIR}/quibbix)

# The Debian package. It installs where the build was configured to (tools/package configures
# /usr), so the paths in the desktop entry hold inside the package too.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quibbix)
set(CPACK_PACKAGE_VENDOR "The Quibbix developers")
set(CPACK_PACKAGE_CONTACT "The Quibbix developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "desktop joke reader")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Quibbix catalogues the plain-text joke files in a folder and shows one joke at a time,
stepped through by hand or advanced on its own in random or linear order, each joke staying up
for a reading time that grows with its length. A sample library is included.")
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The Qt and C++ runtime libraries come from dpkg-shlibdeps; the Qt platform and JPEG plugins
# ship in libqt6gui6, which that brings in. The layout is measured against Arial's metrics,
# which Liberation Sans matches.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation")
set(CPACK_STRIP_FILES ON)
include(CPack)

if(QUIBBIX_TESTS)
  # A missing validator fails its test rather than hiding it; tools/deps installs both.
  find_program(DESKTOP_FILE_VALIDATE desktop-file-validate)
  find_program(APPSTREAMCLI appstreamcli)
  add_test(NAME desktop_entry_valid COMMAND ${DESKTOP_FILE_VALIDATE} ${desktop_file})
  # It reports hints and warnings but exits 0 on them.
  set_tests_properties(desktop_entry_valid PROPERTIES FAIL_REGULAR_EXPRESSION "error|warning")
  add_test(NAME metainfo_valid COMMAND ${APPSTREAMCLI} validate --no-net ${metainfo_file})
  add_test(NAME install_layout
           COMMAND ${PROJECT_SOURCE_DIR}/tests/install/check-install ${PROJECT_BINARY_DIR}
                   ${CMAKE_INSTALL_PREFIX} ${QUIBBIX_APP_ID})
  add_test(NAME debian_package
           COMMAND ${PROJECT_SOURCE_DIR}/tests/install/check-package ${PROJECT_BINARY_DIR}
                   ${CMAKE_INSTALL_PREFIX} ${QUIBBIX_APP_ID})
endif()
