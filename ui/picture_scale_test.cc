#include "picture_scale.h"

#include <gtest/gtest.h>

namespace ui {
namespace {

constexpr std::uint32_t kKey = 0xFF00FF;  // magenta, the pictures' transparent colour

TEST(ResamplePicture, FollowsTheDrawingRuleOfHalfTheSamples) {
  struct Case {
    const char* name;
    Pixels pixels;
    int from, to;
    Pixels want;
  } cases[] = {
      {"the same size is the same picture", {1, 2, 3, kKey}, 2, 2, {1, 2, 3, kKey}},
      {"four drawn pixels into one: their average", {0x000000, 0x0000FF, 0x00FF00, 0xFF0000}, 2, 1, {0x404040}},
      // Green (0x80 + 0x81) / 4 = 0x40.4 and blue 0xFF / 4 = 0x3F.C both come out as 0x40.
      {"rounded to the nearest", {0x0000FF, 0x008000, 0x008100, 0x000000}, 2, 1, {0x004040}},
      {"half drawn: drawn, in the drawn colours only", {0x102030, kKey, kKey, 0x302010}, 2, 1, {0x202020}},
      {"less than half drawn: transparent", {0x102030, kKey, kKey, kKey}, 2, 1, {kKey}},
      {"larger: each pixel repeated", {1, 2, 3, 4}, 2, 4, {1, 1, 2, 2, 1, 1, 2, 2, 3, 3, 4, 4, 3, 3, 4, 4}},
      // The samples of 2 new pixels fall on 0, 0, 0, 1 | 1, 2, 2, 2 of 3 old ones along each side.
      {"one third smaller", {1, 1, 2, 1, 1, 2, kKey, kKey, kKey}, 3, 2, {1, 2, kKey, kKey}},
      {"an average that lands on magenta is moved off it", {0xFE00FF, 0xFF00FE, 0xFE00FF, 0xFF00FE}, 2, 1,
       {0xFF00FE}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ResamplePicture(c.pixels, c.from, c.to, kKey), c.want);
  }
}

TEST(ResamplePicture, ADisc36PixelsAcrossDrawnAt28KeepsItsShapeWithoutAFringe) {
  // A blue disc on magenta, as the Start picture is: at 28 pixels its edge is hard (no pixel between the blue
  // and the magenta) and its area is the old one scaled.
  Pixels disc(36 * 36, kKey);
  int old_area = 0;
  for (int y = 0; y < 36; ++y)
    for (int x = 0; x < 36; ++x)
      if ((x - 17.5) * (x - 17.5) + (y - 17.5) * (y - 17.5) <= 16 * 16) disc[y * 36 + x] = 0x2040C0, ++old_area;
  const Pixels small = ResamplePicture(disc, 36, 28, kKey);
  ASSERT_EQ(small.size(), 28u * 28u);
  int area = 0;
  for (std::uint32_t p : small) {
    EXPECT_TRUE(p == kKey || p == 0x2040C0) << std::hex << p;
    area += p != kKey;
  }
  // Within 5 %: half the samples count as drawn, as in the drawing script, which widens the edge a little.
  const double scaled_area = old_area * 28.0 * 28.0 / (36.0 * 36.0);
  EXPECT_NEAR(area, scaled_area, 0.05 * scaled_area);
  EXPECT_EQ(small[14 * 28 + 14], 0x2040C0u);
  EXPECT_EQ(small[0], kKey);
}

TEST(ResamplePicture, NothingForAPictureOfTheWrongSize) {
  EXPECT_TRUE(ResamplePicture({1, 2, 3}, 2, 1, kKey).empty());
  EXPECT_TRUE(ResamplePicture({}, 0, 4, kKey).empty());
}

}  // namespace
}  // namespace ui
