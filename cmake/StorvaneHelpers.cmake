# Shared settings and the two helpers that keep every CMakeLists short.

add_library(storvane_warnings INTERFACE)
target_compile_options(storvane_warnings INTERFACE -Wall -Wextra -Wpedantic -Wno-missing-field-initializers)
target_compile_definitions(storvane_warnings INTERFACE QT_NO_KEYWORDS)

# Test code is built at -O1 with line tables only: most of its compile time is the optimiser and the
# debug information of GoogleTest's macros, and the tests need neither to run fast or to be stepped
# through (a failure's backtrace still names file and line). The sanitizer build gives -O0 (scripts/test).
set(STORVANE_TEST_OPTIONS "-O1;-g1" CACHE STRING "Compile options of the tests' and benchmarks' own code")
# The test executables (and the helper programs tests run) can be compiled by a compiler of their own,
# STORVANE_TEST_COMPILER, with STORVANE_TEST_COMPILER_OPTIONS; scripts/test gives clang++ at -O0 in the
# normal build. They are more than half of that build's compile time, and clang at -O0 compiles a test
# batch in less than half the time that g++ takes at -O1. The libraries, the application, the benchmarks
# and the test support libraries, which benchmarks link too, keep the build's compiler and options. Both
# compilers follow the same C++ ABI and use the same standard library, so the executables link with the
# libraries as before.
set(STORVANE_TEST_COMPILER "" CACHE STRING "Compiler of the test executables; empty for the build's own")
set(STORVANE_TEST_COMPILER_OPTIONS "-O0;-g1" CACHE STRING
  "Compile options of the test executables' own code, with STORVANE_TEST_COMPILER")
add_library(storvane_test_flags INTERFACE)
target_compile_options(storvane_test_flags INTERFACE
  "$<IF:$<BOOL:$<TARGET_PROPERTY:STORVANE_TEST_COMPILED>>,${STORVANE_TEST_COMPILER_OPTIONS},${STORVANE_TEST_OPTIONS}>")

