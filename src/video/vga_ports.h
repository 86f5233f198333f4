#pragma once
// The adapter ports the video layer programs, under the names its routines use.

#include "core/types.h"

namespace quor::vga_ports {

constexpr Word ATTR_ADDR = 0x3C0;
constexpr Word SEQ_ADDR = 0x3C4;
constexpr Word SEQ_DATA = 0x3C5;
constexpr Word BANK_PORT = 0x3CD;
constexpr Word GC_ADDR = 0x3CE;
constexpr Word CRTC_ADDR = 0x3D4;
constexpr Word INPUT_STATUS_1 = 0x3DA;

}  // namespace quor::vga_ports
