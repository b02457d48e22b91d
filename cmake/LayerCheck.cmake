# Checks that every `#include "X/…"` in Platform/, StorvaneCore/ and Storvane/ keeps to the layers:
#
#   Platform < Services < Templates < Model < {Package, Reports} < {Tree, DiffEngine} < {Layout, Import}
#   < Selection < Editor < Kit < {EditorView, WebView} < {Components/…, Speech} < {Panes/…} < Shell < the program (Storvane/main.cpp)
#
# A file may include its own layer and the layers below it. Layers that share a rank stand side by side
# and do not include each other: Package and Reports, Tree and DiffEngine, Layout and Import, EditorView and WebView, every shared story component
# (Components/<name>) and every pane (Panes/<name>). The folders of Platform/ (Foundation, ObjectStore,
# Text, Gui) are one layer. An include of a folder that no layer owns (a system or Qt header written with
# quotes, a test's own helpers) is not checked. The help framework (CorlanHelp/) and the module of its
# manual's pages (CorlanHelpPdfView/) stand outside the layers: they include Platform only, and the shell
# includes the framework's own headers.
#
# Run as: cmake -DROOT=<source root> -P LayerCheck.cmake [-DFILES=<file;file>]
# FILES, when given, checks those files only (a test plants upward includes in files of its own).
cmake_minimum_required(VERSION 3.25)

if(NOT ROOT)
  message(FATAL_ERROR "LayerCheck: ROOT (the source root) is not set")
endif()

# The rank of each layer. A core layer is a folder of StorvaneCore/, an application layer a folder of
# Storvane/; either is also the first folder of the includes that reach it. Components and panes are
# layers of two folders ("Panes/Write"), ranked by their first.
set(rank_Platform 0)
set(rank_Services 1)
set(rank_Templates 2)
set(rank_Model 3)
set(rank_Package 4)
set(rank_Reports 4)
set(rank_Tree 5)
set(rank_DiffEngine 5)
set(rank_Layout 6)
set(rank_Import 6)
set(rank_Selection 7)
set(rank_Editor 8)
set(rank_Kit 9)
set(rank_EditorView 10)
set(rank_WebView 10)
set(rank_Components 11)
set(rank_Speech 11)
set(rank_Panes 12)
set(rank_Shell 13)
set(rank_Program 14)
set(platform_folders Foundation ObjectStore Text Gui)
set(two_folder_layers Components Panes)

# The layer that an include path (or a path below StorvaneCore/ or Storvane/) names by its first
# folders; empty for a folder no layer owns.
function(layer_of_path path out)
  string(REPLACE "/" ";" parts "${path}")
  list(LENGTH parts count)
  list(GET parts 0 first)
  set(layer "")
  if(first IN_LIST platform_folders)
    set(layer Platform)
  elseif(first IN_LIST two_folder_layers)
    if(count GREATER 2)
      list(GET parts 1 second)
      set(layer ${first}/${second})
    endif()
  elseif(DEFINED rank_${first} AND count GREATER 1)
    set(layer ${first})
  endif()
  set(${out} "${layer}" PARENT_SCOPE)
endfunction()

function(rank_of layer out)
  string(REGEX REPLACE "/.*$" "" first "${layer}")
  set(${out} ${rank_${first}} PARENT_SCOPE)
endfunction()

# The layer a source file belongs to, from its place in the tree.
function(layer_of_file file out)
  file(RELATIVE_PATH relative ${ROOT} ${file})
  string(REPLACE "/" ";" parts "${relative}")
  list(GET parts 0 top)
  set(layer "")
  if(top STREQUAL "Platform")
    set(layer Platform)
  elseif(top STREQUAL "StorvaneCore")
    list(GET parts 1 folder)
    if(DEFINED rank_${folder})
      set(layer ${folder})
    endif()
  elseif(top STREQUAL "Storvane")
    string(REGEX REPLACE "^Storvane/" "" below "${relative}")
    if(below STREQUAL "main.cpp")
      set(layer Program)
    else()
      layer_of_path("${below}" layer)
    endif()
  endif()
  set(${out} "${layer}" PARENT_SCOPE)
endfunction()

if(FILES)
  set(files ${FILES})
else()
  file(GLOB_RECURSE files ${ROOT}/Platform/*.h ${ROOT}/Platform/*.cpp
    ${ROOT}/StorvaneCore/*.h ${ROOT}/StorvaneCore/*.cpp ${ROOT}/Storvane/*.h ${ROOT}/Storvane/*.cpp)
endif()

set(violations "")
foreach(file IN LISTS files)
  layer_of_file(${file} own)
  if(NOT own)
    continue()
  endif()
  rank_of(${own} own_rank)
  file(STRINGS ${file} includes REGEX "^[ \t]*#[ \t]*include[ \t]+\"[A-Za-z0-9_]+/")
  foreach(line IN LISTS includes)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]+\"([^\"]+)\".*$" "\\1" path "${line}")
    layer_of_path("${path}" target)
    if(NOT target OR target STREQUAL own)
      continue()
    endif()
    rank_of(${target} target_rank)
    if(NOT target_rank LESS own_rank)
      file(RELATIVE_PATH relative ${ROOT} ${file})
      string(STRIP "${line}" line)
      string(APPEND violations "\n  ${relative} (${own}): ${line} reaches ${target}")
    endif()
  endforeach()
endforeach()

if(violations)
  message(FATAL_ERROR "Includes that run against the layers "
    "(Platform < Services < Templates < Model < {Package, Reports} < {Tree, DiffEngine} < {Layout, Import} < Selection < Editor "
    "< Kit < {EditorView, WebView} < {Components, Speech} < {Panes} < Shell < program): "
    "a lower layer declares an interface that a higher one fills instead.${violations}")
endif()
