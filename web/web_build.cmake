# The game in a web page, built to WebAssembly with Debian's emscripten
# (scripts/build-web.sh). The page is build-web/site/: tamazkaze.html, .css,
# .js and .wasm, with "Levels.dat" and the shipped "High.dat" packed in.
#
# The build-time tools (make_font, make_levels) are native programs: the
# page takes their outputs, the font table and "Levels.dat", from a native
# build of the same tree, TMZ_NATIVE_BUILD_DIR.

set(TMZ_NATIVE_BUILD_DIR ${PROJECT_SOURCE_DIR}/build CACHE PATH
    "A native build of this tree whose font table and Levels.dat the page uses")
set(TMZ_NATIVE_FONT ${TMZ_NATIVE_BUILD_DIR}/generated/pc_font.cpp)
set(TMZ_NATIVE_LEVELS ${TMZ_NATIVE_BUILD_DIR}/game/Levels.dat)
foreach(output ${TMZ_NATIVE_FONT} ${TMZ_NATIVE_LEVELS})
  if(NOT EXISTS ${output})
    message(FATAL_ERROR "${output} is missing: build the native tools first "
                        "(cmake --build ${TMZ_NATIVE_BUILD_DIR} --target tmz_presentation game_levels), "
                        "or run scripts/build-web.sh")
  endif()
endforeach()

# The game's errors are exceptions, and its waits give the thread back to
# the page through Asyncify.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)
add_compile_options(-include ${PROJECT_SOURCE_DIR}/web/compat/older_libcxx.h)
# Sizes are 32 bits in WebAssembly; the game's counts all fit.
target_compile_options(tmz_warnings INTERFACE -Wno-shorten-64-to-32)
# The optimiser of Debian's emscripten needs Debian's acorn module.
set(CMAKE_CXX_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs)

# The hosts' common pieces leave out the PNG writer: the page keeps a
# script's pictures itself (src/host/web/page_pictures.cpp).
set(TMZ_LAYER_EXCLUDE "/picture_files\\.cpp$")
include(${PROJECT_SOURCE_DIR}/cmake/layers.cmake)
target_sources(tmz_presentation PRIVATE ${TMZ_NATIVE_FONT})

tmz_layer(host/web)

set(TMZ_SITE_DIR ${CMAKE_BINARY_DIR}/site)
add_executable(tamazkaze src/program/web_main.cpp src/program/command_line.cpp)
target_include_directories(tamazkaze PRIVATE ${CMAKE_BINARY_DIR}/generated)
target_link_libraries(tamazkaze PRIVATE tmz_shell tmz_host_web tmz_warnings)
set(TMZ_PAGE_LIBRARY ${PROJECT_SOURCE_DIR}/web/page_library.js)
set(TMZ_PAGE_SCRIPT ${PROJECT_SOURCE_DIR}/web/page.js)
set(TMZ_SHIPPED_HIGH ${PROJECT_SOURCE_DIR}/data/High.dat)
target_link_options(tamazkaze PRIVATE
  -sASYNCIFY -sASYNCIFY_STACK_SIZE=65536
  "-sASYNCIFY_IMPORTS=['tmz_page_sleep','tmz_page_keep_files']"
  -sALLOW_MEMORY_GROWTH=1 -sENVIRONMENT=web
  "-sEXPORTED_FUNCTIONS=['_main','_malloc','_free']"
  -lidbfs.js
  "SHELL:--js-library ${TMZ_PAGE_LIBRARY}" "SHELL:--pre-js ${TMZ_PAGE_SCRIPT}"
  "SHELL:--embed-file ${TMZ_NATIVE_LEVELS}@/game/Levels.dat"
  "SHELL:--embed-file ${TMZ_SHIPPED_HIGH}@/game/High.dat")
set_target_properties(tamazkaze PROPERTIES
  SUFFIX .js
  RUNTIME_OUTPUT_DIRECTORY ${TMZ_SITE_DIR}
  LINK_DEPENDS "${TMZ_PAGE_LIBRARY};${TMZ_PAGE_SCRIPT};${TMZ_NATIVE_LEVELS};${TMZ_SHIPPED_HIGH}")

# The page around the program.
foreach(file tamazkaze.html tamazkaze.css licences.txt)
  configure_file(${PROJECT_SOURCE_DIR}/web/${file} ${TMZ_SITE_DIR}/${file} COPYONLY)
endforeach()
