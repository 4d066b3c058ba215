# Build helpers shared by every folder of the tree.
#
# Three builds: native (portable cores, sanitizers), win32 (i686: the deliverables as they
# ship) and win64 (x86-64: the same sources with every Windows test, run under wine64,
# since this machine's kernel runs no 32-bit programs).  ORVIK_RUN_WINE is true in the
# win64 build only; the win32 build compiles no tests and checks the deliverables' exports.
#
#   orvik_library(name [SHARED] SOURCES ... [LIBS ...] [DEF file] [INCLUDES ...])
#       DEF is written in its i686 form (`CalcMisr = CalcMisr@36`); for x86-64 the
#       standard-call decorations are dropped from it automatically.
#       A library.  Portable cores are STATIC and build in both builds; Win32 deliverables
#       are SHARED and build only in the win32 build (guard them with `if(WIN32)`).
#   orvik_unit_test(name SOURCES ... [LIBS ...])
#       A GoogleTest program of portable code: runs natively (with sanitizers) and, in the
#       win32 build, under Wine through the cross-compiling emulator.
#   orvik_wine_test(name SOURCES ... [LIBS ...] [FILES targets-or-paths ...] [TIMEOUT s] [DISPLAY])
#       A GoogleTest program that needs Windows (win32 build only).  It runs from its own
#       scratch folder holding a fresh copy of itself and of FILES, which therefore is
#       "the host program's directory" of everything it loads.
#   orvik_native_test(name SOURCES ... [LIBS ...])
#       Native build only (simulators with no Windows counterpart to test).
#   orvik_fuzz_target(name SOURCES ... [LIBS ...] [CORPUS dir] [SECONDS n])
#       A libFuzzer harness (fuzz build only: clang, -DORVIK_FUZZ=ON); its test is a short
#       run over the corpus folder, which holds a few seed inputs.

set(ORVIK_ROOT ${CMAKE_CURRENT_LIST_DIR}/..)
set(ORVIK_WINE_RUN ${ORVIK_ROOT}/tools/wine-run)
set(ORVIK_WINE_TEST ${ORVIK_ROOT}/tools/wine-test)

set(ORVIK_RUN_WINE OFF)
if(WIN32 AND CMAKE_SIZEOF_VOID_P EQUAL 8)
  set(ORVIK_RUN_WINE ON)
endif()

if(WIN32)
  set(ORVIK_WINEPREFIX ${CMAKE_BINARY_DIR}/wineprefix)
  add_compile_options(-Wall -Wextra -Wno-unused-parameter)
  add_compile_definitions(WIN32_LEAN_AND_MEAN _WIN32_WINNT=0x0501 WINVER=0x0501 NOMINMAX)
  add_link_options(-static -static-libgcc -static-libstdc++)
else()
  add_compile_options(-Wall -Wextra -Wno-unused-parameter)
  if(ORVIK_FUZZ)
    add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer -g)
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
  endif()
  target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR} ${ORVIK_ROOT}/include ${A_PUBLIC_INCLUDES}
                                     PRIVATE ${A_INCLUDES})
  if(A_LIBS)
    target_link_libraries(${name} PUBLIC ${A_LIBS})
  endif()
endfunction()

function(orvik_unit_test name)
  if(ORVIK_FUZZ OR (WIN32 AND NOT ORVIK_RUN_WINE))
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
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "WINEPREFIX=${ORVIK_WINEPREFIX}" LABELS wine)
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
                       ENVIRONMENT "WINEPREFIX=${ORVIK_WINEPREFIX};ORVIK_TIMEOUT=${A_TIMEOUT}")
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

# orvik_check_exports(target DEF file)   (win32 build only)
#   A test that lists the DLL's export table with objdump and compares the names with
#   those the module-definition file exports, so a deliverable ships exactly its exports
#   and the .def is their one list.
function(orvik_check_exports target)
  cmake_parse_arguments(A "" "DEF" "" ${ARGN})
  if(NOT WIN32 OR ORVIK_RUN_WINE)
    return()
  endif()
  get_filename_component(expect ${A_DEF} ABSOLUTE)
  add_test(NAME ${target}_exports
           COMMAND ${ORVIK_ROOT}/tools/check-exports $<TARGET_FILE:${target}> ${expect})
  set_tests_properties(${target}_exports PROPERTIES LABELS exports)
endfunction()
