# Cross-compiles to WebAssembly with Debian's emscripten, against the libraries that
# scripts/web-setup.sh builds and stages into STRETCHER_WEB_DEPS. The "web" preset uses it,
# and so does the setup script for the libraries themselves.

set(STRETCHER_WEB_DEPS "${CMAKE_CURRENT_LIST_DIR}/../build/wasm-deps" CACHE PATH
    "Where scripts/web-setup.sh put emscripten's cache and the WebAssembly libraries")
get_filename_component(STRETCHER_WEB_DEPS "${STRETCHER_WEB_DEPS}" ABSOLUTE)

set(_stretcher_em_root /usr/share/emscripten)
set(_stretcher_em_config "${STRETCHER_WEB_DEPS}/emscripten.config")
foreach(needed "${_stretcher_em_root}/emcc.py" "${_stretcher_em_config}")
  if(NOT EXISTS "${needed}")
    message(FATAL_ERROR "No ${needed}: run scripts/web-setup.sh first.")
  endif()
endforeach()

# The tools are run as Debian's scripts under Debian's Python (their own first line): the
# wrappers in /usr/bin take whichever python3 comes first on the PATH, and a version
# manager's shim there costs a fifth of a second a call.
set(CMAKE_C_COMPILER "${_stretcher_em_root}/emcc.py")
set(CMAKE_CXX_COMPILER "${_stretcher_em_root}/em++.py")
set(CMAKE_AR "${_stretcher_em_root}/emar.py" CACHE FILEPATH "Emscripten ar")
set(CMAKE_RANLIB "${_stretcher_em_root}/emranlib.py" CACHE FILEPATH "Emscripten ranlib")

# Emscripten's toolchain asks em-config for the cache folder while it is read, so the
# configuration is in the environment at configure time; compiles and links name it on
# their command lines, since the build itself runs without that environment.
set(ENV{EM_CONFIG} "${_stretcher_em_config}")
set(ENV{EMSDK_PYTHON} /usr/bin/python3)
include(${_stretcher_em_root}/cmake/Modules/Platform/Emscripten.cmake)

# The staged libraries come first; nothing is ever looked for under the host's /usr, and
# pkg-config reads only the staged libraries' files.
list(PREPEND CMAKE_FIND_ROOT_PATH "${STRETCHER_WEB_DEPS}/prefix")
set(ENV{PKG_CONFIG_LIBDIR}
    "${STRETCHER_WEB_DEPS}/prefix/lib/pkgconfig:${STRETCHER_WEB_DEPS}/prefix/share/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")

# Exceptions are compiled into every C++ object, the libraries' too, so that one may pass
# through any frame: WebAssembly's own exception handling, not emscripten's slower one
# through JavaScript.
set(CMAKE_C_FLAGS_INIT "--em-config ${_stretcher_em_config}")
set(CMAKE_CXX_FLAGS_INIT "--em-config ${_stretcher_em_config} -fwasm-exceptions")

# Every try_compile reads this file again: it gets the same folder, and the compiler
# versions found once, which spares two runs of emcc per check.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES STRETCHER_WEB_DEPS CMAKE_C_COMPILER_VERSION
     CMAKE_CXX_COMPILER_VERSION)
