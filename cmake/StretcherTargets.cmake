# Shared helpers so that every folder declares its targets the same way.

set(STRETCHER_WARNINGS -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor
    -Wold-style-cast -Wcast-align -Woverloaded-virtual
    -Wimplicit-fallthrough)

# stretcher_library(NAME SOURCES ... [FOLDER dir] [DEPS ...] [PRIVATE_DEPS ...])
# One static library per folder of engine/ and of game/. Headers are included as
# "engine/core/Log.h", so the include root is the repository root. FOLDER is the folder the
# library is (the current source folder when not given).
#
# The layers: a library of engine/ or game/ may include only headers of its own folder and
# of the folders of the libraries it depends on (DEPS and PRIVATE_DEPS, with theirs), and
# another folder's detail/ (its platform code) only from its own detail/. Building a library checks its
# folder's includes first (cmake/CheckLayers.cmake), so an include against the order fails
# the build with the file, the line and what the folder may reach.
function(stretcher_library name)
  cmake_parse_arguments(ARG "" "FOLDER" "SOURCES;DEPS;PRIVATE_DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_compile_options(${name} PRIVATE ${STRETCHER_WARNINGS})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
  if(NOT ARG_FOLDER)
    set(ARG_FOLDER ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${ARG_FOLDER})
  if(folder MATCHES "^(engine|game)(/|$)")
    set_target_properties(${name} PROPERTIES STRETCHER_FOLDER ${folder})
    set_property(GLOBAL APPEND PROPERTY STRETCHER_LAYERED_LIBRARIES ${name})
  endif()
endfunction()

# The folders `name` may include from: its own and those of every library it links, found
# once every library is declared (a folder may name a library declared after it).
function(_stretcher_reach name out)
  get_property(known GLOBAL PROPERTY STRETCHER_REACH_${name} SET)
  if(known)
    get_property(reach GLOBAL PROPERTY STRETCHER_REACH_${name})
    set(${out} "${reach}" PARENT_SCOPE)
    return()
  endif()
  set(reach "")
  if(TARGET ${name})
    get_target_property(aliased ${name} ALIASED_TARGET)
    if(aliased)
      set(name ${aliased})
    endif()
    get_target_property(folder ${name} STRETCHER_FOLDER)
    if(folder)
      list(APPEND reach ${folder})
      get_target_property(links ${name} LINK_LIBRARIES)
      foreach(link IN LISTS links)
        _stretcher_reach(${link} theirs)
        list(APPEND reach ${theirs})
      endforeach()
      list(REMOVE_DUPLICATES reach)
    endif()
  endif()
  set_property(GLOBAL PROPERTY STRETCHER_REACH_${name} "${reach}")
  set(${out} "${reach}" PARENT_SCOPE)
endfunction()

function(_stretcher_check_layers)
  get_property(libraries GLOBAL PROPERTY STRETCHER_LAYERED_LIBRARIES)
  set(script ${PROJECT_SOURCE_DIR}/cmake/CheckLayers.cmake)
  foreach(name IN LISTS libraries)
    get_target_property(folder ${name} STRETCHER_FOLDER)
    _stretcher_reach(${name} reach)
    list(JOIN reach "," reachText)
    file(GLOB files CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${folder}/*.h ${PROJECT_SOURCE_DIR}/${folder}/*.cpp
         ${PROJECT_SOURCE_DIR}/${folder}/detail/*.h ${PROJECT_SOURCE_DIR}/${folder}/detail/*.cpp)
    set(stamp ${CMAKE_BINARY_DIR}/layers/${name}.checked)
    add_custom_command(OUTPUT ${stamp}
      COMMAND ${CMAKE_COMMAND} -DLIBRARY=${name} -DFOLDER=${folder} -DREACH=${reachText}
              -DROOT=${PROJECT_SOURCE_DIR} -DSTAMP=${stamp} -P ${script}
      DEPENDS ${files} ${script}
      COMMENT "Checking the layers of ${folder}"
      VERBATIM)
    add_custom_target(${name}_layers DEPENDS ${stamp})
    add_dependencies(${name} ${name}_layers)
  endforeach()
endfunction()
cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL _stretcher_check_layers)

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
