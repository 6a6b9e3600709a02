#pragma once
// The one rule by which a run, its dry run and a check tell that a path names no file that could be made:
// a name the system refuses, or one it would take for something else (a device, a stream of another file).
// A run refuses such a target before it touches anything, and says why; a dry run, being the same run, says
// the same, and a check finds the same line for the same reason.
#include <cstddef>
#include <string>
#include <string_view>

#include "../../lib/utf8.h"  // kLongestPath: the longest path the system takes, in UTF-16 characters

/// Why a path (UTF-8) names no file that a run could make, or kNone.
enum class NameFault {
  kNone,
  kTooLong,       // longer than kLongestPath
  kDevice,        // a part is a device's name (IsDeviceName): "nul", "aux.htm", "nul:x", "sub\con:", "CONOUT$"
  kBadCharacter,  // a part holds < > " | ? * or a control character
  kColon,         // a colon stands elsewhere than after the drive letter at the start ("a:b.htm")
  kFolderEnd,     // a folder part ends in a blank or in more than one dot ("dots..\x.htm", "new \x.htm"): the
                  // system makes that folder without them but looks for the file in the folder with them
};

/// The fault of a path that a run would make a file or folder at, looked at in every part after its root (a
/// drive "c:", a share "\\server\share", the prefixes \\?\ and \\.\ with what they lead). The first found
/// of: too long, a device's name, a bad character, a colon, a folder part's end (not after \\?\, which the
/// system takes literally; one final dot is fine: the system drops it both when it makes and when it looks).
NameFault TargetNameFault(std::string_view path);

/// True when folder + name would be longer than kLongestPath: the path is not even built then.
bool TooLongForAPath(std::string_view folder, std::string_view name = {});

/// The reason a run gives for a name fault, after "cannot copy SOURCE to TARGET: " (a path too long gets the
/// system's own text instead, FileSystem::ErrorText of kNameTooLong).
std::string NameFaultReason(NameFault fault);

/// The reason a run gives for a copy whose source's name another name of its folder matches but for letter
/// case (a case-sensitive folder), which went to the same target first: "it and FIRST land on one target ...".
std::string LandOnOneTargetReason(const std::string& first_source);

/// The reason a run gives for a copy whose source and target are one file (FileSystem::SameFile).
inline constexpr char kSameFileReason[] = "source and target are the same file";
