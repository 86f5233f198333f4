#pragma once

#include "core/types.h"

namespace quor {

// The y of the back page, 0 or 200. Written only by Haupt; the effects draw into it.
inline Word vy = 0;

}  // namespace quor
