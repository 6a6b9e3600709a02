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
};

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
