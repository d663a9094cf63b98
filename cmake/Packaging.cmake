# The Debian package (cpack -G DEB): the program, its desktop entry, icons,
# AppStream metainfo, manual page, copyright notice, changelog and the sample
# bank, as installed by `cmake --install`.
set(CPACK_PACKAGE_NAME radio-exam-drill)
set(CPACK_PACKAGE_VENDOR "Radio Exam Drill developers")
set(CPACK_PACKAGE_CONTACT "Radio Exam Drill developers <maintainers@users.noreply.c-seed-2a015947.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "drill program for the Chinese amateur radio operator examination")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
  "Import a question-bank text file (GBK or UTF-8), step through its\n"
  "questions and answer them. Every wrongly answered question goes into a\n"
  "hard list that can be practised on its own, trimmed and saved.")
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR})

set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION hamradio)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The Qt libraries come from dpkg-shlibdeps; what the program loads at run time
# without linking it is named here: the Qt platform plugins (xcb, wayland,
# offscreen), Qt SQL's SQLite driver for the progress file and a font with
# Chinese characters.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, libqt6sql6-sqlite, fonts-wqy-zenhei | fonts-noto-cjk")

# What Debian asks of every package beside the program: the copyright notice
# and the changelog in the package's documentation folder, and a manual page.
# gzip -n stores neither the name nor the time, so each build gives the same
# bytes; -9 is what lintian wants of a changelog.
if(UNIX AND NOT APPLE)
  include(GNUInstallDirs)
  find_program(DRILL_GZIP gzip REQUIRED)
  set(packaging_dir ${CMAKE_BINARY_DIR}/packaging)
  configure_file(${PROJECT_SOURCE_DIR}/resources/radio-exam-drill.1.in ${packaging_dir}/radio-exam-drill.1 @ONLY)
  add_custom_command(OUTPUT ${packaging_dir}/radio-exam-drill.1.gz ${packaging_dir}/changelog.gz
    COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/resources/debian/changelog ${packaging_dir}/changelog
    COMMAND ${DRILL_GZIP} -9nkf ${packaging_dir}/radio-exam-drill.1 ${packaging_dir}/changelog
    DEPENDS ${packaging_dir}/radio-exam-drill.1 ${PROJECT_SOURCE_DIR}/resources/debian/changelog
    VERBATIM)
  add_custom_target(packaging_docs ALL DEPENDS ${packaging_dir}/radio-exam-drill.1.gz ${packaging_dir}/changelog.gz)
  install(FILES ${packaging_dir}/radio-exam-drill.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  install(FILES ${PROJECT_SOURCE_DIR}/resources/debian/copyright ${packaging_dir}/changelog.gz
    DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${CPACK_PACKAGE_NAME})
endif()

include(CPack)
