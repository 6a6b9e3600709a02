#pragma once
// Pure layout arithmetic of the forms layer, free of <windows.h> so that it is tested on its own.

namespace ui {

struct Point {
  int x = 0;
  int y = 0;
  bool operator==(const Point&) const = default;
};

struct Size {
  int width = 0;
  int height = 0;
  bool operator==(const Size&) const = default;
};

/// A rectangle by its edges; right and bottom lie just outside it.
struct Rect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
};

/// Where a control sits in its form's client area.
struct Bounds {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  bool operator==(const Bounds&) const = default;
};

/// The pixels per inch at which a design's lengths are given: 100 % display scaling.
inline constexpr int kDesignDpi = 96;

/// A design length in pixels at `dpi`, rounded to the nearest pixel, halves away from zero (as MulDiv does).
int ScaleToDpi(int design, int dpi);

/// A design rectangle at `dpi`: each edge is scaled on its own, so rectangles that touch in the design (the
/// status line and the bottom of the client area) still touch, and the size is the difference of the edges.
Bounds ScaleToDpi(const Bounds& design, int dpi);
Size ScaleToDpi(Size design, int dpi);

/// Top-left corner of a dialog of the given size on a monitor: centred horizontally, with one third of the
/// remaining height above it and two thirds below. A dialog larger than the monitor sticks out evenly to
/// both sides and, vertically, by a third above. Fractions are cut towards zero.
Point DialogOrigin(const Rect& monitor, Size dialog);

/// Positions of a button's picture and caption: the picture left of the caption, spacing pixels apart, the
/// pair centred horizontally on the button, and each of the two centred vertically. An odd pixel left over
/// goes to the left or top side. Without a picture or without a caption there is no spacing.
struct PictureAndCaption {
  Point picture;
  Point caption;
};
PictureAndCaption PlacePictureAndCaption(Size button, Size picture, Size caption, int spacing);

/// How the main window first shows, from the show command the program was started with.
enum class StartState { kNormal, kMaximised, kMinimised };
StartState StartStateFor(int show_command);

}  // namespace ui
