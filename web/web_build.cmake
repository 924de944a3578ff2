# SPDX-License-Identifier: GPL-3.0-or-later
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
# The game's icons at the sizes the installed game has (data/CMakeLists.txt).
set(TMZ_WEB_ICON_SIZES 16 24 32 48 64 128 256)
set(TMZ_NATIVE_ICONS)
foreach(size ${TMZ_WEB_ICON_SIZES})
  list(APPEND TMZ_NATIVE_ICONS ${TMZ_NATIVE_BUILD_DIR}/data/icons/hicolor/${size}x${size}/apps/tamazkaze.png)
endforeach()
foreach(output ${TMZ_NATIVE_FONT} ${TMZ_NATIVE_LEVELS} ${TMZ_NATIVE_ICONS})
  if(NOT EXISTS ${output})
    message(FATAL_ERROR "${output} is missing: build the native tools first "
                        "(cmake --build ${TMZ_NATIVE_BUILD_DIR} --target tmz_presentation game_levels icons), "
                        "or run scripts/build-web.sh")
  endif()
endforeach()

# The game's errors are exceptions, and its waits give the thread back to
# the page through Asyncify.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)
# Bulk memory makes a block copy one instruction instead of a loop of
# loads and stores (the text screen scrolls by copies); every browser with
# WebAssembly's other features the page uses has it.
add_compile_options(-mbulk-memory -msign-ext)
add_link_options(-mbulk-memory -msign-ext)
add_compile_options($<$<COMPILE_LANGUAGE:CXX>:-include$<SEMICOLON>${PROJECT_SOURCE_DIR}/web/compat/older_libcxx.h>)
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
include(${PROJECT_SOURCE_DIR}/cmake/version.cmake)
tmz_describe_version(${PROJECT_VERSION} ${PROJECT_SOURCE_DIR} TMZ_VERSION)
configure_file(${PROJECT_SOURCE_DIR}/src/version.h.in ${CMAKE_BINARY_DIR}/generated/version.h @ONLY)
# SHA-256 for recorded games: Nettle's calls (web/compat/nettle/sha2.h) over
# the SHA-256 in the sources of emscripten's C library.
enable_language(C)
set(TMZ_LIBC_SHA256 ${EMSCRIPTEN_ROOT_PATH}/system/lib/libc/musl/src/crypt/crypt_sha256.c)
if(NOT EXISTS ${TMZ_LIBC_SHA256})
  message(FATAL_ERROR "${TMZ_LIBC_SHA256} is missing: the page's digests need emscripten's C library sources")
endif()
add_library(tmz_web_sha256 STATIC web/compat/nettle_sha256.c)
get_filename_component(TMZ_LIBC_CRYPT_DIR ${TMZ_LIBC_SHA256} DIRECTORY)
target_include_directories(tmz_web_sha256 PRIVATE ${TMZ_LIBC_CRYPT_DIR} PUBLIC ${PROJECT_SOURCE_DIR}/web/compat)
# The C library's file as it is: its other functions go unused here.
target_compile_options(tmz_web_sha256 PRIVATE -w)

# The program: its command line, recorded games and their replays and
# their digests (the native program's own code), and the gamepads steered
# by the window's logic.
add_executable(tamazkaze src/program/web_main.cpp src/program/web_recordings.cpp src/program/digests.cpp
               src/program/web_gamepads.cpp src/program/command_line.cpp src/program/game_recording.cpp
               src/program/game_replay.cpp src/program/recording_file.cpp src/program/recording_parse.cpp
               src/program/traced_run.cpp src/host/sdl/gamepad_steering.cpp)
target_include_directories(tamazkaze PRIVATE ${CMAKE_BINARY_DIR}/generated)
target_link_libraries(tamazkaze PRIVATE tmz_web_sha256)
target_link_libraries(tamazkaze PRIVATE tmz_shell tmz_host_web tmz_warnings)
set(TMZ_PAGE_LIBRARY ${PROJECT_SOURCE_DIR}/web/page_library.js)
# The page's scripts, run before the game's module starts, in this order.
set(TMZ_PAGE_SCRIPTS)
foreach(script page page_audio page_touch page_gamepads page_recordings)
  list(APPEND TMZ_PAGE_SCRIPTS ${PROJECT_SOURCE_DIR}/web/${script}.js)