# Unity builds: the sources of a target are compiled a batch at a time, so that the Qt, GoogleTest and
# standard headers they share are parsed once per batch instead of once per file. Most of a file's compile
# time is those headers. A batch is small enough that two batches keep two cores busy and that a change to
# one file recompiles a handful of others, not the whole target.
option(STORVANE_UNITY "Compile each target's sources in batches (unity build)" ON)
set(STORVANE_UNITY_BATCH 8 CACHE STRING "Sources per unity batch")
# gcc warns of a class that uses a type of an anonymous namespace declared outside the file it compiles.
# In a batch every source is such a file, so each test fixture in an anonymous namespace would be warned
# of; without batches the warning cannot fire for them.
if(STORVANE_UNITY AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  target_compile_options(storvane_warnings INTERFACE
    $<$<NOT:$<BOOL:$<TARGET_PROPERTY:STORVANE_TEST_COMPILED>>>:-Wno-subobject-linkage>)
endif()

# storvane_write_if_changed(<path> <content> [EXECUTABLE] [CHANGED <variable>]): a file of the build,
# written only when its content changed, so that the steps that read it are not run again for nothing;
# EXECUTABLE for a script, and CHANGED names a variable set to whether it was written.
function(storvane_write_if_changed path content)
  cmake_parse_arguments(ARG "EXECUTABLE" "CHANGED" "" ${ARGN})
  set(previous "")
  if(EXISTS ${path})
    file(READ ${path} previous)
  endif()
  set(changed FALSE)
  if(NOT previous STREQUAL content)
    set(changed TRUE)
    file(WRITE ${path} "${content}")
    if(ARG_EXECUTABLE)
      file(CHMOD ${path} PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ
        WORLD_EXECUTE)
    endif()
  endif()
  if(ARG_CHANGED)
    set(${ARG_CHANGED} ${changed} PARENT_SCOPE)
  endif()
endfunction()

# storvane_use_test_compiler(<folder>): the executables made in the folder and the folders below it compile
# with STORVANE_TEST_COMPILER, through the compiler cache where there is one: a launcher script of the build
# runs it in place of the build's compiler, which CMake passes as its first argument.
function(storvane_use_test_compiler folder)
  get_property(targets DIRECTORY ${folder} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "EXECUTABLE")
      set_target_properties(${target} PROPERTIES CXX_COMPILER_LAUNCHER ${CMAKE_BINARY_DIR}/storvane-test-compiler
        STORVANE_TEST_COMPILED ON)
    endif()
  endforeach()
  get_property(folders DIRECTORY ${folder} PROPERTY SUBDIRECTORIES)
  foreach(subfolder IN LISTS folders)
    storvane_use_test_compiler(${subfolder})
  endforeach()
endfunction()
if(STORVANE_TEST_COMPILER)
  find_program(STORVANE_TEST_COMPILER_PATH NAMES ${STORVANE_TEST_COMPILER} NO_CACHE)
  if(NOT STORVANE_TEST_COMPILER_PATH)
    message(FATAL_ERROR "STORVANE_TEST_COMPILER: ${STORVANE_TEST_COMPILER} is not installed")
  endif()
  set(cache "")
  if(CCACHE_PROGRAM)
    set(cache "\"${CCACHE_PROGRAM}\" ")
  endif()
  storvane_write_if_changed(${CMAKE_BINARY_DIR}/storvane-test-compiler "#!/bin/sh
# Generated by the build: compiles with the tests' compiler instead of the build's (StorvaneHelpers.cmake).
shift
exec ${cache}\"${STORVANE_TEST_COMPILER_PATH}\" \"$@\"
" EXECUTABLE)
  cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL storvane_use_test_compiler ${CMAKE_SOURCE_DIR}/tests)
endif()

# storvane_unity(<target> [batch size]): a unity build of the target, when STORVANE_UNITY is on. The batches
# are written at the end of the configure step (storvane_write_unity_sources), once every CMakeLists has
# added its sources and set its exceptions: UNITY_BUILD OFF on the target or SKIP_UNITY_BUILD_INCLUSION on
# a source keep working as with CMake's own unity build.
function(storvane_unity target)
  if(NOT STORVANE_UNITY)
    return()
  endif()
  set(batch ${STORVANE_UNITY_BATCH})
  if(ARGC GREATER 1)
    set(batch ${ARGV1})
  endif()
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${batch})
  set_property(GLOBAL APPEND PROPERTY STORVANE_UNITY_TARGETS ${target})
  get_property(deferred GLOBAL PROPERTY STORVANE_UNITY_DEFERRED)
  if(NOT deferred)
    set_property(GLOBAL PROPERTY STORVANE_UNITY_DEFERRED ON)
    cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL storvane_write_unity_sources)
  endif()
endfunction()

