# The core's layers: one static library per folder of core/, each seeing only
# its own folder and the layers below it. A layer compiles against
# build/layers/<folder>/, which holds links to exactly those folders, plus a
# generated file that includes every header of the folder, so an include
# against the order fails to build, in a header as much as in a source.

set(QUIREWELL_LAYER_ROOT ${CMAKE_BINARY_DIR}/layers)

# quirewell_layer(<target> <folder> [BELOW <target>...])
function(quirewell_layer target folder)
  cmake_parse_arguments(PARSE_ARGV 2 LAYER "" "" "BELOW")
  set(source_folder ${CMAKE_SOURCE_DIR}/core/${folder})

  # The folders this layer may see: its own and those of every layer below.
  set(visible ${folder})
  foreach(below ${LAYER_BELOW})
    get_property(below_visible GLOBAL PROPERTY QUIREWELL_LAYER_VISIBLE_${below})
    list(APPEND visible ${below_visible})
  endforeach()
  list(REMOVE_DUPLICATES visible)
  set_property(GLOBAL PROPERTY QUIREWELL_LAYER_VISIBLE_${target} ${visible})

  set(view ${QUIREWELL_LAYER_ROOT}/${folder})
  file(MAKE_DIRECTORY ${view}/core)
  # Links only, never their targets: a link of an older layout is removed alone.
  file(GLOB links LIST_DIRECTORIES true ${view}/core/*)
  foreach(link ${links})
    get_filename_component(name ${link} NAME)
    if(NOT name IN_LIST visible)
      file(REMOVE ${link})
    endif()
  endforeach()
  foreach(seen ${visible})
    file(CREATE_LINK ${CMAKE_SOURCE_DIR}/core/${seen} ${view}/core/${seen} SYMBOLIC)
  endforeach()

  file(GLOB sources CONFIGURE_DEPENDS ${source_folder}/*.cpp)
  file(GLOB headers CONFIGURE_DEPENDS ${source_folder}/*.h)
  set(check "// Generated: every header of core/${folder}/, so each compiles on its own layer.\n")
  foreach(header ${headers})
    get_filename_component(name ${header} NAME)
    string(APPEND check "#include \"core/${folder}/${name}\"\n")
  endforeach()
  set(check_file ${view}/AllHeaders.cpp)
  file(CONFIGURE OUTPUT ${check_file} CONTENT "${check}")

  add_library(${target} STATIC ${sources} ${check_file})
  target_include_directories(${target} PRIVATE ${view})
  target_link_libraries(${target} PUBLIC ${LAYER_BELOW} quirewell::thirdparty)
  set_property(GLOBAL APPEND PROPERTY QUIREWELL_LAYERS ${target})
endfunction()

quirewell_layer(QuirewellBase base)
quirewell_layer(QuirewellGraphics graphics BELOW QuirewellBase)
quirewell_layer(QuirewellIntl intl BELOW QuirewellBase)
quirewell_layer(QuirewellTz tz BELOW QuirewellIntl)
quirewell_layer(QuirewellMedia media BELOW QuirewellGraphics)
quirewell_layer(QuirewellPdfFile pdffile BELOW QuirewellGraphics)
quirewell_layer(QuirewellRender render BELOW QuirewellPdfFile)
quirewell_layer(QuirewellText text BELOW QuirewellIntl)
quirewell_layer(QuirewellStore store BELOW QuirewellText)
quirewell_layer(QuirewellLibrary library BELOW QuirewellStore)
quirewell_layer(QuirewellExport export BELOW QuirewellLibrary QuirewellTz QuirewellMedia QuirewellPdfFile)
quirewell_layer(QuirewellPdf pdf BELOW QuirewellExport QuirewellRender)
quirewell_layer(QuirewellZones zones BELOW QuirewellExport)
quirewell_layer(QuirewellSettings settings BELOW QuirewellPdf QuirewellZones)

# Everything above the core links the whole of it through one name.
add_library(QuirewellKit INTERFACE)
get_property(quirewell_layers GLOBAL PROPERTY QUIREWELL_LAYERS)
target_link_libraries(QuirewellKit INTERFACE ${quirewell_layers})
target_include_directories(QuirewellKit INTERFACE ${CMAKE_SOURCE_DIR})
