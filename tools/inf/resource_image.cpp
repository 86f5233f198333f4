/*
 * Splits a resource file into its parts and joins them again, by copying bytes at fixed offsets.
 * The two functions mirror each other, so a change of layout has to be made in both.
 */
#include "resource_image.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "input_error.h"

namespace quor::inf {

// The in-memory types hold the file's bytes as they stand, little-endian.
static_assert(std::endian::native == std::endian::little);

ResourceImage parse_resource(const std::vector<std::uint8_t>& bytes, const std::string& file) {
  // This one check covers the copies of plane, font and message below, which do not look at the
  // size again.
  if (std::ssize(bytes) < text_offset) {
    throw InputError(file, "is " + std::to_string(bytes.size()) +
                               " bytes long, shorter than the fixed part of " +
                               std::to_string(text_offset) + " bytes");
  }
  ResourceImage image;
  std::memcpy(image.plane.get(), bytes.data(), sizeof(TEbene));
  std::memcpy(&image.font, bytes.data() + font_offset, sizeof(Tfont));
  image.message_length = bytes[message_offset];
  std::memcpy(image.message_bytes.data(), bytes.data() + message_offset + 1, 255);
  std::size_t at = text_offset;
  // Only whole records are taken. Two records and 5 more bytes give two entries here and 5 bytes
  // in trailing, so that no byte behind the fixed part is lost.
  for (; at + text_record_bytes <= bytes.size(); at += text_record_bytes) {
    String40& record = image.records.emplace_back();
    std::memcpy(record.data(), bytes.data() + at, text_record_bytes);
  }
  image.trailing.assign(bytes.begin() + static_cast<std::ptrdiff_t>(at), bytes.end());
  return image;
}

std::vector<std::uint8_t> serialize_resource(const ResourceImage& image) {
  // Sized in full beforehand, since the copies below write in place and do not grow it.
  std::vector<std::uint8_t> bytes(text_offset + text_record_bytes * image.records.size() +
                                  image.trailing.size());
  std::memcpy(bytes.data(), image.plane.get(), sizeof(TEbene));
  std::memcpy(bytes.data() + font_offset, &image.font, sizeof(Tfont));
  bytes[message_offset] = image.message_length;
  std::memcpy(bytes.data() + message_offset + 1, image.message_bytes.data(), 255);
  std::size_t at = text_offset;
  for (const String40& record : image.records) {
    std::memcpy(bytes.data() + at, record.data(), text_record_bytes);
    at += text_record_bytes;
  }
  std::copy(image.trailing.begin(), image.trailing.end(), bytes.begin() + static_cast<long>(at));
  return bytes;
}

}  // namespace quor::inf