# The batches as CMake writes them include each source by its absolute path. That path is in the text the
# compiler cache hashes, and in every __FILE__ (each GoogleTest and Qt Test check), so a second clone of
# the same commit in another folder hit the cache only after preprocessing every batch again, and missed
# it wholly wherever a check was. Our batches include their sources by paths relative to the batch file,
# which are the same in every clone whose build folder sits at the same place inside it.
function(storvane_write_unity_sources)
  get_property(targets GLOBAL PROPERTY STORVANE_UNITY_TARGETS)
  list(REMOVE_DUPLICATES targets)
  foreach(target IN LISTS targets)
    get_target_property(unity ${target} UNITY_BUILD)
    if(NOT unity)
      continue()
    endif()
    get_target_property(batch ${target} UNITY_BUILD_BATCH_SIZE)
    get_target_property(sources ${target} SOURCES)
    get_target_property(source_dir ${target} SOURCE_DIR)
    get_target_property(binary_dir ${target} BINARY_DIR)
    # As CMake's own unity build: a source with flags of its own, or one that asks to stay alone, is
    # compiled alone.
    set(batched "")
    foreach(source IN LISTS sources)
      if(source MATCHES "\\$<" OR NOT source MATCHES "\\.(cpp|cc|cxx)$")
        continue()
      endif()
      cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${source_dir} NORMALIZE OUTPUT_VARIABLE path)
      set(alone OFF)
      foreach(property SKIP_UNITY_BUILD_INCLUSION HEADER_FILE_ONLY GENERATED COMPILE_OPTIONS
              COMPILE_DEFINITIONS COMPILE_FLAGS INCLUDE_DIRECTORIES)
        get_source_file_property(value ${path} TARGET_DIRECTORY ${target} ${property})
        if(value)
          set(alone ON)
        endif()
      endforeach()
      if(NOT alone)
        list(APPEND batched ${path})
      endif()
    endforeach()
    set(folder ${binary_dir}/${target}_unity)
    # Moc's outputs are compiled in the last batch, not as a file of their own (mocs_compilation.cpp), which
    # parsed again the Qt headers and the target's own headers that the batch has just parsed.
    set(mocs "")
    get_target_property(automoc ${target} AUTOMOC)
    if(automoc AND batched)
      get_target_property(autogen_folder ${target} AUTOGEN_BUILD_DIR)
      if(NOT autogen_folder)
        set(autogen_folder ${binary_dir}/${target}_autogen)
      endif()
      set(mocs ${autogen_folder}/mocs_compilation.cpp)
    endif()
    set(batch_files "")
    set(content "")
    set(count 0)
    list(LENGTH batched remaining)
    foreach(path IN LISTS batched)
      file(RELATIVE_PATH relative ${folder} ${path})
      string(APPEND content "#include \"${relative}\"\n")
      math(EXPR count "${count} + 1")
      math(EXPR remaining "${remaining} - 1")
      if(remaining EQUAL 0 AND mocs)
        file(RELATIVE_PATH relative ${folder} ${mocs})
        string(APPEND content "#include \"${relative}\"\n")
      endif()
      if(count EQUAL batch OR remaining EQUAL 0)
        list(LENGTH batch_files index)
        set(batch_file ${folder}/batch_${index}.cxx)
        # Rewritten only when it changes, so that a configure step recompiles nothing.
        storvane_write_if_changed(${batch_file} "${content}")
        list(APPEND batch_files ${batch_file})
        set(content "")
        set(count 0)
      endif()
    endforeach()
    if(batch_files)
      target_sources(${target} PRIVATE ${batch_files})
      set_source_files_properties(${batched} TARGET_DIRECTORY ${target} PROPERTIES HEADER_FILE_ONLY ON)
    endif()
    if(mocs)
      # Set before the moc step adds the file to the target, which then keeps it out of the compiles.
      set_source_files_properties(${mocs} TARGET_DIRECTORY ${target} PROPERTIES HEADER_FILE_ONLY ON)
    endif()
    set_target_properties(${target} PROPERTIES UNITY_BUILD OFF)
  endforeach()
endfunction()

# Folders and programs that tests and benchmarks are built to find (the screens folder, fixtures, helper
# programs), as macros of one generated header, StorvaneTestPaths.h. The macros look the paths up at run time
# in one generated source, StorvaneTestPaths.cpp, the only file that carries the paths of one checkout: as
# string literals in the header they made every unity batch with a file that includes it, and moc's output
# for those targets, differ between two clones, so that a clone in another folder compiled those batches
# again: 20 of the normal build's 331 compiles, which took 1260 of its 1425 compile seconds on a warm cache.
set(storvane_test_paths_folder ${CMAKE_BINARY_DIR}/test-paths)
add_library(storvane_test_paths STATIC ${storvane_test_paths_folder}/StorvaneTestPaths.cpp
  ${storvane_test_paths_folder}/StorvaneTestPaths.h)
set_source_files_properties(${storvane_test_paths_folder}/StorvaneTestPaths.cpp
  ${storvane_test_paths_folder}/StorvaneTestPaths.h PROPERTIES GENERATED ON SKIP_AUTOGEN ON)
target_include_directories(storvane_test_paths PUBLIC ${storvane_test_paths_folder})
target_link_libraries(storvane_test_paths PUBLIC Qt6::Core PRIVATE storvane_warnings)
set_target_properties(storvane_test_paths PROPERTIES AUTOMOC OFF)

# storvane_test_path(<macro> <path>): the path, which may hold generator expressions, as a macro of
# StorvaneTestPaths.h that gives it as a QString.
function(storvane_test_path name path)
  set_property(GLOBAL APPEND PROPERTY STORVANE_TEST_PATHS "${name}" "${path}")
endfunction()

# Written once every CMakeLists has named its paths.
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL storvane_write_test_paths)

