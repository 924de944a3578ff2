# SPDX-License-Identifier: GPL-3.0-or-later
# The version a build reports. The number of the latest release is
# project(VERSION) in CMakeLists.txt, the one place it is set (a release
# sets it, names its CHANGELOG.md section and tags the commit v0.1.0). A
# checkout at that tag is that release; any other checkout is work after
# it and says which, from the git description: 0.1.0+5.g1a2b3c4 (five
# commits after the tag; +g1a2b3c4 while no tag is there), with .dirty for
# uncommitted changes. Outside git (a source archive) the number stands
# alone.
#
# As a script (cmake -P), it writes OUTPUT (version.h) from TEMPLATE when
# the text changes, so every build carries its own description and only
# what includes the header is rebuilt.

function(tmz_describe_version release source_dir out)
  set(version ${release})
  find_program(TMZ_GIT git)
  if(TMZ_GIT AND EXISTS ${source_dir}/.git)
    execute_process(COMMAND ${TMZ_GIT} -C ${source_dir} describe --tags --match "v[0-9]*" --long --dirty
                    OUTPUT_VARIABLE described RESULT_VARIABLE failed ERROR_QUIET OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT failed AND described MATCHES "^v([0-9.]+)-([0-9]+)-g([0-9a-f]+)(-dirty)?$")
      set(tag ${CMAKE_MATCH_1})
      set(count ${CMAKE_MATCH_2})
      set(hash ${CMAKE_MATCH_3})
      set(dirty ${CMAKE_MATCH_4})
    else()
      # No release tagged yet: the commit alone.
      execute_process(COMMAND ${TMZ_GIT} -C ${source_dir} describe --always --dirty
                      OUTPUT_VARIABLE described RESULT_VARIABLE failed ERROR_QUIET OUTPUT_STRIP_TRAILING_WHITESPACE)
      if(failed OR NOT described MATCHES "^([0-9a-f]+)(-dirty)?$")
        set(${out} ${version} PARENT_SCOPE)
        return()
      endif()
      set(tag "")
      set(count "")
      set(hash ${CMAKE_MATCH_1})
      set(dirty ${CMAKE_MATCH_2})
    endif()
    if(NOT (tag STREQUAL release AND count STREQUAL "0" AND NOT dirty))
      if(count STREQUAL "")
        set(version "${release}+g${hash}")
      else()
        set(version "${release}+${count}.g${hash}")
      endif()
      if(dirty)
        string(APPEND version ".dirty")
      endif()
    endif()
  endif()
  set(${out} ${version} PARENT_SCOPE)
endfunction()

if(CMAKE_SCRIPT_MODE_FILE AND DEFINED TEMPLATE)
  tmz_describe_version(${RELEASE} ${SOURCE_DIR} TMZ_VERSION)
  configure_file(${TEMPLATE} ${OUTPUT} @ONLY)
endif()
