#pragma once
// Whether a file that ffmpeg made is whole before it takes its name: an ffmpeg that ends well
// may still have written nothing, or only part (killed at the join, a full disk it did not
// notice). ffprobe counts the pictures it holds, which must be every one sent.

#include <cstdint>
#include <filesystem>

namespace quor::host {

// Throws std::runtime_error naming `target` unless `made` is a whole file holding `pictures`.
// `ffprobe`: the program that counts them.
void check_recording(const std::filesystem::path& made, std::int64_t pictures,
                     const std::filesystem::path& ffprobe, const std::filesystem::path& target);

}  // namespace quor::host
