/*
 * Looks a file name up in the scratch-file table, carried or not, by comparing them as DOS names.
 */
#include "hosts/snapshot/drive_scratch_files.h"

#include <algorithm>

#include "hosts/machine/dos_names.h"

namespace velmor::snapshot {

bool IsScratchFile(std::string_view name) {
  return std::any_of(kScratchFiles.begin(), kScratchFiles.end(), [&](const ScratchFile& file) {
    return machine::SameDosName(file.name, name);
  });
}

}  // namespace velmor::snapshot
