#pragma once
// How much of each kind of source the tool takes, and the lines that refuse more: the command
// stops reading a file at its limit, and the studio page refuses a source from a link, a picker
// or its storage there, with the same words.

#include <cstddef>
#include <string>

#include "crawl_text.h"
#include "font_bytes.h"
#include "input_error.h"
#include "message_text.h"
#include "plane_csv.h"
#include "plane_settings.h"

namespace quor::inf {

struct SourceKind {
  std::size_t limit;  // bytes; a gzipped font's unpacked bytes too
  const char* what;   // as a refusal names it
};

inline constexpr SourceKind crawl_kind{max_crawl_text_bytes, "a crawl text"};
inline constexpr SourceKind message_kind{max_message_file_bytes, "a message file"};
inline constexpr SourceKind font_kind{max_font_bytes, "a font"};
inline constexpr SourceKind settings_kind{max_plane_settings_bytes, "a plane settings file"};
inline constexpr SourceKind crawl_settings_kind{max_plane_settings_bytes, "a crawl settings file"};
inline constexpr SourceKind table_kind{max_plane_csv_bytes, "a plane table"};

// "FILE: is larger than LIMIT bytes, the most for WHAT"
InputError larger_than_limit(const std::string& file, const SourceKind& kind);
// "FILE: unpacks to more than LIMIT bytes, the most for WHAT"
InputError unpacks_past_limit(const std::string& file, const SourceKind& kind);
// A gzip stream that is cut short or corrupt.
InputError broken_gzip(const std::string& file);

}  // namespace quor::inf
