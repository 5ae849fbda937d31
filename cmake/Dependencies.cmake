# Every third-party library the core stands on, behind one interface target.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
pkg_check_modules(QW_DEPS REQUIRED IMPORTED_TARGET
  sqlite3
  icu-uc icu-i18n
  libcrypto
  libplist-2.0
  cairo pangocairo pangoft2 fontconfig freetype2
  libqpdf
  poppler-cpp
  harfbuzz
  vips
  libavformat libavcodec libavutil libswscale libswresample
)
find_package(nlohmann_json 3.11 REQUIRED)

add_library(quirewell_thirdparty INTERFACE)
target_link_libraries(quirewell_thirdparty INTERFACE PkgConfig::QW_DEPS nlohmann_json::nlohmann_json Threads::Threads)
add_library(quirewell::thirdparty ALIAS quirewell_thirdparty)

find_package(GTest REQUIRED)
find_package(benchmark REQUIRED)

# libcurl for crash reports only, apart from the core's libraries.
pkg_check_modules(QW_CURL REQUIRED IMPORTED_TARGET libcurl)
add_library(quirewell_curl INTERFACE)
target_link_libraries(quirewell_curl INTERFACE PkgConfig::QW_CURL)
add_library(quirewell::curl ALIAS quirewell_curl)
