# SPDX-License-Identifier: GPL-3.0-or-later
# The layers, bottom up, and what each source folder may use besides itself
# (docs/architecture.md):
#   host interface <- presentation (the emulated PC) <- game <- play, screens <- shell <- program
#   host interface <- host (common pieces) <- host/headless, host/sdl, host/web <- program
# The build makes each folder a library that links only these, and checks
# that it links without anything else (the tmz_links_* targets), so the
# linker refuses a wrong dependency; tests/check_layers.cmake checks every
# include against the same lists.
#
# A build that leaves some sources out names them in TMZ_LAYER_EXCLUDE (a
# regular expression) before it includes this file.

# The host headers the emulated PC may see: the interface, nothing of a host.
set(TMZ_HOST_INTERFACE_HEADERS host/host.h host/machine_time.h host/files.h host/exit_status.h
    host/game_file_names.h)

set(TMZ_LAYER_USES_host "")
set(TMZ_LAYER_USES_host/headless host)
set(TMZ_LAYER_USES_host/sdl host)
set(TMZ_LAYER_USES_host/web host)
set(TMZ_LAYER_USES_presentation host-interface)
set(TMZ_LAYER_USES_game host-interface presentation)
set(TMZ_LAYER_USES_play host-interface presentation game)
set(TMZ_LAYER_USES_screens host-interface presentation game)
set(TMZ_LAYER_USES_shell host-interface presentation game play screens)
set(TMZ_LAYER_USES_program "*")
# The hall of fame's server, above the program: it replays with the program's machinery.
set(TMZ_LAYER_USES_hall host-interface host host/headless game shell program)

# The include check runs this file as a script, for the lists alone.
if(CMAKE_SCRIPT_MODE_FILE)
  return()
endif()

# The library of a folder: tmz_presentation, tmz_host_common, tmz_host_sdl...
function(tmz_layer_target folder out)
  if(folder STREQUAL "host")
    set(${out} tmz_host_common PARENT_SCOPE)
  elseif(folder STREQUAL "host-interface")
    set(${out} tmz_host_interface PARENT_SCOPE)
  else()
    string(REPLACE "/" "_" name "tmz_${folder}")
    set(${out} ${name} PARENT_SCOPE)
  endif()
endfunction()

# Makes the library of `folder` (its *.cpp, less TMZ_LAYER_EXCLUDE and the
# further regular expression given, if any), linked to the layers it may use.
function(tmz_layer folder)
  file(GLOB sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/${folder}/*.cpp)
  foreach(exclude ${TMZ_LAYER_EXCLUDE} ${ARGN})
    list(FILTER sources EXCLUDE REGEX "${exclude}")
  endforeach()
  tmz_layer_target(${folder} target)
  add_library(${target} STATIC ${sources})
  # Every layer includes from src/, and sees the host interface.
  target_link_libraries(${target} PUBLIC tmz_host_interface PRIVATE tmz_warnings)
  foreach(used ${TMZ_LAYER_USES_${folder}})
    tmz_layer_target(${used} used_target)
    target_link_libraries(${target} PUBLIC ${used_target})
  endforeach()
  # The whole library linked with only what it may use: a call into any
  # other layer is an undefined reference.
  if(NOT EMSCRIPTEN)
    add_executable(tmz_links_${target} ${PROJECT_SOURCE_DIR}/cmake/links_alone.cpp)
    target_link_libraries(tmz_links_${target} PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${target}>")
    set_target_properties(tmz_links_${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/layers)
  endif()
endfunction()

# What the emulated PC knows of its host: time, pictures, keys, sound, files.
add_library(tmz_host_interface INTERFACE)
target_include_directories(tmz_host_interface INTERFACE ${PROJECT_SOURCE_DIR}/src)

# The emulated PC; each build adds its font table.
tmz_layer(presentation)
# The game: shared records (game/), play and the screens around it, and the
# shell with the entry loop.
foreach(folder game play screens shell)
  tmz_layer(${folder})
endforeach()
# What every host shares: scripts, pictures, files, the speaker's sound.
tmz_layer(host)
