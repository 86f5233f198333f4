#pragma once
// The page being drawn, shared by the driver that flips the pages and the effects that draw.

#include "core/types.h"

namespace quor {

extern Word vy;  // top row of the back page: 0 or 200; written only by Haupt

}  // namespace quor
