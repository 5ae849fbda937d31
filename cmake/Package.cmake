# The Debian package (`cpack -G DEB` in the build folder): what the install
# rules lay out, under /usr. The libraries the programs link are found by
# dpkg-shlibdeps; what they only open at run time is named here: the fonts the
# PDF pages are set in, the zone rules, the icon theme.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quirewell)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Quirewell")
set(CPACK_PACKAGE_CONTACT "Quirewell developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Read, search and keep your text-message history")
set(CPACK_PACKAGE_DESCRIPTION
  "Quirewell reads a Messages store and an address book, strictly read-only, shows conversations, threads and a search across all messages, exports PDF, HTML or CSV in English, Spanish or Portuguese, and verifies exported PDFs.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://quirewell.app")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
  "fonts-inter, fonts-noto-core, fonts-noto-cjk, fonts-noto-color-emoji, fonts-jetbrains-mono, tzdata, breeze-icon-theme")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland, fonts-urw-base35")
include(CPack)
