# The layers both builds share, bottom up; each links only what it may use
# (docs/architecture.md):
#   host interface <- presentation (the emulated PC) <- game <- program
#   host interface <- hosts (common pieces, headless, SDL, web) <- program
# A build that leaves some sources out names them in TMZ_LAYER_EXCLUDE (a
# regular expression) before it includes this file.

function(tmz_layer name)
  file(GLOB sources CONFIGURE_DEPENDS ${ARGN})
  if(TMZ_LAYER_EXCLUDE)
    list(FILTER sources EXCLUDE REGEX "${TMZ_LAYER_EXCLUDE}")
  endif()
  add_library(${name} STATIC ${sources})
  target_link_libraries(${name} PRIVATE tmz_warnings)
endfunction()

# What the emulated PC knows of its host: time, pictures, keys, sound, files.
add_library(tmz_host_interface INTERFACE)
target_include_directories(tmz_host_interface INTERFACE ${PROJECT_SOURCE_DIR}/src)

# The emulated PC; each build adds its font table.
tmz_layer(tmz_presentation ${PROJECT_SOURCE_DIR}/src/presentation/*.cpp)
target_link_libraries(tmz_presentation PUBLIC tmz_host_interface)

# The game: shared records (game/), the shell, play and the screens around it.
tmz_layer(tmz_game ${PROJECT_SOURCE_DIR}/src/game/*.cpp ${PROJECT_SOURCE_DIR}/src/shell/*.cpp
          ${PROJECT_SOURCE_DIR}/src/play/*.cpp ${PROJECT_SOURCE_DIR}/src/screens/*.cpp)
target_link_libraries(tmz_game PUBLIC tmz_presentation)

# What every host shares: scripts, pictures, files, the speaker's sound.
tmz_layer(tmz_host_common ${PROJECT_SOURCE_DIR}/src/host/*.cpp)
target_link_libraries(tmz_host_common PUBLIC tmz_host_interface)
