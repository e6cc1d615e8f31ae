# Shared helpers so that every folder declares its targets the same way.

set(STRETCHER_WARNINGS -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor
    -Wold-style-cast -Wcast-align -Woverloaded-virtual
    -Wimplicit-fallthrough)

# stretcher_library(NAME SOURCES ... [DEPS ...] [PRIVATE_DEPS ...])
# One static library per engine folder and one for the game. Headers are
# included as "engine/core/Log.h", so the include root is the repository root.
function(stretcher_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;PRIVATE_DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_compile_options(${name} PRIVATE ${STRETCHER_WARNINGS})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
endfunction()

# stretcher_test(NAME SOURCES ... [DEPS ...] [NATIVE_ONLY])
# A GoogleTest executable registered with ctest. Tests run from the build
# folder with STRETCHER_SOURCE_DIR pointing at the checkout (for content/).
# The WebAssembly build runs them under node; NATIVE_ONLY marks a suite that
# needs a window, GL or a child process: the web build leaves it out, and
# natively it carries the label "native-only".
function(stretcher_test name)
  cmake_parse_arguments(ARG "NATIVE_ONLY" "" "SOURCES;DEPS" ${ARGN})
  if(ARG_NATIVE_ONLY AND EMSCRIPTEN)
    return()
  endif()
  add_executable(${name} ${ARG_SOURCES})
  if(EMSCRIPTEN)
    stretcher_node_program(${name})
  endif()
  target_compile_options(${name} PRIVATE ${STRETCHER_WARNINGS})
  target_compile_definitions(${name} PRIVATE
      STRETCHER_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} test_support GTest::gtest_main)
  set(modification "")
  if("engine_render" IN_LIST ARG_DEPS OR "engine_sdl" IN_LIST ARG_DEPS)
    set(modification "${STRETCHER_GRAPHICS_TEST_ENVIRONMENT}")
  endif()
  set(properties ENVIRONMENT "STRETCHER_SOURCE_DIR=${PROJECT_SOURCE_DIR}"
                 ENVIRONMENT_MODIFICATION "${modification}")
  if(ARG_NATIVE_ONLY)
    list(APPEND properties LABELS native-only)
  endif()
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES ${properties})
endfunction()

# Tests that open a window load the system's GL driver, whose own allocations stay until
# the process ends and are unloaded before LeakSanitizer looks: under the sanitizers such
# tests (those linking engine_render or engine_sdl, and any test that adds this to its
# ENVIRONMENT_MODIFICATION) are checked for memory errors and undefined behaviour, not leaks.
if(STRETCHER_SANITIZE)
  set(STRETCHER_GRAPHICS_TEST_ENVIRONMENT "ASAN_OPTIONS=string_append::detect_leaks=0")
else()
  set(STRETCHER_GRAPHICS_TEST_ENVIRONMENT "")
endif()

# stretcher_bench(NAME SOURCES ... [DEPS ...] [WEB])
# A Google Benchmark executable; not registered with ctest; native only. A WEB one
# times itself instead (no Google Benchmark) and is built for the web too, to run
# under node against the native one; it finds the checkout in STRETCHER_SOURCE_DIR.
function(stretcher_bench name)
  cmake_parse_arguments(ARG "WEB" "" "SOURCES;DEPS" ${ARGN})
  if(EMSCRIPTEN AND NOT ARG_WEB)
    return()
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_compile_options(${name} PRIVATE ${STRETCHER_WARNINGS})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  if(ARG_WEB)
    target_compile_definitions(${name} PRIVATE STRETCHER_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
    target_link_libraries(${name} PRIVATE ${ARG_DEPS})
    if(EMSCRIPTEN)
      stretcher_node_program(${name})
    endif()
  else()
    target_link_libraries(${name} PRIVATE ${ARG_DEPS} benchmark::benchmark)
  endif()
endfunction()
