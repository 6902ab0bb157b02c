#pragma once
// The machine started on a fresh temporary folder as drive C:, with the test
// front end, and small helpers to lay out Linux files and read the screen.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <string_view>

#include "game/host/host.h"
#include "hosts/machine/host_font.h"
#include "hosts/machine/machine.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_frontend.h"

namespace velmor {

// Failures show as their text in test messages.
inline void PrintTo(DosError error, std::ostream* out) { *out << ErrorText(error); }

}  // namespace velmor

namespace velmor::test {

class MachineTest : public ::testing::Test {
 protected:
  // `outside` is the temporary folder; the drive is its subfolder "drive",
  // so a test can put files beside the drive that must stay out of reach.
  void SetUp() override {
    drive_ = outside_ / "drive";
    std::filesystem::create_directories(drive_);
    machine::StartMachine({drive_}, frontend_);
  }

  void TearDown() override {
    try {
      machine::CloseAllFiles();
    } catch (const HostError&) {
    }
  }

  // Writes a Linux file below the drive, making its folders.
  void LinuxFile(const std::filesystem::path& relative, std::string_view bytes) {
    std::filesystem::create_directories((drive_ / relative).parent_path());
    std::ofstream(drive_ / relative, std::ios::binary) << bytes;
  }

  // Sets a Linux file's time of last change, in seconds from an arbitrary
  // fixed day, so that tests can order files.
  void SetChangeTime(const std::filesystem::path& relative, long seconds, long nanoseconds = 0) {
    const timespec times[2] = {{1600000000 + seconds, nanoseconds},
                               {1600000000 + seconds, nanoseconds}};
    ASSERT_EQ(utimensat(AT_FDCWD, (drive_ / relative).c_str(), times, 0), 0);
  }

  std::string LinuxText(const std::filesystem::path& relative) const {
    std::ifstream in(drive_ / relative, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
  }

  // The characters the host font shows on text row `row` (1-based), read
  // back from the frame buffer, trailing blanks dropped. A cell that holds
  // no printable glyph reads as '?'.
  static std::string TextRow(int row) {
    std::string text;
    const auto& pixels = machine::Screen().pixels;
    for (int column = 0; column < 40; ++column) {
      std::array<std::uint8_t, 8> cell{};
      for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
          if (pixels[((row - 1) * 8 + y) * kScreenWidth + column * 8 + x] == 15) {
            cell[y] |= static_cast<std::uint8_t>(0x80 >> x);
          }
        }
      }
      char shown = '?';
      for (int code = 32; code < 127; ++code) {
        if (machine::HostFontGlyph(static_cast<unsigned char>(code)) == cell) {
          shown = static_cast<char>(code);
          break;
        }
      }
      text += shown;
    }
    return text.substr(0, text.find_last_not_of(' ') + 1);
  }

  const TempFolder folder_{"machine"};
  const std::filesystem::path& outside_ = folder_.Path();
  std::filesystem::path drive_;
  TestFrontend frontend_;
};

// The DOS error a call raises, or nothing when it returns normally.
template <typename Call>
std::optional<DosError> ErrorOf(Call&& call) {
  try {
    call();
  } catch (const HostError& failure) {
    return failure.error;
  }
  return std::nullopt;
}

}  // namespace velmor::test
