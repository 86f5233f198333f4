/*
 * Finds what a dump would lose by writing an image's sources in memory, parsing them into a second
 * image and comparing the two part by part. Each difference adds a phrase, so an empty list means
 * that nothing was lost.
 */
#include "dump_losses.h"

#include <cstring>

#include "crawl_text.h"
#include "input_error.h"
#include "message_text.h"
#include "plane_csv.h"
#include "text_art_font.h"

namespace quor::inf {

namespace {

// The image as build --from makes it from what dump writes.
ResourceImage rebuilt(const ResourceImage& image) {
  ResourceImage copy;
  parse_plane_csv(write_plane_csv(*image.plane), "plane.csv", *copy.plane);
  copy.font = parse_text_art_font(write_text_art_font(image.font), "font.txt");
  const std::vector<Byte> message = parse_message_file(
      write_message_text(image.message_bytes.data(), image.message_length), "message.txt");
  copy.message_length = static_cast<Byte>(message.size());
  // Only the message itself is copied; the bytes behind it stay as a new ResourceImage has them,
  // so other values there show up as a difference.
  std::copy(message.begin(), message.end(), copy.message_bytes.begin());
  copy.records = parse_crawl_text(write_crawl_text(image.records), "crawl.txt", Align::left);
  return copy;
}

}  // namespace

std::vector<std::string> parts_dump_cannot_keep(const ResourceImage& image) {
  ResourceImage copy;
  try {
    copy = rebuilt(image);
  } catch (const InputError&) {
    // Sources that do not parse leave no copy to compare, so this one phrase stands for
    // everything.
    return {"its sources"};
  }
  std::vector<std::string> parts;
  if (std::memcmp(copy.plane.get(), image.plane.get(), sizeof(TEbene)) != 0) {
    parts.push_back("the plane table");
  }
  if (!(copy.font == image.font)) parts.push_back("ink bytes other than 1 in the font");
  if (copy.message_length != image.message_length) parts.push_back("the message's length");
  if (copy.message_bytes != image.message_bytes) parts.push_back("bytes behind the message");
  if (copy.records != image.records) parts.push_back("length bytes of text lines");
  // The rebuilt copy gets no trailing bytes, so having any is a loss without a comparison.
  if (!image.trailing.empty()) {
    parts.push_back(std::to_string(image.trailing.size()) + " trailing byte" +
                    (image.trailing.size() == 1 ? "" : "s"));
  }
  return parts;
}

}  // namespace quor::inf
