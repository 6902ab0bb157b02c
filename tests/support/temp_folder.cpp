/*
 * Creates a uniquely named folder when the object is built and deletes it with its content when
 * the object goes, unless the environment or a failed test asks to keep it. The running test's
 * name becomes part of the folder's name.
 */
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <system_error>

namespace velmor::test {
namespace {

// The running test's name as a file name: parameterised names carry '/',
// and a long one is cut so that paths below the folder stay short.
std::string TestPart() {
  const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
  if (test == nullptr) return "";
  std::string name = std::string(test->test_suite_name()) + "." + test->name();
  for (char& c : name) {
    const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                       c == '.' || c == '_' || c == '-';
    if (!plain) c = '_';
  }
  constexpr std::size_t kLongest = 64;
  if (name.size() > kLongest) name.resize(kLongest);
  return name + "-";
}

}  // namespace

TempFolder::TempFolder(std::string_view purpose, Keep keep) : keep_(keep) {
  // mkdtemp needs the six X's at the very end and replaces them in place, so afterwards `pattern`
  // holds the real path.
  std::string pattern = (std::filesystem::temp_directory_path() /
                         ("velmor-" + std::string(purpose) + "-" + TestPart() + "XXXXXX"))
                            .string();
  if (mkdtemp(pattern.data()) == nullptr) {
    throw std::system_error(errno, std::generic_category(), "mkdtemp " + pattern);
  }
  path_ = pattern;
}

TempFolder::~TempFolder() {
  if (std::getenv("VELMOR_KEEP_FIXTURES") != nullptr) return;
  if (keep_ == Keep::OnFailure && ::testing::Test::HasFailure()) return;
  // With an error_code a failed removal is not thrown as filesystem_error, which would end the
  // program if it left a destructor.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

}  // namespace velmor::test