function(storvane_write_test_paths)
  get_property(entries GLOBAL PROPERTY STORVANE_TEST_PATHS)
  string(CONCAT header "#pragma once\n\n"
    "// Generated by the build: where this build folder's tests find their files. The paths are in\n"
    "// StorvaneTestPaths.cpp, so that this header is the same in every clone.\n\n"
    "#include <QString>\n\nnamespace StorvaneTestPaths {\nQString path(const char *name);\n}\n")
  string(CONCAT source "// Generated by the build: the paths of StorvaneTestPaths.h in this build folder.\n\n"
    "#include \"StorvaneTestPaths.h\"\n\n#include <QtGlobal>\n\n#include <cstring>\n\n"
    "QString StorvaneTestPaths::path(const char *name)\n{\n")
  set(named "")
  while(entries)
    list(POP_FRONT entries name path)
    if(name IN_LIST named)
      continue()
    endif()
    list(APPEND named ${name})
    string(APPEND header "\n#ifndef ${name}\n#define ${name} (StorvaneTestPaths::path(\"${name}\"))\n#endif\n")
    string(APPEND source "    if (std::strcmp(name, \"${name}\") == 0)\n"
      "        return QString::fromUtf8(\"${path}\");\n")
  endwhile()
  string(APPEND source "    qFatal(\"The build names no test path %s\", name);\n}\n")
  file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/test-paths/StorvaneTestPaths.h CONTENT "${header}")
  file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/test-paths/StorvaneTestPaths.cpp CONTENT "${source}")
endfunction()

# Moc reads every header that a file includes, to learn the macros, and is given the compiler's own folders
# for that. Those hold the standard library and the other libraries' headers, which define nothing moc
# acts on (Qt's headers, with their Q_MOC_INCLUDE lines, are in folders of their own), yet reading them was
# close to half of moc's time, and moc runs on every build from a fresh clone: no cache holds its output.
# Moc is run through a small script that leaves those folders out; its output is the same. Where
# STORVANE_MOC_CACHE names a folder (scripts/common.sh sets it), the script keeps moc's output there
# (StorvaneMocCache.cpp), so that a second clone or a clean build folder does not run moc again.
# The cache is a program of its own, built before any target's moc step: it runs once for every header.
# As a Python script, a hit on a widget header (142 files read) took 150 ms of processor time, most of it
# the interpreter's start; this program takes 22 ms for the same hit (both measured on a busy machine).
# Most of a hit's remaining time was the dynamic linker binding libcrypto and libstdc++ at every start: linked
# statically, where the static libcrypto is installed (Debian's libssl-dev), a start costs about half.
find_package(OpenSSL REQUIRED COMPONENTS Crypto)
add_executable(storvane_moc_cache ${CMAKE_CURRENT_LIST_DIR}/StorvaneMocCache.cpp)
find_library(STORVANE_STATIC_CRYPTO libcrypto.a)
if(STORVANE_STATIC_CRYPTO)
  find_package(Threads REQUIRED)
  target_include_directories(storvane_moc_cache PRIVATE ${OPENSSL_INCLUDE_DIR})
  target_link_libraries(storvane_moc_cache PRIVATE ${STORVANE_STATIC_CRYPTO} Threads::Threads ${CMAKE_DL_LIBS}
    storvane_warnings)
  target_link_options(storvane_moc_cache PRIVATE -static-libstdc++ -static-libgcc)
else()
  target_link_libraries(storvane_moc_cache PRIVATE OpenSSL::Crypto storvane_warnings)
endif()
# A tool of the build, not a part of the product: none of a fuzzing or sanitizer build's instrumentation.
set_target_properties(storvane_moc_cache PROPERTIES AUTOMOC OFF OUTPUT_NAME storvane-moc-cache
  RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR} COMPILE_OPTIONS "")

# Moc reads the compiler's predefined macros (moc_predefs.h: the compiler's own and the target's definitions)
# to read Qt's headers as the compiler does. They are made by g++ in every build, clang's included (the
# sanitizer and fuzzing builds), and without QT_NO_DEBUG, which Qt defines in every build but Debug: so the
# sanitizer build finds the normal build's outputs in moc's cache, where it ran moc again for every header
# the normal build had just read. Moc's output is the same: gcc and clang define alike the platform's and the
# language's macros where moc looks, and Qt's headers test QT_NO_DEBUG only around code (assertions,
# warnings, the source locations of SIGNAL() and SLOT()), never around what moc reads; ours do not test it.
find_program(STORVANE_MOC_PREDEFS_COMPILER g++)
if(NOT STORVANE_MOC_PREDEFS_COMPILER)
  set(STORVANE_MOC_PREDEFS_COMPILER ${CMAKE_CXX_COMPILER})
endif()
storvane_write_if_changed(${CMAKE_BINARY_DIR}/storvane-moc-predefs "#!/bin/sh
# Generated by the build: the predefined macros that moc reads, without QT_NO_DEBUG (StorvaneHelpers.cmake).
for argument do
  shift
  case \"$argument\" in -DQT_NO_DEBUG) continue ;; esac
  set -- \"$@\" \"$argument\"
done
exec \"${STORVANE_MOC_PREDEFS_COMPILER}\" \"$@\"
" EXECUTABLE)
set(CMAKE_CXX_COMPILER_PREDEFINES_COMMAND ${CMAKE_BINARY_DIR}/storvane-moc-predefs -dM -E -c
  ${CMAKE_ROOT}/Modules/CMakeCXXCompilerABI.cpp)

function(storvane_moc_without_compiler_folders)
  foreach(property IMPORTED_LOCATION_NONE IMPORTED_LOCATION_RELEASE IMPORTED_LOCATION)
    get_target_property(moc Qt6::moc ${property})
    if(moc)
      break()
    endif()
  endforeach()
  if(NOT moc)
    return()
  endif()
  set(cases "")
  foreach(folder IN LISTS CMAKE_CXX_IMPLICIT_INCLUDE_DIRECTORIES)
    string(APPEND cases "    -I${folder}) continue ;;\n")
  endforeach()
  # Nor QT_NO_DEBUG, as in the predefined macros above.
  string(APPEND cases "    -DQT_NO_DEBUG) continue ;;\n")
  get_target_property(cache_folder storvane_moc_cache RUNTIME_OUTPUT_DIRECTORY)
  get_target_property(cache_name storvane_moc_cache OUTPUT_NAME)
  string(CONCAT cached "if [ -n \"$STORVANE_MOC_CACHE\" ]; then\n"
    "  exec \"${cache_folder}/${cache_name}\" \"$STORVANE_MOC_CACHE\" \"${CMAKE_SOURCE_DIR}\" "
    "\"${CMAKE_BINARY_DIR}\" \"${moc}\" \"$@\"\n"
    "fi\n")
  set(script ${CMAKE_BINARY_DIR}/storvane-moc)
  string(CONCAT content "#!/bin/sh\n# Generated by the build: moc without the compiler's own include folders (StorvaneHelpers.cmake).\n"
    "for argument do\n  shift\n  case \"$argument\" in\n${cases}  esac\n  set -- \"$@\" \"$argument\"\ndone\n"
    "${cached}exec \"${moc}\" \"$@\"\n")
  storvane_write_if_changed(${script} "${content}" EXECUTABLE)
  set(folders ${CMAKE_SOURCE_DIR})
  while(folders)
    list(POP_FRONT folders folder)
    get_directory_property(targets DIRECTORY ${folder} BUILDSYSTEM_TARGETS)
    foreach(target IN LISTS targets)
      get_target_property(automoc ${target} AUTOMOC)
      if(automoc)
        set_target_properties(${target} PROPERTIES AUTOMOC_EXECUTABLE ${script})
        set_property(TARGET ${target} APPEND PROPERTY AUTOGEN_TARGET_DEPENDS storvane_moc_cache)
      endif()
    endforeach()
    get_directory_property(subfolders DIRECTORY ${folder} SUBDIRECTORIES)
    list(APPEND folders ${subfolders})
  endwhile()
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL storvane_moc_without_compiler_folders)

