#pragma once

// The GL API of the renderer: libepoxy natively (GL 3.3 core or GL ES 3.0, loaded at run
// time), emscripten's GL ES 3.0 (WebGL 2) in the web build. Only detail/ includes it.
#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif
