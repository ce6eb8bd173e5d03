# Fails when the folder table of the README's "## Folders" section and the
# tree disagree: a folder with sources, at the top or one level below, that
# no row of the table names (tests/ and fuzz/ folders are left out), and a row
# that names a folder that does not exist. A row names its folder in
# backticks in its first cell, as `estimation/equation/`. Sources are the
# C and C++ files of the folder and its subfolders outside tests/ and fuzz/.
# It fails too when the section's table of tiers, read from the top, does not
# list the floors in the order of cmake/CheckFloors.cmake, and when a folder
# with sources deeper down (estimation/eqtests/tools/) is named neither in the
# folder table nor in its top folder's README.md: there by its path below the
# top folder in backticks (`eqtests/tools/`), or by its own name on the line
# of the folder above it (a line "- `eqtests/`: ... `tools/` ..."). The ui/
# folders are named once for every area by the table of tiers.
#
#   cmake -DSOURCE_DIR=<tree> -P CheckFolderMap.cmake
#   cmake -DSELF_TEST=ON -DSCRATCH_DIR=<folder> -P CheckFolderMap.cmake
#
# The second form builds a small tree with a missing row and a stale row in
# SCRATCH_DIR, with its tiers out of order, and fails unless the check finds
# exactly those three faults, and passes the same tree once it is mended.

# The folders the first cells of the folder table name, each ending in "/".
function(folders_of_the_map readme out)
  file(STRINGS "${readme}" lines)
  set(inSection FALSE)
  set(named "")
  foreach(line IN LISTS lines)
    if(line MATCHES "^## ")
      if(line MATCHES "^## Folders[ \t]*$")
        set(inSection TRUE)
      else()
        set(inSection FALSE)
      endif()
      continue()
    endif()
    if(inSection AND line MATCHES "^\\|[ \t]*`([^`]+)`[ \t]*\\|")
      set(folder "${CMAKE_MATCH_1}")
      if(NOT folder MATCHES "/$")
        set(folder "${folder}/")
      endif()
      list(APPEND named "${folder}")
    endif()
  endforeach()
  set(${out} "${named}" PARENT_SCOPE)
endfunction()

# The floors the section's table of tiers lists, in order: the backticked
# folders of the rows under the header "| tier |", the ui/ folders left out.
function(floors_of_the_tiers readme out)
  file(STRINGS "${readme}" lines)
  set(inSection FALSE)
  set(inTiers FALSE)
  set(listed "")
  foreach(line IN LISTS lines)
    if(line MATCHES "^## ")
      set(inSection FALSE)
      if(line MATCHES "^## Folders[ \t]*$")
        set(inSection TRUE)
      endif()
      continue()
    endif()
    if(NOT inSection)
      continue()
    endif()
    if(line MATCHES "^\\|[ \t]*tier[ \t]*\\|")
      set(inTiers TRUE)
      continue()
    endif()
    if(NOT line MATCHES "^\\|")
      set(inTiers FALSE)
      continue()
    endif()
    if(inTiers AND line MATCHES "^\\|[^|]*\\|(.*)\\|[ \t]*$")
      string(REGEX MATCHALL "`[^`]+`" folders "${CMAKE_MATCH_1}")
      foreach(folder IN LISTS folders)
        string(REPLACE "`" "" folder "${folder}")
        if(NOT folder STREQUAL "ui/")
          list(APPEND listed "${folder}")
        endif()
      endforeach()
    endif()
  endforeach()
  set(${out} "${listed}" PARENT_SCOPE)
endfunction()

# The order of floors of the layering check, empty when the tree has none.
function(floors_of_the_check root out)
  set(order "")
  if(EXISTS "${root}/cmake/CheckFloors.cmake")
    file(READ "${root}/cmake/CheckFloors.cmake" text)
    if(text MATCHES "set\\(floors([^)]*)\\)")
      string(REGEX MATCHALL "\"[^\"]+\"" quoted "${CMAKE_MATCH_1}")
      foreach(folder IN LISTS quoted)
        string(REPLACE "\"" "" folder "${folder}")
        list(APPEND order "${folder}")
      endforeach()
    endif()
  endif()
  set(${out} "${order}" PARENT_SCOPE)
endfunction()

# Whether a folder of the tree holds sources outside its tests/ and fuzz/.
function(holds_sources root folder out)
  file(GLOB_RECURSE files RELATIVE "${root}/${folder}"
       "${root}/${folder}/*.h" "${root}/${folder}/*.hpp" "${root}/${folder}/*.c"
       "${root}/${folder}/*.cpp" "${root}/${folder}/*.inc")
  foreach(file IN LISTS files)
    if(NOT file MATCHES "(^|/)(tests|fuzz)/")
      set(${out} TRUE PARENT_SCOPE)
      return()
    endif()
  endforeach()
  set(${out} FALSE PARENT_SCOPE)
