#include "geometry.h"

#include <gtest/gtest.h>

namespace ui {
namespace {

TEST(DialogOrigin, CentredWithAThirdAbove) {
  struct Case { Rect monitor; Size dialog; Point want; } cases[] = {
      {{0, 0, 1280, 800}, {580, 440}, {350, 120}},        // 700 wide and 360 high left over
      {{0, 0, 1280, 800}, {581, 441}, {349, 119}},        // halves and thirds are cut
      {{-1024, 0, 0, 768}, {424, 288}, {-724, 160}},      // a monitor left of the primary one
      {{0, -900, 1600, 0}, {600, 300}, {500, -700}},      // a monitor above it
      {{0, 0, 640, 480}, {800, 600}, {-80, -40}},         // larger than the monitor
      {{0, 0, 1280, 800}, {1280, 800}, {0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "monitor " << c.monitor.left << "," << c.monitor.top << " "
                                    << c.monitor.Width() << "x" << c.monitor.Height() << ", dialog "
                                    << c.dialog.width << "x" << c.dialog.height);
    EXPECT_EQ(DialogOrigin(c.monitor, c.dialog), c.want);
  }
}

TEST(PlacePictureAndCaption, PairCentredPictureLeftOfCaption) {
  struct Case { Size button; Size picture; Size caption; Point picture_at; Point caption_at; } cases[] = {
      // 89 x 33 buttons with a 24 x 24 picture, as in the main window.
      {{89, 33}, {24, 24}, {37, 17}, {12, 5}, {40, 8}},   // 65 wide together, 24 left over: 12 each side
      {{89, 33}, {24, 24}, {38, 17}, {12, 5}, {40, 8}},   // an odd pixel left over goes to the left
      {{89, 33}, {24, 24}, {36, 18}, {13, 5}, {41, 8}},
      {{89, 34}, {24, 24}, {37, 17}, {12, 5}, {40, 9}},   // and to the top
      {{40, 30}, {24, 24}, {0, 0}, {8, 3}, {32, 15}},     // no caption: the picture alone is centred
      {{60, 30}, {0, 0}, {30, 16}, {15, 15}, {15, 7}},    // no picture: no spacing either
      {{50, 20}, {24, 24}, {40, 16}, {-8, -1}, {20, 2}},  // wider than the button: it overhangs both sides
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "button " << c.button.width << "x" << c.button.height << ", caption "
                                    << c.caption.width << "x" << c.caption.height);
    PictureAndCaption placed = PlacePictureAndCaption(c.button, c.picture, c.caption, 4);
    EXPECT_EQ(placed.picture, c.picture_at);
    EXPECT_EQ(placed.caption, c.caption_at);
  }
}

TEST(ScaleToDpi, RoundsToTheNearestPixelHalvesAwayFromZero) {
  struct Case { int design; int dpi; int want; } cases[] = {
      {634, 96, 634},  {634, 144, 951}, {634, 192, 1268}, {634, 120, 793},   // 792.5
      {13, 144, 20},   {13, 120, 16},   {13, 168, 23},    {15, 144, 23},     // 19.5, 16.25, 22.75, 22.5
      {24, 144, 36},   {24, 110, 28},   {-13, 144, -20},  {-1, 144, -2},     // negative: away from zero too
      {0, 144, 0},     {121, 72, 91},   {1000000000, 192, 2000000000},       // no overflow on the way
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.design << " at " << c.dpi);
    EXPECT_EQ(ScaleToDpi(c.design, c.dpi), c.want);
  }
}

TEST(ScaleToDpi, BoundsScaleByTheirEdgesSoThatTouchingEdgesStayTogether) {
  struct Case { Bounds design; int dpi; Bounds want; } cases[] = {
      {{0, 100, 634, 21}, 144, {0, 150, 951, 32}},   // bottom 121 -> 181.5 -> 182, the client area's bottom
      {{544, 12, 89, 33}, 144, {816, 18, 134, 50}},  // right 633 -> 949.5 -> 950, bottom 67.5 -> 68
      {{0, 16, 537, 24}, 120, {0, 20, 671, 30}},     // right 537 -> 671.25
      {{448, 60, 89, 33}, 192, {896, 120, 178, 66}},
      {{5, 7, 10, 10}, 96, {5, 7, 10, 10}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.design.left << "," << c.design.top << " " << c.design.width << "x"
                                    << c.design.height << " at " << c.dpi);
    EXPECT_EQ(ScaleToDpi(c.design, c.dpi), c.want);
  }
  EXPECT_EQ(ScaleToDpi(Size{634, 121}, 144), (Size{951, 182}));
}

TEST(StartStateFor, MaximisedMinimisedOrNormal) {
  // SW_HIDE 0, SW_SHOWNORMAL 1, SW_SHOWMINIMIZED 2, SW_SHOWMAXIMIZED 3, SW_SHOWNOACTIVATE 4, SW_SHOW 5,
  // SW_MINIMIZE 6, SW_SHOWMINNOACTIVE 7, SW_SHOWNA 8, SW_RESTORE 9, SW_SHOWDEFAULT 10, SW_FORCEMINIMIZE 11.
  for (int command = 0; command <= 11; ++command) {
    SCOPED_TRACE(command);
    StartState want = command == 3 ? StartState::kMaximised : command == 7 ? StartState::kMinimised
                                                                            : StartState::kNormal;
    EXPECT_EQ(StartStateFor(command), want);
  }
}

}  // namespace
}  // namespace ui
