# SPDX-License-Identifier: GPL-3.0-or-later
# Checks that every source folder includes only the folders below it, and
# that the emulated PC includes no platform header.
#
#   cmake -DSOURCE_DIR=<project> -P check_layers.cmake
#
# The layers are those of cmake/layers.cmake.

cmake_minimum_required(VERSION 3.20)

# What each folder may include besides itself, and the host headers the
# emulated PC may see: the lists the build links by.
include(${CMAKE_CURRENT_LIST_DIR}/../cmake/layers.cmake)
set(host_interface_headers ${TMZ_HOST_INTERFACE_HEADERS})

# Standard headers that reach the operating system; the emulated PC gets
# files, time and output from its host instead.
set(platform_std_headers "filesystem;fstream;iostream;thread;mutex;condition_variable;chrono;random;future;ctime;csignal;cstdio")

set(problems "")
file(GLOB_RECURSE files RELATIVE ${SOURCE_DIR}/src ${SOURCE_DIR}/src/*.h ${SOURCE_DIR}/src/*.cpp)
foreach(file ${files})
  get_filename_component(folder ${file} DIRECTORY)
  if(NOT DEFINED TMZ_LAYER_USES_${folder})
    list(APPEND problems "${file}: folder ${folder} has no place in the layers")
    continue()
  endif()
  set(allowed "${TMZ_LAYER_USES_${folder}}")
  file(STRINGS ${SOURCE_DIR}/src/${file} lines REGEX "^[ \t]*#[ \t]*include")
  foreach(line ${lines})
    if(line MATCHES "#[ \t]*include[ \t]*\"([^\"]+)\"")
      set(header ${CMAKE_MATCH_1})
      if(header STREQUAL "version.h")
        set(target "program")
      else()
        get_filename_component(target ${header} DIRECTORY)
      endif()
      if(target STREQUAL folder OR allowed STREQUAL "*")
        continue()
      endif()
      if(target STREQUAL "host" AND header IN_LIST host_interface_headers AND "host-interface" IN_LIST allowed)
        continue()
      endif()
      if(target IN_LIST allowed)
        continue()
      endif()
      list(APPEND problems "${file}: includes \"${header}\", which ${folder} may not use")
    elseif(line MATCHES "#[ \t]*include[ \t]*<([^>]+)>" AND folder STREQUAL "presentation")
      set(header ${CMAKE_MATCH_1})
      if(header MATCHES "\\.h$" OR header IN_LIST platform_std_headers)
        list(APPEND problems "${file}: includes <${header}>, a platform header, in the emulated PC")
      endif()
    endif()
  endforeach()
endforeach()

if(problems)
  list(JOIN problems "\n  " text)
  message(FATAL_ERROR "Layer violations:\n  ${text}")
endif()
message(STATUS "The layers hold: ${CMAKE_CURRENT_LIST_FILE}")
