#pragma once
// Names and folders of a run that may be longer than any path: a folder from the Setup values and a field of
// a Copy line, in UTF-8 as the file system and the messages take them. What is worked out from a folder is
// worked out once per value, not at every line; and a text longer than any path, which names nothing, is
// never converted or copied whole: only what a message shows of it is kept, so that a line of 100 MB costs
// its reading, not more.
#include <cstddef>
#include <string>
#include <string_view>

#include "../format/long_safe_name.h"
#include "../format/script_reading.h"

/// A folder from the Setup values, as the lines use it.
struct RunFolder {
  std::string text;       // UTF-8, as the file system takes it; empty when too long
  bool too_long = false;  // longer than any path: no path within it names anything
  bool utf8 = true;       // text is well-formed UTF-8
  size_t utf16 = 0;       // its length in UTF-16 characters
  std::string shortened;  // what a message about a path too long shows of it (ShortenMiddle, 120 bytes)
  /// The folder as the run's outcome gives it: the text, or for one too long its shortened form.
  std::string Shown() const { return too_long ? shortened : text; }
};

/// The folder of a value from the Setup values (of a script with the given reading; FolderPath, setup_values.h)
/// in UTF-8, with what the lines need of it; of a value surely longer than any path only what a message
/// shows, made from its ends: such a value is neither copied nor converted.
RunFolder RunFolderOf(std::string_view value, ScriptEncoding encoding);

/// A field of a script line in UTF-8, as the run uses it.
struct RunField {
  std::string text;       // UTF-8: the field; for a field too long, only what a message shows of it
  bool too_long = false;  // longer than any path (more than three bytes a character's worth)
  bool utf8 = true;       // the field's bytes are well-formed UTF-8 (asked only of a script read as UTF-8)
  bool empty() const { return text.empty(); }
  /// The field as a status or a message names it (ShownName).
  std::string Shown() const;
};

/// The field bytes (of a script with the given reading) in UTF-8 with every "/" turned into "\\": converted
/// whole from the code page, or taken as they are; a field surely longer than any path is kept only as what
/// a message shows of it.
RunField RunFieldOf(std::string_view bytes, ScriptEncoding encoding);

/// The folder part of a field as the script has it (up to and including its last slash, backslash or
/// colon), as a view into it: no copy of a field of 100 MB.
std::string_view FolderPartOf(std::string_view bytes, ScriptEncoding encoding);

/// folder + name, or, when that would be longer than any path (too_long set), a shortened form of it for
/// messages only.
std::string JoinPath(const RunFolder& folder, const RunField& name, bool& too_long);
