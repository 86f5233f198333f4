#pragma once
// How many workers encode a recording at once, and with how many encoder threads, so that the
// recording neither runs the machine out of memory nor its processors short. A chunked video's
// ffmpeg gets threads in proportion to what it holds whatever its threads (the lookahead of
// its pictures), so that each processor carries at most fixed_mib_per_processor of it; the
// threads depend on the size and the processors alone, never on the workers asked for or the
// memory free, for they change the encoded bytes. The workers are then those asked for (for a
// chunked video, processes of that many threads between them; one for the other ffmpeg kinds
// and the WebP), cut to what half of the memory available holds, or none, and then the size is
// refused.

#include <cstdint>
#include <optional>
#include <string>

#include "host/picture_size.h"
#include "host/record/recording_kind.h"

namespace quor::host {

// The share of an encoder's fixed memory that one processor is to carry.
constexpr double fixed_mib_per_processor = 42;
// quor's own memory apart from its workers.
constexpr double own_mib = 20;

struct EncoderPlan {
  int workers = 1;                 // at once: quor's threads, or ffmpeg processes
  int threads = 0;                 // each ffmpeg's encoder threads; 0: ffmpeg's own choice
  std::uint64_t worker_bytes = 0;  // estimated peak of one worker
  std::uint64_t bytes = 0;         // and of the whole recording, quor with its ffmpeg processes
  // One line when memory cut the workers asked for; empty otherwise.
  std::string cut;
};

// asked: the workers asked for; processors: those this process may use; available: the memory
// it may take (none: not known, and not a bound). Throws std::runtime_error, in one line
// starting with the size, when not even one worker fits.
EncoderPlan plan_encoders(const RecordingKind& kind, PictureSize size, int asked, int processors,
                          std::optional<std::uint64_t> available);

}  // namespace quor::host
