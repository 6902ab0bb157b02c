#pragma once
// A folder of the test's own under the temporary folder ($TMPDIR), made
// fresh and removed again with the object, whatever it then holds. Its name
// says what it is for and which test made it,
// velmor-<purpose>-<test>-XXXXXX, so that tests running side by side, in
// one process or several, never share one, and a folder left behind can be
// traced to its test.
//
//   TempFolder folder("settings");
//   std::ofstream(folder / "settings.ini") << "scale = 2\n";
//
// VELMOR_KEEP_FIXTURES in the environment keeps every such folder;
// TempFolder::Keep::OnFailure keeps that of a test that has failed, for a
// look at what it held.

#include <filesystem>
#include <string_view>

namespace velmor::test {

class TempFolder {
 public:
  enum class Keep { Never, OnFailure };

  explicit TempFolder(std::string_view purpose, Keep keep = Keep::Never);
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& Path() const { return path_; }
  std::filesystem::path operator/(const std::filesystem::path& relative) const {
    return path_ / relative;
  }

 private:
  std::filesystem::path path_;
  Keep keep_;
};

}  // namespace velmor::test