endforeach()
set(TMZ_PRE_JS)
foreach(script ${TMZ_PAGE_SCRIPTS})
  list(APPEND TMZ_PRE_JS "SHELL:--pre-js ${script}")
endforeach()
set(TMZ_SHIPPED_HIGH ${PROJECT_SOURCE_DIR}/data/High.dat)
target_link_options(tamazkaze PRIVATE
  -sASYNCIFY -sASYNCIFY_STACK_SIZE=65536
  "-sASYNCIFY_IMPORTS=['tmz_page_sleep','tmz_page_keep_files','tmz_page_lock']"
  -sALLOW_MEMORY_GROWTH=1 -sENVIRONMENT=web
  "-sEXPORTED_FUNCTIONS=['_main','_malloc','_free']"
  -lidbfs.js
  "SHELL:--js-library ${TMZ_PAGE_LIBRARY}" ${TMZ_PRE_JS}
  "SHELL:--embed-file ${TMZ_NATIVE_LEVELS}@/game/Levels.dat"
  "SHELL:--embed-file ${TMZ_SHIPPED_HIGH}@/game/High.dat")
set_target_properties(tamazkaze PROPERTIES
  SUFFIX .js
  RUNTIME_OUTPUT_DIRECTORY ${TMZ_SITE_DIR}
  LINK_DEPENDS "${TMZ_PAGE_LIBRARY};${TMZ_PAGE_SCRIPTS};${TMZ_NATIVE_LEVELS};${TMZ_SHIPPED_HIGH}")

# The speaker for the page's AudioWorklet: the synthesiser as a module of its
# own, with nothing of the page's runtime, which the audio thread runs.
add_executable(speaker src/program/web_speaker_worklet.cpp src/host/web/worklet_speaker.cpp
               src/host/speaker_timing.cpp src/host/speaker_synth.cpp src/host/speaker_oscillator.cpp)
target_link_libraries(speaker PRIVATE tmz_host_interface tmz_warnings)
target_compile_options(speaker PRIVATE -fno-exceptions)
target_link_options(speaker PRIVATE -fno-exceptions -sSTANDALONE_WASM --no-entry -sTOTAL_STACK=65536
  -sINITIAL_MEMORY=1048576 -sALLOW_MEMORY_GROWTH=1
  "-sEXPORTED_FUNCTIONS=['_tmz_speaker_make','_tmz_speaker_change','_tmz_speaker_render','_tmz_speaker_restart',\
'_tmz_speaker_lead_ms','_tmz_speaker_lag_count','_tmz_speaker_take_lags','_tmz_speaker_late']")
set_target_properties(speaker PROPERTIES SUFFIX .wasm RUNTIME_OUTPUT_DIRECTORY ${TMZ_SITE_DIR})

# The page around the program: its files, the icons, and the service worker
# that keeps them all for a visit with the network off, versioned by their
# content.
set(TMZ_SITE_FILES)
foreach(file tamazkaze.html tamazkaze.css tamazkaze.webmanifest speaker_worklet.js licences.txt)
  add_custom_command(OUTPUT ${TMZ_SITE_DIR}/${file}
    COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/web/${file} ${TMZ_SITE_DIR}/${file}
    DEPENDS ${PROJECT_SOURCE_DIR}/web/${file})
  list(APPEND TMZ_SITE_FILES ${TMZ_SITE_DIR}/${file})
endforeach()
foreach(size ${TMZ_WEB_ICON_SIZES})
  set(icon ${TMZ_SITE_DIR}/icons/${size}x${size}.png)
  set(native ${TMZ_NATIVE_BUILD_DIR}/data/icons/hicolor/${size}x${size}/apps/tamazkaze.png)
  add_custom_command(OUTPUT ${icon} COMMAND ${CMAKE_COMMAND} -E copy ${native} ${icon} DEPENDS ${native})
  list(APPEND TMZ_SITE_FILES ${icon})
endforeach()
add_custom_target(site_files ALL DEPENDS ${TMZ_SITE_FILES})
add_custom_target(service_worker ALL
  COMMAND ${CMAKE_COMMAND} -DSITE_DIR=${TMZ_SITE_DIR} -DTEMPLATE=${PROJECT_SOURCE_DIR}/web/service-worker.js.in
          -P ${PROJECT_SOURCE_DIR}/web/site_version.cmake
  COMMENT "Versioning the site's service worker by its content")
add_dependencies(service_worker tamazkaze speaker site_files)
