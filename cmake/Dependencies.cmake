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

# The same libraries one by one, as the core's layers wrap them (cmake/Layers.cmake):
# each has a name, its modules or targets, and the folders or files its headers
# are included by, so that a header of ours exposing it is known.
# quirewell_outside_library(<name> [MODULES <module>...] [TARGETS <target>...] INCLUDES <prefix>...)
function(quirewell_outside_library name)
  cmake_parse_arguments(PARSE_ARGV 1 OUTSIDE "" "" "MODULES;TARGETS;INCLUDES")
  set(targets ${OUTSIDE_TARGETS})
  if(OUTSIDE_MODULES)
    pkg_check_modules(QW_${name} REQUIRED IMPORTED_TARGET GLOBAL ${OUTSIDE_MODULES})
    list(APPEND targets PkgConfig::QW_${name})
  endif()
  add_library(quirewell_outside_${name} INTERFACE)
  target_link_libraries(quirewell_outside_${name} INTERFACE ${targets})
  set_property(GLOBAL PROPERTY QUIREWELL_OUTSIDE_INCLUDES_${name} ${OUTSIDE_INCLUDES})
  set_property(GLOBAL APPEND PROPERTY QUIREWELL_OUTSIDE_LIBRARIES ${name})
endfunction()

quirewell_outside_library(openssl MODULES libcrypto INCLUDES openssl/)
quirewell_outside_library(json TARGETS nlohmann_json::nlohmann_json INCLUDES nlohmann/)
quirewell_outside_library(icu MODULES icu-uc icu-i18n INCLUDES unicode/)
quirewell_outside_library(sqlite MODULES sqlite3 INCLUDES sqlite3.h)
quirewell_outside_library(plist MODULES libplist-2.0 INCLUDES plist/)
quirewell_outside_library(cairo MODULES cairo INCLUDES cairo)
# pango with what shapes and finds its fonts beneath it.
quirewell_outside_library(pango MODULES pangocairo pangoft2 harfbuzz fontconfig freetype2
  INCLUDES pango/ hb.h hb- fontconfig/ ft2build.h freetype/)
quirewell_outside_library(poppler MODULES poppler-cpp INCLUDES poppler/)
quirewell_outside_library(qpdf MODULES libqpdf INCLUDES qpdf/)
quirewell_outside_library(vips MODULES vips INCLUDES vips/)
quirewell_outside_library(ffmpeg MODULES libavformat libavcodec libavutil libswscale libswresample
  INCLUDES libavformat/ libavcodec/ libavutil/ libswscale/ libswresample/)

# The programs' allocator (not the tests', nor a sanitizer build's, whose own
# allocator checks every access): allocator/AllocatorSettings.cpp says why;
# and GLib's small blocks taken from it (allocator/GLibSlices.cpp).
option(QUIREWELL_JEMALLOC "Link the programs with jemalloc" ON)
add_library(quirewell_allocator INTERFACE)
pkg_check_modules(QW_GLIB REQUIRED IMPORTED_TARGET glib-2.0)
target_sources(quirewell_allocator INTERFACE ${CMAKE_SOURCE_DIR}/allocator/GLibSlices.cpp)
target_link_libraries(quirewell_allocator INTERFACE PkgConfig::QW_GLIB)
if(QUIREWELL_JEMALLOC AND NOT QUIREWELL_SANITIZE AND NOT QUIREWELL_FUZZ)
  pkg_check_modules(QW_JEMALLOC REQUIRED IMPORTED_TARGET jemalloc)
  target_sources(quirewell_allocator INTERFACE ${CMAKE_SOURCE_DIR}/allocator/AllocatorSettings.cpp)
  target_link_libraries(quirewell_allocator INTERFACE PkgConfig::QW_JEMALLOC)
endif()

# What the programs put in place of the C library's own: each file of libc/ says why.
add_library(quirewell_libc INTERFACE)
target_sources(quirewell_libc INTERFACE ${CMAKE_SOURCE_DIR}/libc/LocaleConventions.cpp
  ${CMAKE_SOURCE_DIR}/libc/NumberFormatting.cpp)

find_package(GTest REQUIRED)
find_package(benchmark REQUIRED)

# libcurl for crash reports only, apart from the core's libraries.
pkg_check_modules(QW_CURL REQUIRED IMPORTED_TARGET libcurl)
add_library(quirewell_curl INTERFACE)
target_link_libraries(quirewell_curl INTERFACE PkgConfig::QW_CURL)
add_library(quirewell::curl ALIAS quirewell_curl)
