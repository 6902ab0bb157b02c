#include <gtest/gtest.h>

#include <string>

#include "game/graphics/draw_text.h"

namespace velmor {
namespace {

struct GlyphCase {
  char character;
  const char* name;
};

class GlyphNameTest : public ::testing::TestWithParam<GlyphCase> {};

TEST_P(GlyphNameTest, NamesTheGlyphFileOfACharacter) {
  EXPECT_EQ(GlyphName(GetParam().character), GetParam().name);
}

INSTANTIATE_TEST_SUITE_P(
    Characters, GlyphNameTest,
    ::testing::Values(GlyphCase{'A', "A"}, GlyphCase{'Z', "Z"}, GlyphCase{'a', "a_"},
                      GlyphCase{'z', "z_"}, GlyphCase{' ', "space"}, GlyphCase{'!', "!"},
                      GlyphCase{',', "comma"}, GlyphCase{'.', "period"}, GlyphCase{'>', "cursor"},
                      GlyphCase{'?', "question"},
                      // Between the capitals and the small letters: equal to both
                      // their forms, so bare.
                      GlyphCase{'[', "["}, GlyphCase{'_', "_"}, GlyphCase{'`', "`"},
                      // No glyph at all: digits and the rest.
                      GlyphCase{'7', ""}, GlyphCase{'@', ""}, GlyphCase{'{', ""}));

}  // namespace
}  // namespace velmor
