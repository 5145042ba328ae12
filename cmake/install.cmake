# Desktop integration: what `cmake --install` puts where (the Debian package in debian/ installs
# the same tree), and the tests that validate it and the package.
#
# Quibbix is an amusement, listed with the games, so it installs as Debian's games policy asks:
# the program in games/, its data in share/games/quibbix, its manual page in section 6.
# Launched from a desktop menu, the program starts in its data folder, so the sample library
# installed there as jokes/ is the library it reads. The entry names that folder by its absolute
# installed path, fixed when the build is configured.

include(GNUInstallDirs)

# The reverse-DNS name the desktop entry, the icons and the AppStream metadata share, and the
# program gives itself (kApplicationId in qt/services/logo.h); AppStream asks for lower case.
set(QUIBBIX_APP_ID org.quibbix.quibbix)
set(QUIBBIX_ICON_SIZES 16 22 24 32 48 64 128 256 512)
set(QUIBBIX_LICENSE MIT)

set(QUIBBIX_PROGRAM_DIR games)
set(QUIBBIX_DATA_DIR ${CMAKE_INSTALL_DATADIR}/games/quibbix)
set(QUIBBIX_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/quibbix)
set(QUIBBIX_INSTALLED_PROGRAM "${CMAKE_INSTALL_PREFIX}/${QUIBBIX_PROGRAM_DIR}/quibbix")
set(QUIBBIX_INSTALLED_DATA "${CMAKE_INSTALL_PREFIX}/${QUIBBIX_DATA_DIR}")

# debian/changelog gives the version and the date a package is built as: they must be these.
file(STRINGS ${PROJECT_SOURCE_DIR}/debian/changelog changelog_head LIMIT_COUNT 1)
if(NOT changelog_head MATCHES "^quibbix \\(${PROJECT_VERSION}-[0-9]+\\) ")
  message(FATAL_ERROR "debian/changelog begins '${changelog_head}', not version ${PROJECT_VERSION}")
