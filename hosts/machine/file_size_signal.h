#pragma once
// A write past the file-size limit (ulimit -f) is a failed write (EFBIG,
// the host's "Disk full"), not the end of the process: the machine ignores
// SIGXFSZ while it runs, and hands programs it starts the action it found.

namespace velmor::machine {

// Ignores SIGXFSZ, noting the action it had the first time.
void IgnoreFileSizeSignal();

// In a child between fork and exec: puts back the action noted.
// Async-signal-safe.
void RestoreFileSizeSignal();

}  // namespace velmor::machine
