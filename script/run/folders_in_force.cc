/*
 * Walks a script once and tells which folders its run will use, then words each for display. Setup
 * values gather in one list as the walk goes; the first Copy line or text block end fixes both
 * folders from what the list holds at that moment. The walk still goes on to the end, because
 * later Destination values are counted and the last prune value is the one reported.
 */
#include "folders_in_force.h"

#include <string_view>

#include "../../lib/ansi.h"
#include "../../lib/utf8.h"
#include "../format/script_walker.h"
#include "../format/setup_values.h"
#include "../fs/file_operation.h"

namespace {

FolderInForce Folder(FileSystem& files, std::string_view value, bool code_page, FolderInForce::Origin origin,
                     size_t line) {
  FolderInForce folder;
  folder.origin = origin;
  folder.line = line;
  std::string text = FolderPath(value);
  // Only a value from the script is in the script's encoding; a fallback or default is taken as it
  // stands.
  if (code_page && origin == FolderInForce::Origin::kScript) text = AnsiToUtf8(text);
  // The default "\" is no full path either, but it means the drive's root, so it is not marked
  // relative; a script's "src" is.
  folder.relative = !IsFullPath(text) && !(origin == FolderInForce::Origin::kDefault && text == "\\");
  folder.path = files.WholePath(text);
  if (!folder.path.empty() && folder.path.back() != '\\') folder.path += '\\';
  return folder;
}

}  // namespace

FoldersInForce ReadFoldersInForce(FileSystem& files, const std::string& script, const std::string& fallback) {
  ScriptWalker walker(files, script);
  const bool code_page = walker.WholeReading() == ScriptEncoding::kCodePage;
  NameValueList setup;
  size_t source_line = 0, dest_line = 0;
  bool resolved = false;
  std::string first_destination;
  FoldersInForce folders;
  auto resolve = [&] {
    resolved = true;
    const std::string_view source = setup.ValueView("Source");
    folders.source = Folder(files, source, code_page,
                            source.empty() ? FolderInForce::Origin::kDefault : FolderInForce::Origin::kScript,
                            source_line);
    const std::string_view own = setup.ValueView("Destination");
    const FolderInForce::Origin origin = !own.empty()        ? FolderInForce::Origin::kScript
                                         : !fallback.empty() ? FolderInForce::Origin::kFallback
                                                             : FolderInForce::Origin::kDefault;
    folders.dest = Folder(files, FolderValuesFromSetup(setup, fallback).dest, code_page, origin, dest_line);
    // A copy, since own is a view into setup and a later SetValue may change what it points to.
    first_destination = std::string(own);
  };
  while (!walker.AtEnd()) {
    const WalkedLine line = walker.Next();
    // Tested before the kind filter below, which would skip this header.
    if (line.kind == LineKind::TextEndHeader && !resolved) resolve();
    if (line.kind != LineKind::Other) continue;
    if (line.section == Section::kCopy && !resolved) resolve();
    if (line.section != Section::kSetup) continue;
    const SetupLine value = ParseSetupLine(line.text);
    if (value.name.size() > kLongSetupName) continue;  // no name a run reads
    setup.SetValue(value.name, value.value);
    // Named as the list looks names up, so that the line found is the one whose value counts.
    if (SameTextIgnoreCase(value.name, "Source")) source_line = line.number;
    if (SameTextIgnoreCase(value.name, "Destination")) {
      dest_line = line.number;
      // Values are compared as written with the first one used: C:\one, then C:\two after a Copy
      // line, counts 1, and a return to C:\one adds nothing.
      if (resolved && !value.value.empty() && value.value != first_destination) ++folders.later_destinations;
    }
  }
  // With no Copy line or text block, the values at the script's end decide.
  if (!resolved) resolve();
  folders.prune = PruneModeOf(setup.ValueView("prune"));
  return folders;
}

std::string FolderInForceText(const char* name, const FolderInForce& folder) {
  std::string text = std::string(name) + ": " + folder.path + " (";
  // Compares the characters, not the pointers; only the default's wording depends on it.
  const bool source = std::string_view(name) == "Source";
  switch (folder.origin) {
    case FolderInForce::Origin::kScript:
      text += "the script, line " + std::to_string(folder.line);
      break;
    case FolderInForce::Origin::kFallback:
      text += "the folder box: the script names none";
      break;
    case FolderInForce::Origin::kDefault:
      text += source ? "the current drive's root: the script names none" : "the default: the script and the box name none";
      break;
  }
  if (folder.relative) text += ", from the current folder";
  return text + ")";
}
