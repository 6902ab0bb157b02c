#pragma once
// Every file the program and the tools leave for their user (screen shots,
// the state dump, a tool's output) is written the same way: whole or not at
// all, and only over a plain file.
//
// The bytes go to a new file beside the target, created exclusively under a
// name of its own (so nothing planted under that name, a link above all, is
// written through), then renamed over the target. A target that is there but
// is not a regular file (a link, a device, a folder, a pipe) is refused and
// left as it is; one that is a regular file keeps its permission bits and,
// when root writes over another user's file, its owner (whole_file.h).

#include <filesystem>
#include <functional>
#include <ostream>
#include <stdexcept>
#include <string_view>

namespace velmor::output {

// The message names the path and says what went wrong, in one line.
struct OutputFileError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

void WriteWholeFile(const std::filesystem::path& path, std::string_view bytes);

// The same with the bytes made as they are written: `produce` writes them
// into the stream it is given, so that a large file (the state dump of a
// world with huge texts) never stands in memory twice. Whatever `produce`
// throws (std::bad_alloc, say) passes through, and no file is left.
void WriteWholeFile(const std::filesystem::path& path,
                    const std::function<void(std::ostream&)>& produce);

// Removes what writes into the folder of `file` left when they were killed
// midway (whole_file.h); for a reader that finds the file where the next
// write will go.
void SweepScratchBeside(const std::filesystem::path& file);

}  // namespace velmor::output
