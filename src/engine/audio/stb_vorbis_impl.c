/* The decoder's implementation lives alone here: it leaves one-letter macros behind. */
#include <stb_vorbis.h>
