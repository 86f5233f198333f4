/*
 * Turns the adapter's registers and the run's counters into text, one string to a row of the list.
 * register_lines reads the values from the view, and line sets each one in hex between its padded
 * name and a meaning worked out from the same value. Nothing is kept between calls.
 */
#include "inspect/register_list.h"

#include "inspect/hex_text.h"

namespace quor::inspect {

namespace {

// Only the low byte is passed on: 1A3h shows as A3h.
std::string hex2(int value) {
  return hex_digits(static_cast<unsigned>(value) & 0xFF, 2) + "h";
}

std::string hex4(int value) {
  return hex_digits(static_cast<unsigned>(value) & 0xFFFF, 4) + "h";
}

// Name and port, value, meaning: columns of one width.
std::string line(const std::string& name, int value, const std::string& meaning) {
  // The test keeps the unsigned subtraction from wrapping when a name is longer than 22
  // characters.
  std::string text =
      name + std::string(name.size() < 22 ? 22 - name.size() : 0, ' ') + " " + hex2(value);
  return meaning.empty() ? text : text + " " + meaning;
}

std::string planes_of(int mask) {
  std::string planes = "planes ";
  // Bit p stands for plane p, lowest first: a mask of 05h gives "planes 0-2-".
  for (int p = 0; p < 4; ++p) planes += (mask >> p & 1) ? static_cast<char>('0' + p) : '-';
  return planes;
}

}  // namespace

std::vector<std::string> register_lines(const session::AdapterView& view) {
  const pc::VgaAdapter& vga = view.vga;
  const int map_mask = vga.sequencer(pc::reg::seq_map_mask);
  const int memory_mode = vga.sequencer(pc::reg::seq_memory_mode);
  const int offset = vga.crtc(pc::reg::crtc_offset);
  const int underline = vga.crtc(pc::reg::crtc_underline);
  const int mode_control = vga.crtc(pc::reg::crtc_mode_control);
  const int panning = vga.attribute(pc::reg::attr_pel_panning);
  const int read_map = vga.graphics(pc::reg::gc_read_map_select);
  // An offset of 28h is 40, so 80 bytes a row. Panning is halved because a 256-colour pixel takes
  // two steps: 6 reads as 3 pixels. The start address appears both as programmed now and as
  // latched for the picture.
  return {
      line("Map Mask      3C4h 02h", map_mask, planes_of(map_mask)),
      line("Memory Mode   3C4h 04h", memory_mode,
           (memory_mode & 0x08) ? "chain 4 on" : "chain 4 off"),
      line("Offset        3D4h 13h", offset, std::to_string(2 * offset) + " bytes a row"),
      line("Start high    3D4h 0Ch", vga.crtc(pc::reg::crtc_start_high), ""),
      line("Start low     3D4h 0Dh", vga.crtc(pc::reg::crtc_start_low),
           "start " + hex4(vga.start_address()) + ", shown " + hex4(vga.latched_start_address())),
      line("Underline     3D4h 14h", underline,
           (underline & 0x40) ? "doubleword" : "no doubleword"),
      line("Mode Control  3D4h 17h", mode_control,
           (mode_control & 0x40) ? "byte mode" : "word mode"),
      line("Pel panning   3C0h 13h", panning, std::to_string((panning & 0x0F) / 2) + " pixels"),
      line("Read Map      3CEh 04h", read_map, "plane " + std::to_string(read_map & 3)),
      "",
      "frame " + std::to_string(view.frames) + ", refresh " + std::to_string(view.refreshes),
      "raster line " + std::to_string(view.raster_line) + " of 449" +
          (view.in_retrace ? " (vertical retrace)" : ""),
  };
}

}  // namespace quor::inspect
