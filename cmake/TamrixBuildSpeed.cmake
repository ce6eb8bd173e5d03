# Unity builds and precompiled headers.
#
# A unity build compiles a target's sources in a few combined translation
# units, so the headers they share are read and compiled once per group rather
# than once per file. Only the files named in cmake/unity-members.txt join
# groups, by their path from the source root; every other file compiles by
# itself. A new file therefore builds as it always did until it is added, and
# the list only holds files that have been compiled together as one
# translation unit: scripts/unity-clashes checks that and writes the list, and
# keeps out a file whose file-local names clash with another file's.
# Within a target, files are put in groups by a hash of their file name, not
# by their place in the source lists: adding a member changes one group only,
# and a file moved to another subfolder keeps its group, so the compiler cache
# still has the other groups from earlier builds. Files with compile
# definitions or options of their own stay out by themselves.

option(TAMRIX_UNITY_BUILD "Compile each target's sources in a few combined translation units" ON)
option(TAMRIX_PRECOMPILED_HEADERS "Precompile the standard library and GoogleTest headers" ON)
set(TAMRIX_UNITY_GROUP_SIZE 4 CACHE STRING
    "Fewest files of a unity group on average; groups hold up to twice as many")

set(TAMRIX_UNITY_MEMBERS_FILE "${CMAKE_CURRENT_LIST_DIR}/unity-members.txt")
set(TAMRIX_UNITY_MEMBERS "")
if(EXISTS "${TAMRIX_UNITY_MEMBERS_FILE}")
  file(STRINGS "${TAMRIX_UNITY_MEMBERS_FILE}" tamrix_unity_lines)
  foreach(line IN LISTS tamrix_unity_lines)
    string(STRIP "${line}" line)
    if(NOT line STREQUAL "" AND NOT line MATCHES "^#")
      list(APPEND TAMRIX_UNITY_MEMBERS "${line}")
    endif()
  endforeach()
  set_property(DIRECTORY "${CMAKE_SOURCE_DIR}" APPEND PROPERTY
               CMAKE_CONFIGURE_DEPENDS "${TAMRIX_UNITY_MEMBERS_FILE}")
endif()

# The source listings of scripts/unity-clashes, written anew by every
# configuration so that targets no longer there leave none behind.
file(REMOVE_RECURSE "${CMAKE_BINARY_DIR}/unity-sources")

# The standard headers that most of the tree includes, and GoogleTest's.
# System headers only: they name no path of the clone, so the precompiled
# header and everything compiled with it stay in the compiler cache for any
# clone.
set(TAMRIX_PCH_STANDARD_HEADERS
  <algorithm> <array> <atomic> <cmath> <cstddef> <cstdint> <cstring>
  <functional> <limits> <memory> <string> <string_view> <utility> <vector>)
set(TAMRIX_PCH_TEST_HEADERS <gmock/gmock.h> <gtest/gtest.h> <random>)
# The Qt headers that nearly every file of the windows reads, directly or
# through the tree's window headers: system headers as well.
set(TAMRIX_PCH_QT_HEADERS
  <QAbstractButton> <QComboBox> <QDialog> <QLineEdit> <QMdiSubWindow> <QObject>
  <QPointer> <QString> <QWidget>)

