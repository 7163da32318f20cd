/* The Ogg Vorbis decoder from the system's stb package, built once here. Clips are decoded from
   memory (the resources hand us bytes), so the stdio entry points are left out. */
#define STB_VORBIS_NO_STDIO 1
#include <stb/stb_vorbis.h>
