# What the WebAssembly build (the "web" preset) adds to the targets. Included only when
# compiling with emscripten.

set(STRETCHER_NODE_PRE_JS ${CMAKE_CURRENT_LIST_DIR}/web/node-pre.js)

# stretcher_node_program(TARGET)
# A program that runs under node, as the tests and the command-line tools do: the host's
# files straight through (NODERAWFS), an exit status that reaches the shell, a heap that
# grows, and node's own environment.
function(stretcher_node_program target)
  target_link_options(${target} PRIVATE -sNODERAWFS=1 -sEXIT_RUNTIME=1 -sALLOW_MEMORY_GROWTH=1
      "SHELL:--pre-js ${STRETCHER_NODE_PRE_JS}")
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${STRETCHER_NODE_PRE_JS})
endfunction()

# clang 14 finds the coroutine library in std::experimental there (engine/core/Coroutine.h),
# and says at every coroutine that LLVM 15 will not.
list(APPEND STRETCHER_WARNINGS -Wno-deprecated-experimental-coroutine)

# --- The game in a page --------------------------------------------------------------------
set(STRETCHER_WEB_SOURCE_DIR ${PROJECT_SOURCE_DIR}/web)
# Where the page's program finds the content and the font in its own file system: the
# content at a folder of its own (the program's default), the font where the desktop finds
# it, so that nothing else changes.
set(STRETCHER_WEB_CONTENT_DIR /content)
set(STRETCHER_WEB_FONT /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf)
# Debian's own Python first: the browser test needs its python3-websocket, which a Python
# of a version manager earlier on the PATH does not see.
find_program(STRETCHER_WEB_PYTHON NAMES python3 PATHS /usr/bin NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
find_program(STRETCHER_WEB_PYTHON NAMES python3 NO_CMAKE_FIND_ROOT_PATH REQUIRED)

# stretcher_web_page(TARGET)
# Makes TARGET the program of the page in web/: written with the page's files into web/
# of the build folder (index.html, the program's .js, .wasm and .data, the manifest and
# its icons, and the service worker that keeps them all for offline play). The content
# folder and the font are packed into the .data file; the preference folder is kept in the
# browser's storage (web/storage.js).
function(stretcher_web_page target)
  set(out ${CMAKE_BINARY_DIR}/web)
  set(web ${STRETCHER_WEB_SOURCE_DIR})
  file(GLOB content_files CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/content/*.json)
  set_target_properties(${target} PROPERTIES OUTPUT_NAME stretcher-run SUFFIX .js
      RUNTIME_OUTPUT_DIRECTORY ${out})
  target_link_options(${target} PRIVATE -sENVIRONMENT=web -sALLOW_MEMORY_GROWTH=1 -lidbfs.js
      "SHELL:--pre-js ${web}/storage.js"
      "SHELL:--preload-file ${PROJECT_SOURCE_DIR}/content@${STRETCHER_WEB_CONTENT_DIR}"
      "SHELL:--preload-file ${STRETCHER_WEB_FONT}@${STRETCHER_WEB_FONT}")
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${web}/storage.js ${content_files}
      ${STRETCHER_WEB_FONT})

  set(icons ${out}/icons/icon-192.png ${out}/icons/icon-512.png ${out}/icons/icon-maskable-512.png
      ${out}/icons/apple-touch-icon.png)
  add_custom_command(OUTPUT ${icons}
    COMMAND ${STRETCHER_WEB_PYTHON} ${web}/make-icons.py ${out}/icons
    DEPENDS ${web}/make-icons.py
    COMMENT "Drawing the page's icons")
  set(page_files ${web}/index.html ${web}/manifest.webmanifest ${web}/sw.js.in)
  add_custom_command(OUTPUT ${out}/sw.js ${out}/index.html ${out}/manifest.webmanifest
    COMMAND ${CMAKE_COMMAND} -DSOURCE=${web} -DOUT=${out} -P ${PROJECT_SOURCE_DIR}/cmake/web/WritePage.cmake
    DEPENDS ${target} ${page_files} ${icons} ${PROJECT_SOURCE_DIR}/cmake/web/WritePage.cmake
    COMMENT "Writing the page and its service worker")
  add_custom_target(${target}-page ALL DEPENDS ${out}/sw.js)

  # The page as one file for any static host (scripts/package.sh --web): the folder, with a
  # README.txt beside it that says how to serve it, zipped.
  set(name stretcher-run-web-${PROJECT_VERSION})
  set(zip ${CMAKE_BINARY_DIR}/${name}.zip)
  set(stage ${CMAKE_BINARY_DIR}/zip-stage)
  add_custom_command(OUTPUT ${zip}
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${stage}
    COMMAND ${CMAKE_COMMAND} -E copy_directory ${out} ${stage}/${name}/stretcher-run
    COMMAND ${CMAKE_COMMAND} -E copy ${web}/README-host.txt ${stage}/${name}/README.txt
    COMMAND ${CMAKE_COMMAND} -E chdir ${stage} ${CMAKE_COMMAND} -E tar cf ${zip} --format=zip ${name}
    DEPENDS ${out}/sw.js ${web}/README-host.txt
    COMMENT "Zipping the page for a static host")
  add_custom_target(${target}-zip DEPENDS ${zip})
endfunction()
