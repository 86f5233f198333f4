#include "effects/page.h"

namespace quor {

Word vy = 0;

}  // namespace quor
