#pragma once
// Button pictures from the program's resources, at the size they are shown.
#include <windows.h>

#include <string>
#include <vector>

#include "gdi.h"
#include "geometry.h"

namespace ui {

/// A picture at one size, and the colour that stands for transparent in it.
struct Picture {
  BitmapHandle bitmap;  // null when the program has no picture of that name
  Size size;
  COLORREF transparent = 0;  // the bottom-left pixel's colour of the picture as drawn
};

/// The sizes, in pixels, at which the program's resources hold the picture `name`, smallest first: the
/// bitmaps named "<name>_<size>" (res/pictures.rc, written by tools/draw_pictures.py).
std::vector<int> PictureSizes(const std::string& name);

/// The picture `name` at `size` x `size` pixels: the one drawn at that size where there is one, else the
/// nearest one drawn larger (else the largest) drawn again at that size by ResamplePicture.
Picture LoadPicture(const std::string& name, int size);

}  // namespace ui
