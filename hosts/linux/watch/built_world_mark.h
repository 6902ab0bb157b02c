#pragma once
// The file a world builder that watches its sources (velmor-build-world
// --watch) writes beside the game directory, in the drive's folder, as the
// last step of every build that changed the world: a window playing on
// that drive reads the world anew once it appears, and never sees half a
// build. Outside the game directory, so that it is no file of the world.

namespace velmor::linux_watch {

inline constexpr const char* kBuiltWorldMark = "velmor.built";

}  // namespace velmor::linux_watch
