#pragma once
// Writes float PCM as OGG Vorbis. The stream serial number is fixed, so the same samples always
// give the same bytes.
#include <string>
#include <vector>

namespace synth {

// `samples` is interleaved; `quality` is Vorbis VBR quality (-0.1 .. 1). False with `error` set.
bool WriteOggVorbis(const std::string& path, const std::vector<float>& samples, int channels, int rate,
                    float quality, const std::string& title, std::string& error);

}  // namespace synth
