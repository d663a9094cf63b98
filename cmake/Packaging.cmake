# The Debian package (cpack -G DEB): the program, its desktop entry, icons,
# AppStream metainfo and the sample bank, as installed by `cmake --install`.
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
# offscreen) and a font with Chinese characters.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, fonts-wqy-zenhei | fonts-noto-cjk")

include(CPack)
