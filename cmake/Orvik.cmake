# Build helpers shared by every folder of the tree.
#
# Four builds (tools/test makes them):
#   native  host compiler with AddressSanitizer and UBSan: the portable cores and their tests;
#   fuzz    clang with libFuzzer (ORVIK_FUZZ=ON): the harnesses of the parsers of outside input;
#   win32   mingw-w64 i686: the deliverables as they ship, every Windows test program, and the
#           export checks of the DLLs;
#   win64   mingw-w64 x86-64: the same sources and test programs for wine64.
# Both Windows builds build every test program and register it with ctest (ORVIK_RUN_WINE);
# tools/test runs the Windows tests in one of them, the "road": the i686 build under 32-bit
# Wine where the machine runs 32-bit programs, else the x86-64 build under wine64.  Every
# Windows test runs through tools/wine-run with WINEARCH naming the build's Wine (win32 or
# win64) and the build folder's own prefix.
#
#   orvik_library(name [SHARED] SOURCES ... [LIBS ...] [DEF file] [INCLUDES ...])
#       DEF is written in its i686 form (`CalcMisr = CalcMisr@36`); for x86-64 the
#       standard-call decorations are dropped from it automatically.  On i686 the import
#       library of a SHARED one is made by dlltool from the decorated names (--kill-at), so
#       callers compiled with the WINAPI declarations (`_CalcMisr@36`) bind to the plain
#       exports.  Portable cores are STATIC and build in every build; Win32 deliverables are
#       SHARED and build only in the Windows builds (guard them with `if(WIN32)`).
#   orvik_unit_test(name SOURCES ... [LIBS ...])
#       A GoogleTest program of portable code: runs natively (with sanitizers) and, in the
#       Windows builds, under Wine through the cross-compiling emulator (tools/wine-run).
#   orvik_wine_test(name SOURCES ... [LIBS ...] [FILES targets-or-paths ...] [TIMEOUT s])
#       A GoogleTest program that needs Windows (Windows builds only).  It runs from its own
#       scratch folder holding a fresh copy of itself and of FILES, which therefore is
#       "the host program's directory" of everything it loads.
#   orvik_native_test(name SOURCES ... [LIBS ...])
#       Native build only (simulators with no Windows counterpart to test).
#   orvik_fuzz_target(name SOURCES ... [LIBS ...] [CORPUS dir] [SECONDS n])
#       A libFuzzer harness (fuzz build only: clang, -DORVIK_FUZZ=ON); its test is a short
#       run over the corpus folder, which holds a few seed inputs.  tools/fuzz runs them all
#       for longer.
#   orvik_check_exports(target DEF file)
#       i686 build only: the DLL's export table equals the names its .def exports.

set(ORVIK_ROOT ${CMAKE_CURRENT_LIST_DIR}/..)
set(ORVIK_WINE_RUN ${ORVIK_ROOT}/tools/wine-run)
set(ORVIK_WINE_TEST ${ORVIK_ROOT}/tools/wine-test)

set(ORVIK_RUN_WINE OFF)
if(WIN32)
  set(ORVIK_RUN_WINE ON)
  if(CMAKE_SIZEOF_VOID_P EQUAL 8)
    set(ORVIK_WINEARCH win64)
  else()
    set(ORVIK_WINEARCH win32)
  endif()
  set(CMAKE_CROSSCOMPILING_EMULATOR ${ORVIK_WINE_RUN})
  set(ORVIK_WINEPREFIX ${CMAKE_BINARY_DIR}/wineprefix)
  set(ORVIK_WINE_ENV "WINEPREFIX=${ORVIK_WINEPREFIX};WINEARCH=${ORVIK_WINEARCH}")
  # Wine's .idl files for widl (the type library): Debian's mingw-w64 ships none; tools/setup
  # unpacks them from libwine-dev into .cache/wine-idl, an installed libwine-dev serves too.
  find_path(ORVIK_WINE_IDL oaidl.idl NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH
            PATHS ${ORVIK_ROOT}/.cache/wine-idl/usr/include/wine/wine/windows
                  /usr/include/wine/wine/windows
            DOC "Wine's IDL folder (oaidl.idl); tools/setup provides it")
  add_compile_options(-Wall -Wextra -Wno-unused-parameter)
  add_compile_definitions(WIN32_LEAN_AND_MEAN _WIN32_WINNT=0x0501 WINVER=0x0501 NOMINMAX)
  add_link_options(-static -static-libgcc -static-libstdc++)
