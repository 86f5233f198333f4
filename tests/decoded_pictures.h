#pragma once
// A recording's pictures as other programs' decoders show them (ffmpeg, libwebp), as 0xRRGGBB
// pixels, and what a picture of the PC must show in them.

#include <gtest/gtest.h>
#include <webp/demux.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "inf_tool.h"
#include "machine/refresh.h"

namespace quor::test {

using Pictures = std::vector<std::vector<std::uint32_t>>;  // 0xRRGGBB pixels, picture by picture

// Each pixel's DAC colour at its 8-bit levels, row by row.
inline std::vector<std::uint32_t> colours_of(const pc::Refresh& picture) {
  std::vector<std::uint32_t> colours;
  for (const Byte entry : picture.pixels) {
    const pc::DacEntry& c = picture.dac[entry];
    colours.push_back(static_cast<std::uint32_t>(pc::dac_to_8bit(c.r)) << 16 |
                      pc::dac_to_8bit(c.g) << 8 | pc::dac_to_8bit(c.b));
  }
  return colours;
}

// The pictures ffmpeg decodes from a file, each width x height: every one the file holds, none
// repeated or dropped for a rate.
inline Pictures ffmpeg_pictures(const std::filesystem::path& file, int width, int height) {
  const std::string command = "ffmpeg -v error -i '" + file.string() +
                              "' -vsync passthrough -f rawvideo -pix_fmt rgb24 pipe:1";
  Pictures pictures;
  std::FILE* out = popen(command.c_str(), "r");
  std::vector<unsigned char> rgb(static_cast<std::size_t>(width * height * 3));
  while (out && std::fread(rgb.data(), 1, rgb.size(), out) == rgb.size()) {
    std::vector<std::uint32_t>& picture = pictures.emplace_back();
    for (std::size_t i = 0; i < rgb.size(); i += 3) {
      picture.push_back(std::uint32_t{rgb[i]} << 16 | std::uint32_t{rgb[i + 1]} << 8 | rgb[i + 2]);
    }
  }
  if (out) pclose(out);
  return pictures;
}

// An animated WebP as a player shows it, through libwebp's demuxer.
struct WebpShown {
  Pictures pictures;      // a pixel not opaque is 0xFF000000, never a colour
  std::vector<int> ends;  // milliseconds
  int width = 0, height = 0;
};

// Fails the test when libwebp cannot read the file or it does not loop forever.
inline WebpShown decode_webp(const std::filesystem::path& file) {
  const std::vector<std::uint8_t> bytes = read_file_bytes(file);
  WebPAnimDecoderOptions options;
  WebPAnimDecoderOptionsInit(&options);
  options.color_mode = MODE_RGBA;
  const WebPData data{bytes.data(), bytes.size()};
  WebPAnimDecoder* decoder = WebPAnimDecoderNew(&data, &options);
  WebpShown shown;
  WebPAnimInfo info;
  if (!decoder || !WebPAnimDecoderGetInfo(decoder, &info)) {
    ADD_FAILURE() << file << ": libwebp cannot read it";
    if (decoder) WebPAnimDecoderDelete(decoder);
    return shown;
  }
  EXPECT_EQ(info.loop_count, 0u) << "loops forever";
  shown.width = static_cast<int>(info.canvas_width);
  shown.height = static_cast<int>(info.canvas_height);
  const int pixels = shown.width * shown.height;
  std::uint8_t* rgba = nullptr;
  int end = 0;
  while (WebPAnimDecoderGetNext(decoder, &rgba, &end)) {
    std::vector<std::uint32_t>& picture = shown.pictures.emplace_back();
    for (int i = 0; i < pixels * 4; i += 4) {
      picture.push_back(rgba[i + 3] == 255 ? std::uint32_t{rgba[i]} << 16 |
                                                 std::uint32_t{rgba[i + 1]} << 8 | rgba[i + 2]
                                           : 0xFF000000);
    }
    shown.ends.push_back(end);
  }
  WebPAnimDecoderDelete(decoder);
  return shown;
}

}  // namespace quor::test
