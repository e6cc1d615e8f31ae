/* The implementations of the stb libraries, compiled for the web build, whose libstb Debian
 * does not build: scripts/web-setup.sh compiles this file against the staged headers into
 * the library that its stb.pc names, so that code which links stb natively links the same
 * way for the web. The same set as the game may use of Debian's libstb. */
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
#define STB_IMAGE_RESIZE_IMPLEMENTATION
#include <stb_image_resize.h>
#define STB_RECT_PACK_IMPLEMENTATION
#include <stb_rect_pack.h>
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>
#define STB_PERLIN_IMPLEMENTATION
#include <stb_perlin.h>
#define STB_SPRINTF_IMPLEMENTATION
#include <stb_sprintf.h>
#define STB_DS_IMPLEMENTATION
#include <stb_ds.h>