# Rcc writes into its C++ output each file's modification time (a fresh clone's checkout time) and, in a
# comment, each file's absolute path, so that every resource compile of a clone in another folder missed the
# compiler cache. Rcc runs through a small script that gives it one fixed time (QT_RCC_SOURCE_DATE_OVERRIDE,
# which rcc reads for reproducible builds) and names the files in those comments from the source root. The
# resources' data and names are the same; only QFileInfo::lastModified() of a resource gives that fixed time,
# and nothing of ours asks it. Both the resources of AUTORCC and those of qt_add_resources() run Qt6::rcc.
function(storvane_rcc_without_times_and_folders)
  if(NOT TARGET Qt6::rcc)
    return()
  endif()
  get_target_property(configurations Qt6::rcc IMPORTED_CONFIGURATIONS)
  set(properties IMPORTED_LOCATION)
  foreach(configuration IN LISTS configurations)
    list(APPEND properties IMPORTED_LOCATION_${configuration})
  endforeach()
  set(rcc "")
  foreach(property IN LISTS properties)
    get_target_property(location Qt6::rcc ${property})
    if(location AND NOT rcc)
      set(rcc ${location})
    endif()
  endforeach()
  if(NOT rcc)
    return()
  endif()
  set(script ${CMAKE_BINARY_DIR}/storvane-rcc)
  # 2020-01-01, as a resource's time: any fixed value serves.
  string(CONCAT content "#!/bin/sh\n# Generated by the build: rcc with a fixed time and no folders in its comments "
    "(StorvaneHelpers.cmake).\n"
    "output=\nprevious=\nfor argument do\n"
    "  case \"$previous\" in -o|--output) output=\"$argument\" ;; esac\n"
    "  case \"$argument\" in --output=*) output=\"\${argument#--output=}\" ;; esac\n"
    "  previous=\"$argument\"\ndone\n"
    "QT_RCC_SOURCE_DATE_OVERRIDE=1577836800 \"${rcc}\" \"$@\" || exit $?\n"
    "case \"$output\" in ''|-) exit 0 ;; esac\n"
    "awk -v root='${CMAKE_SOURCE_DIR}/' '{ at = index($0, \"// \" root) }\n"
    "  at > 0 && substr($0, 1, at - 1) ~ /^[ \\t]*$/ { $0 = substr($0, 1, at + 2) substr($0, at + 3 + length(root)) }\n"
    "  { print }' \"$output\" >\"$output.relative\" && mv \"$output.relative\" \"$output\"\n")
  storvane_write_if_changed(${script} "${content}" EXECUTABLE)
  foreach(property IN LISTS properties)
    get_target_property(location Qt6::rcc ${property})
    if(location)
      set_target_properties(Qt6::rcc PROPERTIES ${property} ${script})
    endif()
  endforeach()
endfunction()
storvane_rcc_without_times_and_folders()

# Precompiled Qt and standard headers for the targets named here, to measure them against the unity build
# alone target by target. None by default: see the README's paragraph on build time.
set(STORVANE_PCH_TARGETS "" CACHE STRING "Targets whose Qt and standard headers are precompiled")

# storvane_pch(<target>): the target's most shared outside headers precompiled, when STORVANE_PCH_TARGETS
# names it.
function(storvane_pch target)
  if(NOT target IN_LIST STORVANE_PCH_TARGETS)
    return()
  endif()
  set(headers <QList> <QObject> <QPointer> <QString> <QStringList> <algorithm> <functional> <memory> <optional>
    <vector>)
  get_target_property(links ${target} LINK_LIBRARIES)
  if(links MATCHES "Qt6::Widgets|StorvaneKit|StorvaneEditorView|StorvaneWrite|StorvaneShell|kit_test_support"
     OR links MATCHES "editor_view_test_support|write_test_support|shell_test_support|test_main_qtest")
    list(APPEND headers <QPainter> <QWidget>)
  endif()
  target_precompile_headers(${target} PRIVATE ${headers})
endfunction()

if(STORVANE_SANITIZE)
  # The dynamic type check alone is recoverable, so that tests/sanitizers/ubsan.supp can name the one
  # third-party case it misjudges; UBSAN_OPTIONS=halt_on_error=1 still ends a test at any other report.
  set(STORVANE_SANITIZER_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=all -fsanitize-recover=vptr
    -fno-omit-frame-pointer)
  add_compile_options(${STORVANE_SANITIZER_FLAGS})
  add_link_options(${STORVANE_SANITIZER_FLAGS})
endif()

