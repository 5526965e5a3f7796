// OGG sound files, as the clip loader decodes them.
#include "fuzz_sound.h"
#include "fuzz_target.h"

SKYWHEEL_FUZZ_TARGET(ogg) {
  skywheel_fuzz::DecodeSound(data, size);
  return 0;
}
