#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "../../lib/text.h"
#include "../fs/name_match.h"

// How one line of a copy script is read: its kind, and the fields of Setup, Copy and "[TextBegin]" lines.

enum class LineKind {
  CommentOrBlank,   // skipped in every section, text blocks included
  RemHeader,        // "[REM]"
  SetupHeader,      // "[Setup]"
  CopyHeader,       // "[Copy]"
  TextBeginHeader,  // "[TextBegin]" at the first character, the rest naming the file
  TextEndHeader,    // "[TextEnd]"
  Other,            // a Setup line, Copy line, text line or ignored line, by the current section
};

/// The script's sections. A script begins outside any; "[TextEnd]" leaves the text block for none.
enum class Section { kNone, kSetup, kCopy, kText, kRem };

/// The section a header line opens, or section itself for a line that is no header.
Section SectionAfter(LineKind kind, Section section);

/// True when the first three characters of the trimmed line, trimmed again, are empty, begin with "#" or
/// equal "//". So "//" followed by a blank or control byte is a comment, "//" followed by a letter is not.
bool IsCommentOrBlank(std::string_view line);

/// The kind of a raw line. Headers are compared byte for byte on the untrimmed line.
LineKind ClassifyLine(std::string_view line);

/// Whether a line too long for the reader's buffer must be read whole, judged from its first bytes and the
/// section it stands in. A comment does nothing anywhere, and in no section, or in "[REM]", only a
/// "[TextBegin]" header does something; nor does a Setup line whose name, trimmed, weighs more than any name
/// a run reads (WeighedName). The rest of such a line can be passed over unread. First bytes that
/// are all blank, end in the middle of "//", or are shorter than "[TextBegin]" decide nothing: that line is
/// needed.
bool LongLineMatters(std::string_view head, Section section);

/// A Setup line cut at its first "=": nothing is trimmed; without "=" the name is empty.
struct SetupLine {
  std::string_view name;
  std::string_view value;
};
SetupLine ParseSetupLine(std::string_view line);

/// A Copy line's source and destination fields, slashes turned into backslashes, each trimmed; an empty
/// destination means the source. Only the single blank separates fields and later fields are ignored.
/// Each field is one copy of its bytes, and an empty destination field is not filled with a second copy of
/// the source: a line of 100 MB holds 100 MB once more, not twice.
struct CopyLine {
  std::string source;
  std::string dest_field;  // as written: empty when the line names no destination
  /// The destination: the destination field, or the source when that is empty.
  const std::string& Dest() const { return dest_field.empty() ? source : dest_field; }
  /// A source holding "*" or "?" is a pattern, copied under the names of the files it matches.
  bool IsPattern() const { return FindEitherByte(source, '*', '?') != std::string::npos; }
  /// A source with "**" as a whole component is a tree line: it enters subfolders (IsTreeSource).
  bool IsTree() const;
};
CopyLine ParseCopyLine(std::string_view line);

/// The same fields as views into the line, trimmed, their slashes not yet turned: what ParseCopyLine
/// copies, for a reader that need not copy a field of 100 MB.
struct CopyLineView {
  std::string_view source;
  std::string_view dest_field;  // empty when the line names no destination
};
CopyLineView SplitCopyLine(std::string_view line);

/// The folder below the destination that a tree line's files go into, each at its own path below the
/// source's base: the target field's part before its own "**" when it has one, else (as for any pattern)
/// its folder part; with no target field, the source's base ("img\**" goes to "img\").
std::string TreeTargetFolder(const CopyLine& line);

/// The name a "[TextBegin]" line gives: the text after the header, trimmed, slashes turned into
/// backslashes.
std::string TextBlockName(std::string_view line);

/// The file name of a "[TextBegin]" line of a script read in the code page: TextBlockName through
/// MakeFileName (a script read as UTF-8 takes MakeFileNameUtf8).
std::string TextBlockFileName(std::string_view line);
