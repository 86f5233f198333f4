#pragma once
// The plane table and the text-line list, laid out byte for byte as in the resource file.

#include <bit>

#include "core/types.h"

namespace quor {

// The file's words are read straight into these structures.
static_assert(std::endian::native == std::endian::little);

using Txposa = Array<Word, 0, 319>;

struct Tzeile {
  Word ypos;  // height above the page's bottom line (0 = line 199)
  Txposa xposa;
};
struct TEbene {
  Word NR;  // read, consulted by no routine
  Array<Tzeile, 0, 99> zeile;
};
static_assert(sizeof(Tzeile) == 642);
static_assert(sizeof(TEbene) == 64202);
using PEbene = TEbene*;

// A string of at most 40 characters: the length byte at [0], the characters at [1..40].
using String40 = Array<Byte, 0, 40>;

struct Rtext;
using Ptext = Rtext*;
struct Rtext {
  String40 zeile;
  Word nr;  // line number, 1 for the head; 16 bits so that no line of a long text is lost
  Ptext next;
};

// Byte offsets of the file's parts.
constexpr long plane_table_bytes = sizeof(TEbene);
constexpr long font_offset = plane_table_bytes;
constexpr long message_offset = font_offset + 16384;
constexpr long text_offset = message_offset + 256;
constexpr long text_record_bytes = 41;
static_assert(text_offset == 80842);

}  // namespace quor
