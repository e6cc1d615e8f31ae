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

# stretcher_test(NAME SOURCES ... [DEPS ...] [NATIVE_ONLY] [NATIVE_ONLY_CASES pattern ...])
# A GoogleTest executable registered with ctest. Tests run from the build
# folder with STRETCHER_SOURCE_DIR pointing at the checkout (for content/).
# The WebAssembly build runs them under node. What needs a window, GL or a child
# process (fork, a death test) stays native: NATIVE_ONLY marks a whole suite,
# NATIVE_ONLY_CASES the cases of one by gtest patterns ("Suite.Case", "Suite.*").
# The web build leaves them out; natively they carry the label "native-only".
function(stretcher_test name)
  cmake_parse_arguments(ARG "NATIVE_ONLY" "" "SOURCES;DEPS;NATIVE_ONLY_CASES" ${ARGN})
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
  set(properties ENVIRONMENT "STRETCHER_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
  # An empty value would vanish from the list and take the next property's name as its own.
  if(STRETCHER_GRAPHICS_TEST_ENVIRONMENT AND
     ("engine_render" IN_LIST ARG_DEPS OR "engine_sdl" IN_LIST ARG_DEPS))
    list(APPEND properties ENVIRONMENT_MODIFICATION "${STRETCHER_GRAPHICS_TEST_ENVIRONMENT}")
  endif()
  if(ARG_NATIVE_ONLY)
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES LABELS native-only ${properties})
  elseif(ARG_NATIVE_ONLY_CASES)
    list(JOIN ARG_NATIVE_ONLY_CASES ":" cases)
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 TEST_FILTER "-${cases}"
        PROPERTIES ${properties})
    if(NOT EMSCRIPTEN)
      gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 TEST_FILTER "${cases}"
          TEST_LIST ${name}_NATIVE_ONLY PROPERTIES LABELS native-only ${properties})
    endif()
  else()
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES ${properties})
  endif()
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
# Every one finds the content as the executable does: the checkout's content/, or the
# folder after --content (bench/support/BenchArguments.h).
function(stretcher_bench name)
  cmake_parse_arguments(ARG "WEB" "" "SOURCES;DEPS" ${ARGN})
  if(EMSCRIPTEN AND NOT ARG_WEB)
    # Declared, so that what its folder sets on it still applies, but never built.
    add_executable(${name} EXCLUDE_FROM_ALL ${ARG_SOURCES})
    return()
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_compile_options(${name} PRIVATE ${STRETCHER_WARNINGS})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_compile_definitions(${name} PRIVATE STRETCHER_DEFAULT_CONTENT_DIR="${PROJECT_SOURCE_DIR}/content")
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