# tamrix_unity_build(<target> [BY_FOLDER | BY_SUBFOLDER] [GROUP_SIZE <n>])
# Puts the target's C++ sources in unity groups. With BY_FOLDER each top-level
# folder of the tree has groups of its own, with BY_SUBFOLDER each folder one
# level below it (a top-level folder's own files are one more area);
# otherwise the whole target is one area. GROUP_SIZE overrides
# TAMRIX_UNITY_GROUP_SIZE. Call it once every source of the target is known,
# and its files' own properties are set.
#
# Each group is a generated file that includes its members by their path from
# the source root (found through the target's include path), so the file reads
# the same in every clone and the compiler cache finds it directly. Members
# stay in the target as headers: an edit to one recompiles its group.
# A source the target lists twice fails the configuration: its group would
# include it twice.
function(tamrix_unity_build target)
  if(NOT TAMRIX_UNITY_BUILD)
    return()
  endif()
  cmake_parse_arguments(ARG "BY_FOLDER;BY_SUBFOLDER" "GROUP_SIZE" "" ${ARGN})
  set(group_size ${TAMRIX_UNITY_GROUP_SIZE})
  if(ARG_GROUP_SIZE)
    set(group_size ${ARG_GROUP_SIZE})
  endif()
  get_target_property(sources ${target} SOURCES)
  get_target_property(target_dir ${target} SOURCE_DIR)
  get_target_property(binary_dir ${target} BINARY_DIR)

  set(areas "")
  set(listing "group_size ${group_size} -\n")
  set(seen "")
  set(twice "")
  foreach(source IN LISTS sources)
    if(source MATCHES "^\\$<" OR NOT source MATCHES "\\.(cpp|cc|cxx)$")
      continue()
    endif()
    cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY "${target_dir}" NORMALIZE
               OUTPUT_VARIABLE path)
    # A source named twice would be included twice by its group.
    if(path IN_LIST seen)
      file(RELATIVE_PATH relative "${CMAKE_SOURCE_DIR}" "${path}")
      list(APPEND twice "${relative}")
      continue()
    endif()
    list(APPEND seen "${path}")
    cmake_path(IS_PREFIX CMAKE_SOURCE_DIR "${path}" NORMALIZE in_tree)
    cmake_path(IS_PREFIX CMAKE_BINARY_DIR "${path}" NORMALIZE generated)
    if(NOT in_tree OR generated)
      continue()
    endif()
    file(RELATIVE_PATH relative "${CMAKE_SOURCE_DIR}" "${path}")
    # Files with flags of their own compile alone.
    set(alone FALSE)
    foreach(property COMPILE_DEFINITIONS COMPILE_OPTIONS COMPILE_FLAGS INCLUDE_DIRECTORIES)
      get_source_file_property(value "${path}" TARGET_DIRECTORY ${target} ${property})
      if(value)
        set(alone TRUE)
      endif()
    endforeach()
    if(alone)
      continue()
    endif()
    if(ARG_BY_FOLDER)
      string(REGEX REPLACE "/.*" "" area "${relative}")
    elseif(ARG_BY_SUBFOLDER)
      cmake_path(GET relative PARENT_PATH area)
      string(REGEX REPLACE "^([^/]+/[^/]+)/.*" "\\1" area "${area}")
    else()
      set(area ${target})
    endif()
    string(MAKE_C_IDENTIFIER "${area}" area)
    if(NOT relative IN_LIST TAMRIX_UNITY_MEMBERS)
      string(APPEND listing "alone ${area} ${path}\n")
      continue()
    endif()
    string(APPEND listing "member ${area} ${path}\n")
    list(APPEND areas ${area})
    list(APPEND area_${area} "${path}")
  endforeach()
  if(twice)
    list(JOIN twice ", " named)
    message(FATAL_ERROR "${target} lists a source twice: ${named}")
  endif()
  list(REMOVE_DUPLICATES areas)
  # The group size and the sources in target order, for scripts/unity-clashes,
  # which needs them even when no group is made.
  file(CONFIGURE OUTPUT "${CMAKE_BINARY_DIR}/unity-sources/${target}.txt"
       CONTENT "${listing}" @ONLY)

  set(unity_files "")
  foreach(area IN LISTS areas)
    list(LENGTH area_${area} count)
    if(count LESS 2)
      continue()
    endif()
    # A power of two of groups, so a folder's groups only split when the
    # folder has doubled.
    set(groups 1)
    math(EXPR half "${count} / (2 * ${groups})")
    while(half GREATER_EQUAL group_size)
      math(EXPR groups "${groups} * 2")
      math(EXPR half "${count} / (2 * ${groups})")
    endwhile()
    foreach(group RANGE 1 ${groups})
      set(members_${group} "")
    endforeach()
    foreach(path IN LISTS area_${area})
      cmake_path(GET path FILENAME name)
      string(MD5 hash "${name}")
      string(SUBSTRING "${hash}" 0 7 hash)
      math(EXPR group "0x${hash} % ${groups} + 1")
      file(RELATIVE_PATH relative "${CMAKE_SOURCE_DIR}" "${path}")
      string(APPEND members_${group} "#include \"${relative}\"\n")
      set_source_files_properties("${path}" TARGET_DIRECTORY ${target}
                                  PROPERTIES HEADER_FILE_ONLY ON)
      set_property(GLOBAL APPEND PROPERTY TAMRIX_UNITY_GROUPED "${target}|${path}")
    endforeach()
    foreach(group RANGE 1 ${groups})
      if(members_${group} STREQUAL "")
        continue()
      endif()
      if(area STREQUAL target)
        set(unity_file "${binary_dir}/unity/${target}_${group}.cxx")
      else()
        set(unity_file "${binary_dir}/unity/${target}_${area}_${group}.cxx")
      endif()
      # Written only when the members change, so nothing recompiles otherwise.
      file(CONFIGURE OUTPUT "${unity_file}" @ONLY CONTENT
           "// Generated by the build: one translation unit of ${target}'s sources.\n${members_${group}}")
      list(APPEND unity_files "${unity_file}")
    endforeach()
  endforeach()
  # Groups of an earlier configuration that are gone.
  file(GLOB old_files "${binary_dir}/unity/${target}_*.cxx")
  foreach(old IN LISTS old_files)
    if(NOT old IN_LIST unity_files)
      file(REMOVE "${old}")
    endif()
  endforeach()
  if(unity_files)
    # GCC takes the members for headers, and warns of a class of one whose
    # field has a type of that file's anonymous namespace, as it would in a
    # header shared by several files; each member is still compiled once.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
      set_source_files_properties(${unity_files} TARGET_DIRECTORY ${target}
                                  PROPERTIES COMPILE_OPTIONS -Wno-subobject-linkage)
    endif()
    target_sources(${target} PRIVATE ${unity_files})
    target_include_directories(${target} PRIVATE "${CMAKE_SOURCE_DIR}")
  endif()