endfunction()

# The folders with sources, each ending in "/": at the top and one level
# below into `shallowOut`, and deeper down, outside tests/, fuzz/, ui/ and
# hidden folders, into `deepOut`. Hidden folders and build trees at the top
# are not read.
function(folders_with_sources root shallowOut deepOut)
  set(shallow "")
  set(deep "")
  file(GLOB tops RELATIVE "${root}" LIST_DIRECTORIES true "${root}/*")
  list(SORT tops)
  foreach(top IN LISTS tops)
    if(NOT IS_DIRECTORY "${root}/${top}" OR top MATCHES "^(\\.|build)" OR top MATCHES "^(tests|fuzz)$")
      continue()
    endif()
    file(GLOB_RECURSE below RELATIVE "${root}" LIST_DIRECTORIES true "${root}/${top}/*")
    list(SORT below)
    foreach(path IN LISTS top below)
      if(NOT IS_DIRECTORY "${root}/${path}")
        continue()
      endif()
      string(REGEX MATCHALL "/" slashes "${path}")
      list(LENGTH slashes depth)
      if(depth EQUAL 1 AND path MATCHES "/(tests|fuzz)$")
        continue()
      endif()
      if(depth GREATER_EQUAL 2 AND path MATCHES "(^|/)(tests|fuzz|ui|\\.[^/]*)(/|$)")
        continue()
      endif()
      holds_sources("${root}" "${path}" hasSources)
      if(hasSources AND depth LESS 2)
        list(APPEND shallow "${path}/")
      elseif(hasSources)
        list(APPEND deep "${path}/")
      endif()
    endforeach()
  endforeach()
  set(${shallowOut} "${shallow}" PARENT_SCOPE)
  set(${deepOut} "${deep}" PARENT_SCOPE)
endfunction()

# Whether the README of a deep folder's top folder names it: by its path below
# the top anywhere, or by the rest of that path on the bullet line of the first
# folder below the top.
function(top_readme_names root folder out)
  set(${out} FALSE PARENT_SCOPE)
  string(REGEX MATCH "^([^/]+)/([^/]+)/(.+)/$" parts "${folder}")
  set(top "${CMAKE_MATCH_1}")
  set(first "${CMAKE_MATCH_2}")
  set(rest "${CMAKE_MATCH_3}")
  if(NOT EXISTS "${root}/${top}/README.md")
    return()
  endif()
  file(STRINGS "${root}/${top}/README.md" lines)
  foreach(line IN LISTS lines)
    string(FIND "${line}" "`${first}/${rest}/`" at)
    if(NOT at EQUAL -1)
      set(${out} TRUE PARENT_SCOPE)
      return()
    endif()
    if(line MATCHES "^- `${first}/`")
      string(FIND "${line}" "`${rest}/`" at)
      if(NOT at EQUAL -1)
        set(${out} TRUE PARENT_SCOPE)
        return()
      endif()
    endif()
  endforeach()
endfunction()

# One line per disagreement between the table of root/README.md and the tree.
function(folder_map_offences root out)
  folders_of_the_map("${root}/README.md" named)
  folders_with_sources("${root}" present deep)
  set(offences "")
  foreach(folder IN LISTS present)
    list(FIND named "${folder}" at)
    if(at EQUAL -1)
      list(APPEND offences "${folder}: holds sources but has no row in the README's folder table")
    endif()
  endforeach()
  foreach(folder IN LISTS named)
    if(NOT IS_DIRECTORY "${root}/${folder}")
      list(APPEND offences "${folder}: has a row in the README's folder table but no folder")
    endif()
  endforeach()
  foreach(folder IN LISTS deep)
    list(FIND named "${folder}" at)
    if(at EQUAL -1)
      top_readme_names("${root}" "${folder}" namedThere)
      if(NOT namedThere)
        string(REGEX MATCH "^[^/]+/" top "${folder}")
        list(APPEND offences "${folder}: holds sources but neither the README's folder table nor ${top}README.md names it")
      endif()
    endif()
  endforeach()
  floors_of_the_check("${root}" order)
  floors_of_the_tiers("${root}/README.md" tiers)
  if(order AND NOT "${order}" STREQUAL "${tiers}")
    list(JOIN order " " orderText)
    list(JOIN tiers " " tiersText)
    list(APPEND offences "the README's tiers list the floors as ${tiersText}; cmake/CheckFloors.cmake orders them ${orderText}")
  endif()
  set(${out} "${offences}" PARENT_SCOPE)