else()
  add_compile_options(-Wall -Wextra -Wno-unused-parameter)
  if(ORVIK_FUZZ)
    # -O1 as libFuzzer wants its targets built (unoptimised code runs several times slower
    # per input); the standard library's own edges stay out of the coverage features.
    add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer -g -O1
                        -fsanitize-coverage-ignorelist=${CMAKE_CURRENT_LIST_DIR}/fuzz-coverage-ignore.txt)
    add_link_options(-fsanitize=address,undefined)
  elseif(ORVIK_SANITIZE)
    add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    add_link_options(-fsanitize=address,undefined)
  endif()
endif()

macro(orvik_add_googletest)
  set(gtest_force_shared_crt ON CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
  add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
  foreach(t gtest gtest_main gmock gmock_main)
    if(TARGET ${t})
      target_compile_options(${t} PRIVATE -w)
    endif()
  endforeach()
endmacro()

function(orvik_library name)
  cmake_parse_arguments(A "SHARED;STATIC" "DEF" "SOURCES;LIBS;INCLUDES;PUBLIC_INCLUDES" ${ARGN})
  if(A_SHARED)
    add_library(${name} SHARED ${A_SOURCES})
    set_target_properties(${name} PROPERTIES PREFIX "")
  else()
    add_library(${name} STATIC ${A_SOURCES})
    set_target_properties(${name} PROPERTIES POSITION_INDEPENDENT_CODE ON)
  endif()
  if(A_DEF)
    get_filename_component(def ${A_DEF} ABSOLUTE)
    if(CMAKE_SIZEOF_VOID_P EQUAL 8)
      file(READ ${def} text)
      string(REGEX REPLACE "@[0-9]+" "" text "${text}")
      string(REGEX REPLACE "(^|\n)([ \t]*)_([A-Za-z])" "\\1\\2\\3" text "${text}")
      set(def ${CMAKE_CURRENT_BINARY_DIR}/${name}.x64.def)
      file(WRITE ${def} "${text}")
    endif()
    target_sources(${name} PRIVATE ${def})
    set_property(TARGET ${name} APPEND PROPERTY LINK_DEPENDS ${def})
    if(A_SHARED AND CMAKE_SIZEOF_VOID_P EQUAL 4)
      orvik_decorated_import_library(${name} ${def})
    endif()
  endif()
  target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR} ${ORVIK_ROOT}/include ${A_PUBLIC_INCLUDES}
                                     PRIVATE ${A_INCLUDES})
  if(A_LIBS)
    target_link_libraries(${name} PUBLIC ${A_LIBS})
  endif()
endfunction()

# The import library of an i686 DLL whose .def exports standard-call functions by plain
# name (`Name = Name@N`): the linker's --out-implib would hold `_Name`, while callers built
# with the WINAPI declarations reference `_Name@N`.  dlltool with --kill-at makes one whose
# symbols are the decorated names and whose import names are the plain ones.
function(orvik_decorated_import_library name def)
  find_program(ORVIK_DLLTOOL NAMES i686-w64-mingw32-dlltool REQUIRED)
  file(STRINGS ${def} lines)
  set(text "EXPORTS\n")
  foreach(line ${lines})
    if(line MATCHES "^[ \t]*([A-Za-z_][A-Za-z0-9_]*)[ \t]*=[ \t]*([A-Za-z_][A-Za-z0-9_]*@[0-9]+)[ \t]*$")
      string(APPEND text "  ${CMAKE_MATCH_2}\n")
    endif()
  endforeach()
  set(import_def ${CMAKE_CURRENT_BINARY_DIR}/${name}.import.def)
  file(WRITE ${import_def} "${text}")
  add_custom_command(TARGET ${name} POST_BUILD
    COMMAND ${ORVIK_DLLTOOL} --kill-at -d ${import_def} -D $<TARGET_FILE_NAME:${name}>
            -l $<TARGET_LINKER_FILE:${name}>
    VERBATIM)
endfunction()