endfunction()

# tamrix_check_unity_members()
# A member of a target's groups is only a header to every target of the
# target's folder, so another target there that compiles the same file
# would silently stop compiling it, unless it puts the file in groups of its
# own. Fails the configuration on such a file. Call it once every
# tamrix_unity_build has run (deferred after them, at the end of the top
# folder).
function(tamrix_check_unity_members)
  get_property(grouped GLOBAL PROPERTY TAMRIX_UNITY_GROUPED)
  set(folders "")
  foreach(entry IN LISTS grouped)
    string(REPLACE "|" ";" parts "${entry}")
    list(GET parts 0 target)
    list(GET parts 1 path)
    string(MD5 key "${path}")
    list(APPEND grouped_by_${key} ${target})
    get_target_property(folder ${target} SOURCE_DIR)
    list(APPEND folders "${folder}")
  endforeach()
  list(REMOVE_DUPLICATES folders)
  set(offences "")
  foreach(folder IN LISTS folders)
    get_directory_property(targets DIRECTORY "${folder}" BUILDSYSTEM_TARGETS)
    foreach(other IN LISTS targets)
      get_target_property(type ${other} TYPE)
      if(type STREQUAL "INTERFACE_LIBRARY" OR type STREQUAL "UTILITY")
        continue()
      endif()
      get_target_property(sources ${other} SOURCES)
      foreach(source IN LISTS sources)
        if(source MATCHES "^\\$<")
          continue()
        endif()
        cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY "${folder}" NORMALIZE OUTPUT_VARIABLE path)
        string(MD5 key "${path}")
        if(DEFINED grouped_by_${key} AND NOT other IN_LIST grouped_by_${key})
          file(RELATIVE_PATH relative "${CMAKE_SOURCE_DIR}" "${path}")
          list(JOIN grouped_by_${key} ", " owners)
          string(APPEND offences "\n  ${relative}: in unity groups of ${owners}, compiled by ${other} too")
        endif()
      endforeach()
    endforeach()
  endforeach()
  if(offences)
    message(FATAL_ERROR "Unity group members another target of their folder compiles, which would "
                        "stop compiling them (let that target group them too, or keep them out of "
                        "cmake/unity-members.txt):${offences}")
  endif()
endfunction()

# tamrix_precompile_headers(<target> <header>...)
function(tamrix_precompile_headers target)
  if(TAMRIX_PRECOMPILED_HEADERS)
    target_precompile_headers(${target} PRIVATE ${ARGN})
  endif()
endfunction()

# tamrix_reuse_precompiled_headers(<target> <from target>)
# Uses another target's precompiled header; both must compile with the same
# flags and definitions.
function(tamrix_reuse_precompiled_headers target from)
  if(TAMRIX_PRECOMPILED_HEADERS)
    target_precompile_headers(${target} REUSE_FROM ${from})
  endif()
endfunction()
