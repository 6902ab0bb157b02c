#pragma once
// Which snapshots of a world a front end keeps: every save the player made
// (F5), and of the automatic ones (the game kept as a run ends, or as the
// web page is hidden) the newest kAutomaticKept, the older ones removed as
// a new one is written. The window keeps them as files, the web page in
// the browser's storage.

namespace velmor::snapshot {

inline constexpr int kAutomaticKept = 5;

}  // namespace velmor::snapshot