# The .def a DLL is linked with in this build (into `out_var`): the file itself on i686; on
# x86-64, where functions carry no standard-call decoration, a copy whose internal names
# (`Name = Name@N`) lose their argument size.  The exported names are the same in both.
function(orvik_build_def out_var def)
  if(CMAKE_SIZEOF_VOID_P EQUAL 8)
    get_filename_component(base ${def} NAME_WE)
    file(READ ${def} text)
    string(REGEX REPLACE "= ([A-Za-z_0-9]+)@[0-9]+" "= \\1" text "${text}")
    set(def ${CMAKE_CURRENT_BINARY_DIR}/${base}.x64.def)
    file(WRITE ${def} "${text}")
  endif()
  set(${out_var} ${def} PARENT_SCOPE)
endfunction()

function(orvik_unit_test name)
  if(ORVIK_FUZZ)
    return()
  endif()
  cmake_parse_arguments(A "" "TIMEOUT" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE ${A_LIBS} gmock gtest_main)
  add_test(NAME ${name} COMMAND ${name})
  if(NOT A_TIMEOUT)
    set(A_TIMEOUT 300)
  endif()
  set_tests_properties(${name} PROPERTIES TIMEOUT ${A_TIMEOUT})
  if(WIN32)
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "${ORVIK_WINE_ENV}" LABELS wine)
  else()
    set_tests_properties(${name} PROPERTIES LABELS native)
  endif()
endfunction()

function(orvik_native_test name)
  if(NOT WIN32)
    orvik_unit_test(${name} ${ARGN})
  endif()
endfunction()

function(orvik_wine_test name)
  if(NOT ORVIK_RUN_WINE)
    return()
  endif()
  cmake_parse_arguments(A "" "TIMEOUT" "SOURCES;LIBS;FILES" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE ${A_LIBS} gmock gtest_main)
  set(copies "")
  foreach(f ${A_FILES})
    if(TARGET ${f})
      list(APPEND copies --copy $<TARGET_FILE:${f}>)
      add_dependencies(${name} ${f})
    else()
      list(APPEND copies --copy ${f})
    endif()
  endforeach()
  add_test(NAME ${name}
           COMMAND ${ORVIK_WINE_TEST} --dir ${CMAKE_BINARY_DIR}/scratch/${name} ${copies}
                   -- $<TARGET_FILE:${name}>)
  if(NOT A_TIMEOUT)
    set(A_TIMEOUT 300)
  endif()
  set_tests_properties(${name} PROPERTIES TIMEOUT ${A_TIMEOUT} LABELS wine
                       ENVIRONMENT "${ORVIK_WINE_ENV};ORVIK_TIMEOUT=${A_TIMEOUT}")
endfunction()

function(orvik_fuzz_target name)
  if(NOT ORVIK_FUZZ)
    return()
  endif()
  cmake_parse_arguments(A "" "CORPUS;SECONDS" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE ${A_LIBS})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  if(NOT A_SECONDS)
    set(A_SECONDS 15)
  endif()
  set(work ${CMAKE_BINARY_DIR}/fuzz-corpus/${name})
  file(MAKE_DIRECTORY ${work})
  add_test(NAME ${name}
           COMMAND ${name} -max_total_time=${A_SECONDS} -rss_limit_mb=2048 ${work} ${A_CORPUS})
  set_tests_properties(${name} PROPERTIES TIMEOUT 300 LABELS fuzz)
endfunction()

# orvik_check_exports(target DEF file)   (i686 build only)
#   A test that lists the DLL's export table with objdump and compares the names with
#   those the module-definition file exports, so a deliverable ships exactly its exports
#   and the .def is their one list.
function(orvik_check_exports target)
  cmake_parse_arguments(A "" "DEF" "" ${ARGN})
  if(NOT WIN32 OR NOT CMAKE_SIZEOF_VOID_P EQUAL 4)
    return()
  endif()
  get_filename_component(expect ${A_DEF} ABSOLUTE)
  add_test(NAME ${target}_exports
           COMMAND ${ORVIK_ROOT}/tools/check-exports $<TARGET_FILE:${target}> ${expect})
  set_tests_properties(${target}_exports PROPERTIES LABELS exports)
endfunction()
