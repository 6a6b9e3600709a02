// The floor's work, shared by the console floor (baseline.cc) and the window floor (window_floor.cc): the
// file-system calls that a copy run makes for the same files, and the raw read of a script.
#pragma once
#include <string>

namespace floor_work {

/// Called with the name of each file just before it is copied or written; may be empty.
using ShowName = void (*)(const char* name);

/// Carries out a plan written by the generator, one operation per line, fields separated by tabs:
///   D  folder                       CreateDirectoryA
///   P  source-folder pattern target-folder
///      FindFirstFileA/FindNextFileA on source-folder + pattern; every entry that is no folder and not
///      hidden, system or a volume label is copied with CopyFileA(source-folder + name, target-folder +
///      name, TRUE)
///   C  source target                CopyFileA(source, target, TRUE)
///   W  source target                the bytes of source written as target with CreateFileA(CREATE_ALWAYS)
///                                   and one WriteFile (the floor of writing a text block)
/// Returns 0, or 1 with a message on standard error.
///
/// With update, the floor that looks and skips: before each copy the target is looked at
/// (GetFileAttributesExA; for a C line the source too, as the find data gives a P line's), and a target
/// with the source's size and last-write time within 2 s is left; any other is copied with
/// CopyFileA(source, target, FALSE). W lines are written as without it.
int RunPlan(const std::string& plan_path, ShowName show, bool update = false);

/// Reads the file through ReadFile in 64 KiB blocks and counts its CR bytes, or returns -1 with a message
/// on standard error. With hold, the blocks are read one after another into one buffer of the file's size
/// (made once, not grown) and counted there: the least a program pays that holds all the bytes at once.
long long CountCarriageReturns(const std::string& path, bool hold = false);

/// Makes the absolute folder path (ANSI) and every missing folder above it with CreateDirectoryW on each
/// whole path in the \\?\ form, outermost first. Returns how many it made, or, after a failure (reported on
/// standard error), -1 less that number.
long long MakeFolderPath(const std::string& path);

}  // namespace floor_work
