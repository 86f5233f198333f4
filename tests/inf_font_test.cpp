// quor-inf build --font: PSF 1 and PSF 2 console fonts, gzipped or not, give the same glyphs as
// the same font drawn in the text-art format.

#include <gtest/gtest.h>
#include <zlib.h>

#include <array>

#include "inf_tool.h"
#include "resources/resource_types.h"

namespace quor::test {
namespace {

// Four glyphs as rows of 8 pixels, the leftmost in the top bit, and the characters they show.
struct Glyph {
  int code;          // in code page 437
  const char* utf8;  // the character
  std::array<std::uint8_t, 8> rows;
};

const std::array<Glyph, 4> glyphs = {{
    {65, "A", {0x38, 0x6C, 0xC6, 0xC6, 0xFE, 0xC6, 0xC6, 0x00}},
    {130, "\u00E9", {0x0C, 0x18, 0x78, 0xCC, 0xFC, 0xC0, 0x78, 0x01}},
    {1, "\u263A", {0x7E, 0x81, 0xA5, 0x81, 0xBD, 0x99, 0x81, 0x7E}},
    {255, "\u00A0", {0x80, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}},
}};

std::string text_art() {
  std::string text = "; four glyphs\n";
  for (const Glyph& g : glyphs) {
    text += "\nglyph " + std::to_string(g.code) + "\n";
    for (std::uint8_t row : g.rows) {
      for (int bit = 7; bit >= 0; --bit) text += (row >> bit) & 1 ? '#' : '.';
      text += '\n';
    }
  }
  return text;
}

// PSF 1 without a table: glyph g is code g.
std::vector<std::uint8_t> psf1() {
  std::vector<std::uint8_t> bytes = {0x36, 0x04, 0x00, 8};
  bytes.resize(4 + 256 * 8);
  for (const Glyph& g : glyphs) {
    std::copy(g.rows.begin(), g.rows.end(), bytes.begin() + 4 + g.code * 8);
  }
  return bytes;
}

void put32(std::vector<std::uint8_t>& bytes, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// PSF 2 with a Unicode table: the glyphs in reverse order, a decoy glyph first that shows only a
// character outside code page 437 and a sequence, and a second glyph for 'A' that loses to the
// first.
std::vector<std::uint8_t> psf2() {
  std::vector<std::uint8_t> bytes = {0x72, 0xB5, 0x4A, 0x86};
  put32(bytes, 0);   // version
  put32(bytes, 32);  // header size
  put32(bytes, 1);   // has a Unicode table
  put32(bytes, static_cast<std::uint32_t>(glyphs.size() + 2));
  put32(bytes, 8);  // bytes per glyph
  put32(bytes, 8);  // height
  put32(bytes, 8);  // width
  const std::array<std::uint8_t, 8> decoy = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  bytes.insert(bytes.end(), decoy.begin(), decoy.end());
  for (auto g = glyphs.rbegin(); g != glyphs.rend(); ++g) {
    bytes.insert(bytes.end(), g->rows.begin(), g->rows.end());
  }
  bytes.insert(bytes.end(), decoy.begin(), decoy.end());
  const auto add_text = [&](const std::string& text) {
    bytes.insert(bytes.end(), text.begin(), text.end());
  };
  add_text("\u20AC");  // the decoy: a character code page 437 lacks
  bytes.push_back(0xFE);
  add_text("A\u0301");  // a sequence, never a single code
  bytes.push_back(0xFF);
  for (auto g = glyphs.rbegin(); g != glyphs.rend(); ++g) {
    add_text(g->utf8);
    add_text("\u0391");  // also shown by this glyph, but not in code page 437
    bytes.push_back(0xFF);
  }
  add_text("A");  // the decoy again: 'A' already has its glyph
  bytes.push_back(0xFF);
  return bytes;
}

std::vector<std::uint8_t> gzipped(const std::vector<std::uint8_t>& bytes,
                                  const std::filesystem::path& path) {
  gzFile file = gzopen(path.string().c_str(), "wb");
  gzwrite(file, bytes.data(), static_cast<unsigned>(bytes.size()));
  gzclose(file);
  return read_file_bytes(path);
}

std::vector<std::uint8_t> font_block_built_from(const std::filesystem::path& font,
                                                const ScratchFolder& scratch) {
  const auto out = scratch / (font.filename().string() + ".inf");
  const ToolRun run =
      run_inf({"build", "--text", content_file("crawl.txt"), "--message", "A", "--font",
               font.string(), "--plane", content_file("plane.conf"), "-o", out.string()},
              scratch);
  EXPECT_EQ(run.exit_code, 0) << font << ": " << run.err;
  const auto bytes = read_file_bytes(out);
  if (bytes.size() < static_cast<std::size_t>(message_offset)) return {};
  return std::vector<std::uint8_t>(bytes.begin() + font_offset, bytes.begin() + message_offset);
}

TEST(InfFont, PsfFontsGiveTheGlyphsOfTheTextArtFont) {
  ScratchFolder scratch;
  write_file(scratch / "font.txt", text_art());
  write_file(scratch / "font.psf", psf1());
  write_file(scratch / "font.psf2", psf2());
  gzipped(psf1(), scratch / "font.psf.gz");
  gzipped(psf2(), scratch / "font.psf2.gz");

  const auto expected = font_block_built_from(scratch / "font.txt", scratch);
  ASSERT_EQ(expected.size(), 16384u);
  // Column 1 of 'A' is rows 3..7 set; glyph bytes are stored column by column.
  EXPECT_EQ(std::vector<std::uint8_t>(expected.begin() + 65 * 64, expected.begin() + 65 * 64 + 8),
            (std::vector<std::uint8_t>{0, 0, 1, 1, 1, 1, 1, 0}));
  for (const char* name : {"font.psf", "font.psf2", "font.psf.gz", "font.psf2.gz"}) {
    EXPECT_EQ(font_block_built_from(scratch / name, scratch), expected) << name;
  }
}

TEST(InfFont, FontsOtherThan8x8AreBadInput) {
  ScratchFolder scratch;
  auto tall = psf1();
  tall[3] = 16;
  write_file(scratch / "tall.psf", tall);
  const ToolRun run = run_inf({"build", "--text", content_file("crawl.txt"), "--message", "A",
                               "--font", (scratch / "tall.psf").string(), "--plane",
                               content_file("plane.conf"), "-o", (scratch / "a.inf").string()},
                              scratch);
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_NE(run.err.find((scratch / "tall.psf").string() + ": "), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("not 8x8"), std::string::npos) << run.err;
}

}  // namespace
}  // namespace quor::test
