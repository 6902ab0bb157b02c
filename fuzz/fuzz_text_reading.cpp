// The three ways of reading a text file, on any bytes: every read moves
// forward, reading stops at the end, and a read at the end is the host's
// "Input past end of file".

#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "fuzz/fuzz_support.h"
#include "game/shell/text_reading.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace velmor;
  if (size == 0) return 0;
  const int mode = data[0] % 3;
  const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  fuzz::FuzzFrontend frontend;
  fuzz::StartOnDrive(frontend);
  fuzz::WriteGameFile("data.txt", bytes);
  fuzz::RunGuarded([&] {
    const FileNumber file = OpenFile("data.txt", FileMode::Input);
    std::size_t reads = 0;
    while (!AtEnd(file)) {
      if (++reads > bytes.size()) std::abort();  // a read that consumed nothing
      if (mode == 0) ReadField(file);
      if (mode == 1) ReadLine(file);
      if (mode == 2) ReadFieldNumber(file);
    }
    try {
      ReadLine(file);
    } catch (const HostError& error) {
      if (error.error != DosError::InputPastEnd) std::abort();
      CloseFile(file);
      return;
    }
    std::abort();  // a read past the end must stop the program
  });
  return 0;
}
