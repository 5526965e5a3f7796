/*
 * Encodes interleaved floats as one Ogg Vorbis stream and writes it page by page while encoding.
 * Samples enter the analysis in chunks and leave as packets, which the Ogg stream gathers into
 * pages for the file. Trouble opening the file or setting up the encoder returns at once; a failed
 * page write just clears a flag, so the encoder still runs to its end and its state is released in
 * one place.
 */
#include "ogg_writer.h"

#include <vorbis/vorbisenc.h>

#include <cstdio>
#include <memory>

namespace synth {

namespace {
constexpr int kSerial = 0x5357;  // fixed: reproducible files

bool WritePage(std::FILE* f, const ogg_page& page) {
  return std::fwrite(page.header, 1, static_cast<std::size_t>(page.header_len), f) ==
             static_cast<std::size_t>(page.header_len) &&
         std::fwrite(page.body, 1, static_cast<std::size_t>(page.body_len), f) ==
             static_cast<std::size_t>(page.body_len);
}
}  // namespace

bool WriteOggVorbis(const std::string& path, const std::vector<float>& samples, int channels, int rate,
                    float quality, const std::string& title, std::string& error) {
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "wb"), &std::fclose);
  if (!file) {
    error = "cannot write " + path;
    return false;
  }
  vorbis_info vi;
  vorbis_info_init(&vi);
  if (vorbis_encode_init_vbr(&vi, channels, rate, quality) != 0) {
    vorbis_info_clear(&vi);
    error = "the encoder refused the settings";
    return false;
  }
  vorbis_comment vc;
  vorbis_comment_init(&vc);
  vorbis_comment_add_tag(&vc, "TITLE", title.c_str());
  vorbis_comment_add_tag(&vc, "ENCODER", "skywheel_synth");
  vorbis_dsp_state vd;
  vorbis_block vb;
  vorbis_analysis_init(&vd, &vi);
  vorbis_block_init(&vd, &vb);
  ogg_stream_state os;
  ogg_stream_init(&os, kSerial);

  ogg_packet header, comments, codebooks;
  vorbis_analysis_headerout(&vd, &vc, &header, &comments, &codebooks);
  // Vorbis needs these three packets first and in this order. The flush below ends their last page
  // early, so audio data starts on a fresh one.
  ogg_stream_packetin(&os, &header);
  ogg_stream_packetin(&os, &comments);
  ogg_stream_packetin(&os, &codebooks);
  ogg_page page;
  bool ok = true;
  while (ogg_stream_flush(&os, &page) != 0) ok = ok && WritePage(file.get(), page);

  // Runs after each vorbis_analysis_wrote to empty the encoder. Pageout yields a page once enough
  // data has gathered, so a part-filled one waits in `os` for later packets or the final flush.
  // After a failed write, `ok &&` skips further writes but packets are still consumed.
  auto drain = [&] {
    ogg_packet packet;
    while (vorbis_analysis_blockout(&vd, &vb) == 1) {
      vorbis_analysis(&vb, nullptr);
      vorbis_bitrate_addblock(&vb);
      while (vorbis_bitrate_flushpacket(&vd, &packet) != 0) {
        ogg_stream_packetin(&os, &packet);
        while (ogg_stream_pageout(&os, &page) != 0) ok = ok && WritePage(file.get(), page);
      }
    }
  };
  const std::size_t frames = samples.size() / static_cast<std::size_t>(channels);
  constexpr std::size_t kChunk = 4096;
  for (std::size_t start = 0; start < frames; start += kChunk) {
    // The last chunk may be short: 10000 frames go in as 4096, 4096 and 1808.
    const std::size_t n = std::min(kChunk, frames - start);
    float** buffer = vorbis_analysis_buffer(&vd, static_cast<int>(n));
    for (std::size_t i = 0; i < n; ++i) {
      for (int c = 0; c < channels; ++c) {
        buffer[c][i] =
            samples[(start + i) * static_cast<std::size_t>(channels) + static_cast<std::size_t>(c)];
      }
    }
    vorbis_analysis_wrote(&vd, static_cast<int>(n));
    drain();
  }
  // A count of zero marks the end of the stream, which lets the encoder release its held-back
  // blocks.
  vorbis_analysis_wrote(&vd, 0);
  drain();
  while (ogg_stream_flush(&os, &page) != 0) ok = ok && WritePage(file.get(), page);

  // Torn down in reverse order of set-up, as `vd` refers to `vi` and `vb` to `vd`.
  ogg_stream_clear(&os);
  vorbis_block_clear(&vb);
  vorbis_dsp_clear(&vd);
  vorbis_comment_clear(&vc);
  vorbis_info_clear(&vi);
  if (!ok) error = "write failed for " + path;
  return ok;
}

}  // namespace synth
