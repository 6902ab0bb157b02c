#pragma once
// What every fuzz target shares: a drive C: of its own for this process, the
// null front end with the keys the target gives, and a guard that accepts
// exactly the ways a run of the game may end. Anything else — a crash, a
// sanitizer finding, an exception the game does not throw — is a finding.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "hosts/machine/null_frontend.h"

namespace velmor::fuzz {

// The keys the target lists, and a clock that moves on at every key taken.
class FuzzFrontend : public machine::NullFrontend {
 public:
  std::string WaitKey() override;

  double secondsPerKey = 0;
};

// The drive folder of this process; the game directory is Drive()/velmor.
const std::filesystem::path& Drive();

// Empties the game directory.
void ClearGameDirectory();

// Writes a file of the game directory (folders made as needed).
void WriteGameFile(const std::string& relativePath, std::string_view bytes);

// Starts the machine on the drive with the game directory current and a
// fresh game state.
void StartOnDrive(FuzzFrontend& frontend);

// Runs `body`; the ways a run of the game ends (machine::RunUntilEnd) are
// the accepted ends. Files are closed afterwards.
template <typename Body>
void RunGuarded(Body body);

}  // namespace velmor::fuzz

#include "fuzz/fuzz_support_inl.h"
