# Writes the page into OUT: the page's own files from SOURCE, and the service worker with
# the list of every file a visit fetches and a version made of their contents, so that a
# new build (any file changed) replaces the copies a browser keeps for offline play.
# Usage: cmake -DSOURCE=<web/> -DOUT=<build>/web -P WritePage.cmake
# (The program's .js, .wasm and .data and the icons are already in OUT.)

foreach(file index.html manifest.webmanifest)
  configure_file(${SOURCE}/${file} ${OUT}/${file} COPYONLY)
endforeach()

file(GLOB icons RELATIVE ${OUT} ${OUT}/icons/*.png)
list(SORT icons)
set(files index.html manifest.webmanifest stretcher-run.js stretcher-run.wasm stretcher-run.data ${icons})
set(hashes "")
set(list "  './',\n")
foreach(file ${files})
  if(NOT EXISTS ${OUT}/${file})
    message(FATAL_ERROR "the page has no ${file} in ${OUT}")
  endif()
  file(SHA256 ${OUT}/${file} hash)
  string(APPEND hashes "${file} ${hash}\n")
  string(APPEND list "  './${file}',\n")
endforeach()
string(SHA256 version "${hashes}")
string(SUBSTRING "${version}" 0 16 STRETCHER_PAGE_VERSION)
set(STRETCHER_PAGE_FILES "${list}")
configure_file(${SOURCE}/sw.js.in ${OUT}/sw.js @ONLY)
