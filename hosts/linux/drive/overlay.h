#pragma once
// The player's overlay as the rest of the drive sees it. Internal to the
// drive; drive.h says what the overlay is for.

#include <string_view>

#include "hosts/linux/drive/drive_root.h"
#include "hosts/machine/drive.h"

namespace velmor::linux_drive {

const drive::OverlaySetup& Overlay();

// Whether the drive folder's files go to the overlay.
bool IsOverlaid(Names folder);

// The overlay's copy of the drive folder, opened (O_PATH) beneath the held
// overlay folder one name at a time with no link followed, its folders made
// on the way when `create`. -1 with errno set (ELOOP or ENOTDIR where a link
// or a file stands in the way).
int OpenOverlayFolder(Names folder, bool create);

// A removal hid the drive's copy of `leaf`; a write shows it again.
void Hide(Names folder, std::string_view leaf);
void Unhide(Names folder, std::string_view leaf);

}  // namespace velmor::linux_drive
