#pragma once
// The safe name of a text block (MakeFileName, MakeFileNameUtf8) when the name is longer than any path can
// be: nothing is written under it, but a run still makes its folder and tells whether it names a device, and
// a check still tells what the rule makes of it. Worked out from the name's start and end, the place of its
// last delimiter and, where asked, one pass over it in pieces; never from a copy of the whole name, so that
// a name of 100 MB costs what reading it costs.
#include <cstddef>
#include <string>
#include <string_view>

#include "script_reading.h"

/// True when text has more bytes than three for each character of the longest path: surely longer than any
/// path, in UTF-8 or in a code page.
bool SurelyTooLong(std::string_view text);

/// What the safe-name rule makes of a name surely too long (SurelyTooLong), slashes already turned.
struct LongSafeName {
  std::string shown;             // the safe name in UTF-8, shortened as messages show a name (ShownName)
  bool device = false;           // its file part names a device (IsDeviceName)
  bool folder_too_long = false;  // its folder part is surely too long as well
  std::string folder;            // the safe folder part in UTF-8 (empty when none); shortened when too long
};

/// The name as the rule of the reading makes it safe: the code page's (MakeFileName, then in UTF-8) or
/// UTF-8's (MakeFileNameUtf8).
LongSafeName LongSafeNameOf(std::string_view name, ScriptEncoding encoding);

/// True when MakeFileNameUtf8 leaves name (UTF-8) as it is, looked at in pieces at any length.
bool SafeNameUtf8Unchanged(std::string_view name);
