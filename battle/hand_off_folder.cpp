#include "battle/hand_off_folder.h"

#include <cstdlib>
#include <system_error>

#include "hosts/machine/drive_overlay.h"

namespace velmor::battle {
namespace {

const char* OverlayFolder() {
  const char* folder = std::getenv(machine::kOverlayFolderVariable);
  return folder != nullptr && *folder != '\0' ? folder : nullptr;
}

}  // namespace

std::filesystem::path HandOffFileToRead(std::string_view name) {
  if (const char* folder = OverlayFolder()) {
    std::filesystem::path overlaid = std::filesystem::path(folder) / machine::OverlayName(name);
    std::error_code error;
    if (std::filesystem::exists(overlaid, error)) return overlaid;
  }
  return std::filesystem::path(name);
}

}  // namespace velmor::battle