endfunction()

function(write_scratch_tree root tiers table alphaReadme)
  file(REMOVE_RECURSE "${root}")
  file(WRITE "${root}/cmake/CheckFloors.cmake" "set(floors\n  \"alpha/\"\n  \"gamma/\")\n")
  # A top folder with its own sources, a subfolder with sources, a subfolder
  # of notes only and sources that are tests: only the first two need rows.
  file(WRITE "${root}/alpha/alpha.h" "#pragma once\n")
  file(WRITE "${root}/alpha/beta/beta.cpp" "\n")
  file(WRITE "${root}/alpha/notes/README.md" "notes\n")
  file(WRITE "${root}/alpha/tests/alpha_test.cpp" "\n")
  file(WRITE "${root}/alpha/fuzz/alpha_fuzz.cpp" "\n")
  # A top folder whose sources all lie one level below.
  file(WRITE "${root}/gamma/delta/delta.h" "#pragma once\n")
  # Deeper folders: one named by its path in its top folder's README, one by
  # its name on the line of the folder above it, a ui/ folder that the tiers
  # name, and one named nowhere.
  file(WRITE "${root}/alpha/beta/tools/make_table.cpp" "\n")
  file(WRITE "${root}/alpha/beta/data/table.inc" "\n")
  file(WRITE "${root}/alpha/beta/ui/beta_dialog.cpp" "\n")
  file(WRITE "${root}/alpha/beta/deeper/most/most.h" "#pragma once\n")
  file(WRITE "${root}/alpha/README.md"
       "# alpha\n\n- `beta/`: a part; `tools/`: its tables.\n- `notes/`: no sources.\n\n`beta/data/` holds data.\n${alphaReadme}")
  # A build tree at the top is not read.
  file(WRITE "${root}/build/generated/generated.h" "#pragma once\n")
  # Backticked first cells outside the folder section name no folder.
  file(WRITE "${root}/README.md"
       "# Scratch\n\n## Folders\n\n| tier | floors |\n|---|---|\n${tiers}\n"
       "| folder | what it holds |\n|---|---|\n${table}\n"
       "## Options\n\n| word | meaning |\n|---|---|\n| `omega/` | an option word |\n")
endfunction()

if(SELF_TEST)
  if(NOT SCRATCH_DIR)
    message(FATAL_ERROR "The self-test needs -DSCRATCH_DIR=<folder>")
  endif()
  set(root "${SCRATCH_DIR}/folder-map-tree")
  write_scratch_tree("${root}"
    "| low | `gamma/` |\n| high | `alpha/`, and the `ui/` folders |\n"
    "| `alpha/` | the top |\n| `alpha/beta/` | a part |\n| `gamma/` | another top |\n| `epsilon/` | gone |\n"
    "")
  folder_map_offences("${root}" offences)
  set(expected
    "gamma/delta/: holds sources but has no row in the README's folder table"
    "epsilon/: has a row in the README's folder table but no folder"
    "alpha/beta/deeper/: holds sources but neither the README's folder table nor alpha/README.md names it"
    "alpha/beta/deeper/most/: holds sources but neither the README's folder table nor alpha/README.md names it"
    "the README's tiers list the floors as gamma/ alpha/; cmake/CheckFloors.cmake orders them alpha/ gamma/")
  if(NOT "${offences}" STREQUAL "${expected}")
    list(JOIN offences "\n  " got)
    message(FATAL_ERROR "The folder map check missed the missing row, the stale row, the tiers out of order or the unnamed deeper folders; it found:\n  ${got}")
  endif()
  write_scratch_tree("${root}"
    "| low | `alpha/` |\n| high | `gamma/`, and the `ui/` folders |\n"
    "| `alpha/` | the top |\n| `alpha/beta/` | a part |\n| `gamma/` | another top |\n| `gamma/delta/` | its part |\n"
    "`beta/deeper/` and `beta/deeper/most/` go deeper.\n")
  folder_map_offences("${root}" offences)
  if(offences)
    list(JOIN offences "\n  " got)
    message(FATAL_ERROR "The folder map check fails a table that names every folder:\n  ${got}")
  endif()
  file(REMOVE_RECURSE "${root}")
  return()
endif()

folder_map_offences("${SOURCE_DIR}" offences)
if(offences)
  list(JOIN offences "\n  " text)
  message(FATAL_ERROR "The README's folder table and the tree disagree:\n  ${text}")
endif()
