/* The whole decoder lives in its header; without STB_VORBIS_HEADER_ONLY this
   file is its implementation. */
#include <stb/stb_vorbis.h>
