#include "runner.h"

#include <windows.h>

#include "../lib/paths.h"
#include "../lib/text.h"
#include "script_files.h"
#include "script_line.h"

namespace {

constexpr char kDefaultDestination[] = "c:\\temp\\lumarix\\";
// Entries a pattern copy passes over. 0x08 marks a volume label; the headers name no constant for it.
constexpr DWORD kSkippedAttributes = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | 0x08;

// The busy state for the length of a run: on when made, off when gone, whatever the outcome.
class BusyScope {
 public:
  explicit BusyScope(RunnerHost& host) : host_(host) { host_.SetBusy(true); }
  ~BusyScope() { host_.SetBusy(false); }
  BusyScope(const BusyScope&) = delete;
  BusyScope& operator=(const BusyScope&) = delete;

 private:
  RunnerHost& host_;
};

// A file search, closed when it goes out of scope.
class FileSearch {
 public:
  explicit FileSearch(const std::string& pattern) : handle_(FindFirstFileA(pattern.c_str(), &found_)) {}
  ~FileSearch() {
    if (handle_ != INVALID_HANDLE_VALUE) FindClose(handle_);
  }
  FileSearch(const FileSearch&) = delete;
  FileSearch& operator=(const FileSearch&) = delete;

  /// The entry found, or nullptr when the search has run out.
  const WIN32_FIND_DATAA* Current() const { return handle_ != INVALID_HANDLE_VALUE && !done_ ? &found_ : nullptr; }
  void Advance() { done_ = !FindNextFileA(handle_, &found_); }

 private:
  WIN32_FIND_DATAA found_;
  HANDLE handle_;
  bool done_ = false;
};

// Copies source onto target, replacing a target that exists unless it is read-only. A copy that fails is
// passed over; the result tells whether the target was written.
//
// The new target is the common case, so the copy is tried first as one that may not replace anything; only
// a target that turns out to exist is looked at. Asking first would cost every new file a look-up of a
// missing name, which under Wine reads through the whole destination folder.
bool CopyOver(const std::string& source, const std::string& target) {
  if (CopyFileA(source.c_str(), target.c_str(), TRUE)) return true;
  const DWORD error = GetLastError();
  if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) return false;
  return !IsReadOnly(target) && CopyFileA(source.c_str(), target.c_str(), FALSE);
}

// Turns every "/" into "\" in place.
void SlashesToBackslashes(std::string& text) {
  for (char& c : text)
    if (c == '/') c = '\\';
}

}  // namespace

void ScriptRunner::RunScript() {
  BusyScope busy(host_);
  ConfigFile.clear();
  Section = kSectionNone;
  SetupValues.Clear();
  TextLines.clear();
  TextFileName.clear();
  SourceFolder.clear();
  DestFolder.clear();
  single_file_folder_.clear();

  host_.ShowStatus("Start", kWhite);
  ConfigFile = host_.ScriptPath();
  {
    ScriptFile file(ConfigFile);
    // A long line that can do nothing (a comment, or an ignored line) is passed over, not gathered.
    LineReader reader(file, 64 * 1024, [this](std::string_view head) { return LongLineMatters(head, Section); });
    std::string_view line;
    while (!reader.AtEnd()) {
      host_.RepaintPoint();
      reader.Next(line);
      RunLine(line);
    }
  }
  host_.ShowStatus(std::string(), kButtonFace);
}

void ScriptRunner::RunLine(std::string_view line) {
  switch (ClassifyLine(line)) {
    case LineKind::CommentOrBlank: return;
    case LineKind::RemHeader: Section = kSectionRem; return;
    case LineKind::SetupHeader: Section = kSectionSetup; return;
    case LineKind::CopyHeader: Section = kSectionCopy; return;
    case LineKind::TextBeginHeader:
      Section = kSectionText;
      TextFileName = TextBlockFileName(line);
      return;
    case LineKind::TextEndHeader: EndTextBlock(); return;
    case LineKind::Other: break;
  }
  switch (Section) {
    case kSectionSetup: {
      SetupLine setup = ParseSetupLine(line);
      SetupValues.SetValue(setup.name, setup.value);
      return;
    }
    case kSectionCopy: RunCopyLine(line); return;
    case kSectionText: TextLines.push_back(line); return;
    default: return;  // lines outside a section and in "[REM]" are ignored
  }
}

void ScriptRunner::ResolveFolders() {
  // The Setup values change only on Setup lines, while every Copy line resolves the folders: the two
  // look-ups, each comparing names under the user's locale, are done again only after a change.
  if (!setup_read_ || setup_stamp_ != SetupValues.Stamp()) {
    setup_source_ = SetupValues.Value("Source");
    SlashesToBackslashes(setup_source_);
    setup_source_ = AsFolderPath(std::move(setup_source_));
    setup_destination_ = SetupValues.Value("Destination");
    setup_stamp_ = SetupValues.Stamp();
    setup_read_ = true;
  }
  SourceFolder = setup_source_;

  DestFolder = setup_destination_;
  if (DestFolder.empty()) DestFolder = host_.FallbackFolder();
  SlashesToBackslashes(DestFolder);
  if (DestFolder.empty()) DestFolder = kDefaultDestination;
  DestFolder = AsFolderPath(std::move(DestFolder));
}

void ScriptRunner::RunCopyLine(std::string_view line) {
  ResolveFolders();
  CopyLine fields = ParseCopyLine(line);
  std::string source = SourceFolder + fields.source;
  if (!fields.HasStar() && NamesExistingFile(source)) {
    // A single file: the destination field names the target file itself.
    host_.ShowStatus(fields.dest, kWhite);
    std::string target = DestFolder + fields.dest;
    std::string folder = FolderPart(target);
    // Single-file lines in a row mostly go to one folder: the folder that the line before made or found
    // is not looked at again. Should the copy then fail (the folder gone in the meantime), the folder is
    // made as it would have been, and the copy tried once more.
    if (folder == single_file_folder_) {
      if (CopyOver(source, target)) return;
      single_file_folder_.clear();
    }
    MakeFolderPath(folder);
    single_file_folder_ = std::move(folder);
    CopyOver(source, target);
    return;
  }
  CopyPattern(source, fields.source, fields.dest);
}

void ScriptRunner::CopyPattern(const std::string& pattern, const std::string& source_field,
                               const std::string& dest_field) {
  FileSearch search(pattern);
  // Every match keeps its own name; of the destination field only the folder part counts.
  const std::string target_folder = FolderPart(DestFolder + dest_field);
  std::string source = SourceFolder + FolderPart(source_field);
  std::string target = DestFolder + FolderPart(dest_field);
  const size_t source_base = source.size();
  const size_t target_base = target.size();
  std::string name;
  bool folder_made = false;
  for (; const WIN32_FIND_DATAA* found = search.Current(); search.Advance()) {
    if (found->dwFileAttributes & kSkippedAttributes) continue;
    name.assign(found->cFileName);
    host_.ShowStatus(name, kWhite);
    // Making the folder once per line is enough: later matches find it made (or failing again).
    if (!folder_made) MakeFolderPath(target_folder);
    folder_made = true;
    source.resize(source_base);
    source += name;
    target.resize(target_base);
    target += name;
    CopyOver(source, target);
  }
}

void ScriptRunner::EndTextBlock() {
  ResolveFolders();
  if (!TextLines.empty()) {
    host_.ShowStatus(TextFileName, kWhite);
    std::string path = DestFolder + TextFileName;
    MakeFolderPath(FolderPart(path));
    WriteTextFile(path, TextLines.Bytes());
  }
  TextLines.clear();
  Section = kSectionNone;
}