# Moc's bookkeeping does not notice a source file that a glob adds to an existing build folder: its step
# is re-run only when a file it already knew changes. When a target's source list differs from the one
# of the last configure, drop moc's timestamp so that its step runs again.
function(storvane_autogen_tracks_sources target)
  set(list_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_sources.txt)
  string(REPLACE ";" "\n" content "${ARGN}")
  storvane_write_if_changed(${list_file} "${content}" CHANGED changed)
  if(changed)
    file(REMOVE ${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen/timestamp)
  endif()
endfunction()

# storvane_add_library(<name> <STATIC|SHARED|OBJECT> DIRECTORY <dir> [LINK <targets...>])
# Compiles every source below <dir>; headers are included relative to <dir>'s parent root
# given by INCLUDE_ROOT (defaults to <dir>).
function(storvane_add_library name kind)
  cmake_parse_arguments(ARG "" "DIRECTORY;INCLUDE_ROOT" "LINK;PRIVATE_LINK;RESOURCES" ${ARGN})
  if(NOT ARG_DIRECTORY)
    set(ARG_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
  if(NOT ARG_INCLUDE_ROOT)
    set(ARG_INCLUDE_ROOT ${ARG_DIRECTORY})
  endif()
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${ARG_DIRECTORY}/*.cpp ${ARG_DIRECTORY}/*.h)
  file(GLOB_RECURSE resources CONFIGURE_DEPENDS ${ARG_DIRECTORY}/*.qrc)
  add_library(${name} ${kind} ${sources} ${resources} ${ARG_RESOURCES})
  storvane_autogen_tracks_sources(${name} ${sources})
  target_include_directories(${name} PUBLIC ${ARG_INCLUDE_ROOT})
  target_link_libraries(${name} PUBLIC ${ARG_LINK} PRIVATE storvane_warnings ${ARG_PRIVATE_LINK})
  set_target_properties(${name} PROPERTIES POSITION_INDEPENDENT_CODE ON)
  storvane_unity(${name})
  storvane_pch(${name})
  # A shared library resolves every symbol it uses from the libraries it links: a call into a layer it
  # does not link fails here. (A sanitizer's runtime lives in the executables, so sanitizer builds skip it.)
  if(kind STREQUAL "SHARED" AND NOT STORVANE_SANITIZE AND NOT CMAKE_CXX_FLAGS MATCHES "-fsanitize")
    target_link_options(${name} PRIVATE -Wl,--no-undefined)
  endif()
endfunction()

# storvane_layer_check(<source root>): checks the includes of Platform/, StorvaneCore/ and Storvane/
# against the table of allowed edges in LayerCheck.cmake, before anything is compiled and again whenever
# a source changes; the same check is a test. The application's libraries wait for it too (Storvane/).
function(storvane_layer_check root)
  file(GLOB_RECURSE checked CONFIGURE_DEPENDS ${root}/Platform/*.h ${root}/Platform/*.cpp
    ${root}/StorvaneCore/*.h ${root}/StorvaneCore/*.cpp ${root}/Storvane/*.h ${root}/Storvane/*.cpp)
  set(stamp ${CMAKE_BINARY_DIR}/layer-check.stamp)
  add_custom_command(OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} -DROOT=${root} -P ${root}/cmake/LayerCheck.cmake
    COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
    DEPENDS ${checked} ${root}/cmake/LayerCheck.cmake
    COMMENT "Checking that every include keeps to the layers"
    VERBATIM)
  add_custom_target(storvane_layer_check ALL DEPENDS ${stamp})
  foreach(target Platform StorvaneCoreServices StorvaneCoreTemplates StorvaneCoreModel StorvaneCorePackage
          StorvaneCoreReports StorvaneCoreDiffEngine StorvaneCoreTree StorvaneCoreLayout StorvaneCoreEditor)
    get_target_property(kind ${target} TYPE)
    if(NOT kind STREQUAL "INTERFACE_LIBRARY")
      add_dependencies(${target} storvane_layer_check)
    endif()
  endforeach()
endfunction()

# storvane_add_test_entry(<entry> <executable> <gtest filter or ""> <shards>): one CTest entry that runs the
# tests the filter selects, or <shards> entries that split them between them (GoogleTest's sharding).
function(storvane_add_test_entry entry executable filter shards)
  set(arguments "")
  if(filter)
    set(arguments --gtest_filter=${filter})
  endif()
  if(shards LESS_EQUAL 1)
    add_test(NAME ${entry} COMMAND ${executable} ${arguments})
    set_tests_properties(${entry} PROPERTIES TIMEOUT 900)
    return()
  endif()
  math(EXPR last "${shards} - 1")
  foreach(index RANGE ${last})
    math(EXPR number "${index} + 1")
    add_test(NAME ${entry}-${number}of${shards} COMMAND ${executable} ${arguments})
    set_tests_properties(${entry}-${number}of${shards} PROPERTIES TIMEOUT 900
      ENVIRONMENT "GTEST_TOTAL_SHARDS=${shards};GTEST_SHARD_INDEX=${index}")
  endforeach()
endfunction()

# The count that a SHARDS list (<entry> <count> ...) gives the entry; 1 when it names none.
function(storvane_shard_count shard_list entry out)
  list(FIND shard_list ${entry} at)
  set(count 1)
  if(at GREATER_EQUAL 0)
    math(EXPR at "${at} + 1")
    list(GET shard_list ${at} count)
  endif()
  set(${out} ${count} PARENT_SCOPE)
endfunction()

# The CTest entries of <entry>: the entry itself, or each of its shards. Stops the configuration when there
# is none.
function(storvane_test_entries entry caller out)
  if(TEST ${entry})
    set(${out} ${entry} PARENT_SCOPE)
    return()
  endif()
  set(entries)
  foreach(shards RANGE 2 8)
    if(TEST ${entry}-1of${shards})
      foreach(number RANGE 1 ${shards})
        list(APPEND entries ${entry}-${number}of${shards})
      endforeach()
    endif()
  endforeach()
  if(NOT entries)
    message(FATAL_ERROR "${caller}: no test entry ${entry}")
  endif()
  set(${out} ${entries} PARENT_SCOPE)
endfunction()

# storvane_test_cost(<entry> <seconds> ...): what each entry, or each of its shards, takes (measured on two
# busy cores), as CTest's COST. A run without CTest's own record of the last run's times (every fresh clone
# and build folder) starts the longest entries first, so that no long entry is left running alone at the end.
# Call it in the folder whose CMakeLists adds the entries.
function(storvane_test_cost)
  set(arguments ${ARGN})
  while(arguments)
    list(POP_FRONT arguments entry seconds)
    storvane_test_entries(${entry} storvane_test_cost entries)
    set_tests_properties(${entries} PROPERTIES COST ${seconds})
  endwhile()
endfunction()

# storvane_test_lock(<resource> <entry> ...): the entries, or all their shards, never run at the same time, as
# CTest's RESOURCE_LOCK: for entries that use one thing on disk that only one program may hold at a time.
function(storvane_test_lock resource)
  foreach(entry ${ARGN})
    storvane_test_entries(${entry} storvane_test_lock entries)
    set_tests_properties(${entries} PROPERTIES RESOURCE_LOCK ${resource})
  endforeach()
endfunction()

# storvane_add_test(<name> DIRECTORY <dir> LINK <targets...> [MAIN gtest|qtest] [EXCLUDE <files...>]
#                   [ENTRY <entry name> <gtest filter>]... [SHARDS <entry name> <count>]...)
# One test executable from every source below <dir> except the EXCLUDE files (support code that a
# linked library already brings), with the shared test main, registered with CTest. The test main
# makes the run headless. Each ENTRY is a CTest entry of its own that runs the tests its filter
# selects, side by side with the entry <name>, which runs all the others. SHARDS splits an entry (or
# <name> itself) into that many entries, for a group that would otherwise dominate the run.
function(storvane_add_test name)
  cmake_parse_arguments(ARG "" "DIRECTORY;MAIN" "LINK;EXCLUDE;ENTRY;SHARDS" ${ARGN})
  if(NOT ARG_MAIN)
    set(ARG_MAIN gtest)
  endif()
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${ARG_DIRECTORY}/*.cpp ${ARG_DIRECTORY}/*.h)
  if(ARG_EXCLUDE)
    list(REMOVE_ITEM sources ${ARG_EXCLUDE})
  endif()
  file(GLOB_RECURSE resources CONFIGURE_DEPENDS ${ARG_DIRECTORY}/*.qrc)
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources} ${resources})
  storvane_autogen_tracks_sources(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${ARG_LINK} storvane_test_main_${ARG_MAIN} storvane_warnings
    storvane_test_flags)
  storvane_unity(${name})
  storvane_pch(${name})
  set(others "")
  while(ARG_ENTRY)
    list(POP_FRONT ARG_ENTRY entry filter)
    storvane_shard_count("${ARG_SHARDS}" ${entry} shards)
    storvane_add_test_entry(${entry} ${name} "${filter}" ${shards})
    string(APPEND others ":${filter}")
  endwhile()
  if(others)
    string(SUBSTRING "${others}" 1 -1 others)
    set(others "-${others}")
  endif()
  storvane_shard_count("${ARG_SHARDS}" ${name} shards)
  storvane_add_test_entry(${name} ${name} "${others}" ${shards})
endfunction()
