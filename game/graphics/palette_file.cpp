#include "game/graphics/palette_file.h"

#include "game/host/host.h"
#include "game/shell/number_text.h"
#include "game/shell/text_reading.h"

namespace velmor {
namespace {

// The low eight bits of the rounded component, as the data port takes it.
// The component is stored as a single first, so one beyond its range stops
// the program with "Overflow" as every other number of the files does.
int PortValue(double component) {
  const double rounded = RoundHalfEven(ToNumber(component));
  if (!(rounded > -2147483648.0 && rounded < 2147483648.0)) return 0;
  return static_cast<int>(static_cast<long long>(rounded) & 0xFF);
}

}  // namespace

void LoadPalette() {
  const FileNumber palette = OpenFile("colors.pal", FileMode::Input);
  for (int entry = 0; entry < 256; ++entry) {
    ReadFieldNumber(palette);  // read and not used
    const double red = ReadFieldNumber(palette);
    const double green = ReadFieldNumber(palette);
    const double blue = ReadFieldNumber(palette);
    DacWrite(PortValue(red));
    DacWrite(PortValue(green));
    DacWrite(PortValue(blue));
  }
  CloseFile(palette);
}

}  // namespace velmor
