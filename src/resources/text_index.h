#pragma once
// An index beside the crawl's text list, so that a line is found without walking the list.

#include "resources/resource_types.h"

namespace quor {

// Indexes the list headed by text as it stands; call again whenever text or the list changes.
void index_text();

// The line a walk from text finds: the first line numbered nr, else the last line.
Ptext text_line(Word nr);

}  // namespace quor
