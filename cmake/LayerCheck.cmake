# Checks that every `#include "X/…"` in Platform/ and StorvaneCore/ keeps to the layers:
#
#   Platform < Services < Templates < Model < {Package, Reports} < Tree < {Layout, Import} < Selection < Editor
#   < application
#
# A file may include its own layer and the layers below it. Package and Reports share a rank but not a
# layer, so neither includes the other; so do Layout and Import. The folders of Platform/ (Foundation,
# ObjectStore, Text, Gui) are one layer; the application's folders rank above everything here. An include
# of a folder that no layer owns (a system or Qt header written with quotes) is not checked.
#
# Run as: cmake -DROOT=<source root> -P LayerCheck.cmake [-DFILES=<file;file>]
# FILES, when given, checks those files only (a test plants a backward include in a file of its own).
cmake_minimum_required(VERSION 3.25)

if(NOT ROOT)
  message(FATAL_ERROR "LayerCheck: ROOT (the source root) is not set")
endif()

# The rank of each layer; a layer that is a folder of StorvaneCore/ is also a folder name of includes.
set(rank_Platform 0)
set(rank_Services 1)
set(rank_Templates 2)
set(rank_Model 3)
set(rank_Package 4)
set(rank_Reports 4)
set(rank_Tree 5)
set(rank_Layout 6)
set(rank_Import 6)
set(rank_Selection 7)
set(rank_Editor 8)
set(rank_Application 9)
set(platform_folders Foundation ObjectStore Text Gui)

# The layer that the first folder of an include path names; empty for a folder no layer owns.
function(layer_of_folder folder out)
  set(layer "")
  if(folder IN_LIST platform_folders)
    set(layer Platform)
  elseif(DEFINED rank_${folder})
    set(layer ${folder})
  elseif(IS_DIRECTORY ${ROOT}/Storvane/${folder})
    set(layer Application)
  endif()
  set(${out} "${layer}" PARENT_SCOPE)
endfunction()

# The layer a source file belongs to, from its place in the tree.
function(layer_of_file file out)
  file(RELATIVE_PATH relative ${ROOT} ${file})
  string(REPLACE "/" ";" parts "${relative}")
  list(GET parts 0 top)
  if(top STREQUAL "Platform")
    set(${out} Platform PARENT_SCOPE)
  elseif(top STREQUAL "StorvaneCore")
    list(GET parts 1 folder)
    set(${out} ${folder} PARENT_SCOPE)
  else()
    set(${out} "" PARENT_SCOPE)
  endif()
endfunction()

if(FILES)
  set(files ${FILES})
else()
  file(GLOB_RECURSE files ${ROOT}/Platform/*.h ${ROOT}/Platform/*.cpp
    ${ROOT}/StorvaneCore/*.h ${ROOT}/StorvaneCore/*.cpp)
endif()

set(violations "")
foreach(file IN LISTS files)
  layer_of_file(${file} own)
  if(NOT own OR NOT DEFINED rank_${own})
    continue()
  endif()
  file(STRINGS ${file} includes REGEX "^[ \t]*#[ \t]*include[ \t]+\"[A-Za-z0-9_]+/")
  foreach(line IN LISTS includes)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]+\"([A-Za-z0-9_]+)/.*$" "\\1" folder "${line}")
    layer_of_folder(${folder} target)
    if(NOT target OR target STREQUAL own)
      continue()
    endif()
    if(NOT rank_${target} LESS rank_${own})
      file(RELATIVE_PATH relative ${ROOT} ${file})
      string(STRIP "${line}" line)
      string(APPEND violations "\n  ${relative} (${own}): ${line} reaches ${target}")
    endif()
  endforeach()
endforeach()

if(violations)
  message(FATAL_ERROR "Includes that run against the layers "
    "(Platform < Services < Templates < Model < {Package, Reports} < Tree < {Layout, Import} < Selection < Editor): "
    "a lower layer declares an interface that a higher one fills instead.${violations}")
endif()