endif()
execute_process(COMMAND date -u -R -d ${QUIBBIX_RELEASE_DATE} OUTPUT_VARIABLE release_time
                OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
file(STRINGS ${PROJECT_SOURCE_DIR}/debian/changelog changelog_trailer REGEX "^ -- " LIMIT_COUNT 1)
string(REGEX REPLACE "^.*>  " "" changelog_time "${changelog_trailer}")
if(NOT changelog_time STREQUAL release_time)
  message(FATAL_ERROR "debian/changelog's '${changelog_trailer}' is not dated ${release_time}")
endif()

set(data_out ${PROJECT_BINARY_DIR}/data)
set(desktop_file ${data_out}/${QUIBBIX_APP_ID}.desktop)
set(metainfo_file ${data_out}/${QUIBBIX_APP_ID}.metainfo.xml)
configure_file(${PROJECT_SOURCE_DIR}/data/quibbix.desktop.in ${desktop_file} @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/data/quibbix.metainfo.xml.in ${metainfo_file} @ONLY)
set(QUIBBIX_MANUAL_PAGE ${data_out}/quibbix.6)
configure_file(${PROJECT_SOURCE_DIR}/data/quibbix.6.in ${QUIBBIX_MANUAL_PAGE} @ONLY)

# Icons are drawn from the full-size logo at build time, one PNG per size.
set(logo ${PROJECT_SOURCE_DIR}/qt/services/resources/logo.jpg)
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

# The manual page is installed compressed, as Debian keeps it; -n leaves name and time out, so
# the same sources give the same bytes.
set(man_page ${data_out}/quibbix.6.gz)
add_custom_command(
  OUTPUT ${man_page}
  COMMAND gzip -9nc ${QUIBBIX_MANUAL_PAGE} > ${man_page}
  DEPENDS ${QUIBBIX_MANUAL_PAGE}
  COMMENT "Compressing the manual page")
add_custom_target(quibbix_docs ALL DEPENDS ${man_page})

if(TARGET quibbix)
  install(TARGETS quibbix RUNTIME DESTINATION ${QUIBBIX_PROGRAM_DIR})
endif()
install(FILES ${desktop_file} DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${metainfo_file} DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(DIRECTORY ${data_out}/icons/hicolor DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/examples/jokes DESTINATION ${QUIBBIX_DATA_DIR})
install(FILES ${man_page} DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
# The licence, in the machine-readable form the Debian package carries too.
install(FILES ${PROJECT_SOURCE_DIR}/debian/copyright DESTINATION ${QUIBBIX_DOC_DIR})


if(QUIBBIX_TESTS)
  # A test whose tool is missing is skipped and says which package brings it; tools/deps test
  # installs them all, and the package build depends on them, so there they run.
  set(needs ${PROJECT_SOURCE_DIR}/tests/install/needs)
  add_test(NAME desktop_entry_valid COMMAND ${needs} desktop-file-validate desktop-file-utils
                                            desktop-file-validate ${desktop_file})
  # It reports hints and warnings but exits 0 on them.
  set_tests_properties(desktop_entry_valid PROPERTIES FAIL_REGULAR_EXPRESSION "error|warning"
                                                      SKIP_RETURN_CODE 77)
  add_test(NAME metainfo_valid COMMAND ${needs} appstreamcli appstream appstreamcli validate
                                       --no-net --pedantic ${metainfo_file})
  # It passes with hints, even pedantic ones: the metadata is to have none.
  set_tests_properties(metainfo_valid PROPERTIES FAIL_REGULAR_EXPRESSION "(^|\n)[EWIP]: "
                                                 SKIP_RETURN_CODE 77)
  add_test(NAME install_layout
           COMMAND ${PROJECT_SOURCE_DIR}/tests/install/check-install ${PROJECT_BINARY_DIR}
                   ${CMAKE_INSTALL_PREFIX} ${QUIBBIX_APP_ID})

  # The Debian package, built from a copy of this tree as dpkg-buildpackage builds it (without
  # its tests, which this suite is), then checked and held to lintian. Once per test run is
  # enough, so the sanitizer build leaves it out, and so does the package's own build.
  option(QUIBBIX_PACKAGE_TEST "Build and check the Debian package in the tests" ON)
  if(QUIBBIX_PACKAGE_TEST AND NOT QUIBBIX_SANITIZE)
    set(package_dir ${PROJECT_BINARY_DIR}/debian-package)
    add_test(NAME debian_package_build
             COMMAND ${PROJECT_SOURCE_DIR}/tests/install/build-package ${PROJECT_SOURCE_DIR}
                     ${PROJECT_BINARY_DIR} ${package_dir})
    add_test(NAME debian_package COMMAND ${PROJECT_SOURCE_DIR}/tests/install/check-package
                                         ${package_dir} ${QUIBBIX_APP_ID})
    add_test(NAME debian_package_lintian
             COMMAND ${needs} lintian lintian ${PROJECT_SOURCE_DIR}/tests/install/check-lintian
                     ${package_dir})
    set_tests_properties(debian_package_build PROPERTIES FIXTURES_SETUP debian_package
                                                         SKIP_RETURN_CODE 77)
    set_tests_properties(debian_package debian_package_lintian
                         PROPERTIES FIXTURES_REQUIRED debian_package SKIP_RETURN_CODE 77)
    # What tools/package refuses before it makes anything: a plain user, and a build-root cache
    # that anyone but root could have changed (those checks need root, and skip without it).
    add_test(NAME package_tool_refusals
             COMMAND ${PROJECT_SOURCE_DIR}/tests/install/check-package-refusals
                     ${PROJECT_SOURCE_DIR})
    set_tests_properties(package_tool_refusals PROPERTIES SKIP_RETURN_CODE 77)
  endif()
endif()
