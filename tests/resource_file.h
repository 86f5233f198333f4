#pragma once
// Small resource files for tests, built field by field in the file's layout.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "resources/resource_types.h"

namespace quor::test {

class ResourceFile {
 public:
  // A sound plane: row k at height k, columns one pixel apart from x 0.
  ResourceFile() : bytes_(text_offset, 0) {
    for (int row = 0; row <= 99; ++row) {
      set_height(row, static_cast<Word>(row));
      for (int j = 0; j <= 319; ++j) set_x(row, j, static_cast<Word>(j));
    }
  }

  void set_nr(Word value) { put16(0, value); }
  void set_height(int row, Word value) { put16(2 + 642 * row, value); }
  void set_x(int row, int j, Word value) { put16(4 + 642 * row + 2 * j, value); }
  // Column m (1 = leftmost), row r (1 = top) of glyph g.
  void set_glyph_pixel(int g, int m, int r, Byte value) {
    bytes_[font_offset + 64 * g + 8 * (m - 1) + (r - 1)] = value;
  }
  void fill_glyph(int g, Byte value) {
    for (int m = 1; m <= 8; ++m)
      for (int r = 1; r <= 8; ++r) set_glyph_pixel(g, m, r, value);
  }
  void set_message(const std::string& text) {
    bytes_[message_offset] = static_cast<Byte>(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) bytes_[message_offset + 1 + i] = text[i];
  }
  // One 41-byte record: the length byte, then cells 1..40 (padded with spaces).
  void add_line(const std::string& cells, Byte length_byte) {
    bytes_.push_back(length_byte);
    for (std::size_t k = 0; k < 40; ++k)
      bytes_.push_back(k < cells.size() ? static_cast<Byte>(cells[k]) : Byte{32});
    ++lines_;
  }
  void add_line(const std::string& cells) { add_line(cells, static_cast<Byte>(cells.size())); }
  void append_bytes(std::size_t count, Byte value) { bytes_.insert(bytes_.end(), count, value); }
  void truncate(std::size_t size) { bytes_.resize(size); }

  const std::vector<Byte>& bytes() const { return bytes_; }
  int lines() const { return lines_; }

  void write(const std::filesystem::path& path) const {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(bytes_.data(), 1, bytes_.size(), f);
    std::fclose(f);
  }

 private:
  void put16(std::size_t at, Word value) {
    bytes_[at] = static_cast<Byte>(value);
    bytes_[at + 1] = static_cast<Byte>(value >> 8);
  }

  std::vector<Byte> bytes_;
  int lines_ = 0;
};

// A fresh empty folder that is the current folder while the object lives.
class ScratchFolder {
 public:
  ScratchFolder() : previous_(std::filesystem::current_path()) {
    std::string pattern = (std::filesystem::temp_directory_path() / "quor-test-XXXXXX").string();
    path_ = mkdtemp(pattern.data());
    std::filesystem::current_path(path_);
  }
  ~ScratchFolder() {
    std::filesystem::current_path(previous_);
    std::filesystem::remove_all(path_);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path previous_;
  std::filesystem::path path_;
};

}  // namespace quor::test
