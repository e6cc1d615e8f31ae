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
