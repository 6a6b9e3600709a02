#include "runner.h"

#include <new>

#include "../../lib/ansi.h"
#include "../../lib/error.h"
#include "../../lib/text.h"
#include "../../lib/utf8.h"
#include "../format/script_line.h"
#include "../format/script_reading.h"
#include "../format/script_walker.h"
#include "../fs/name_rules.h"

namespace {

// Entries a pattern copy passes over without a word: folders (".", ".." among them) and volume labels.
constexpr uint32_t kNotFiles = attribute::kFolder | attribute::kVolumeLabel;
constexpr uint32_t kHiddenOrSystem = attribute::kHidden | attribute::kSystem;
// Why a name of a script read as UTF-8 names no file: only a script with the byte-order mark can hold one.
constexpr char kNotUtf8[] =
    "the name is not UTF-8 text, though the script's byte-order mark says the script is UTF-8";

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

// A status for a copy of this many bytes or more is painted before the copy, so that a long copy never
// shows the name before it.
constexpr uint64_t kPaintBeforeCopy = 1024 * 1024;
// Last-write times within this much (100 ns units) count as equal: FAT volumes keep them to 2 s.
constexpr uint64_t kSameWriteTime = 2 * 10'000'000;

// A Setup value that switches something on: "yes", "1" or "true", in any case.
bool IsOn(std::string_view value) {
  for (std::string_view on : {"yes", "1", "true"}) {
    if (value.size() != on.size()) continue;
    bool same = true;
    for (size_t i = 0; i < on.size() && same; ++i) same = (value[i] | 0x20) == on[i];
    if (same) return true;
  }
  return false;
}

// text, in the script's reading, in UTF-8: text itself when it is ASCII or the script is UTF-8; else
// converted into holder. A field may be as long as the line, so it is not copied for nothing.
const std::string& InUtf8(const std::string& text, ScriptEncoding encoding, std::string& holder) {
  if (encoding == ScriptEncoding::kUtf8 || IsAscii(text)) return text;
  holder = AnsiToUtf8(text);
  return holder;
}

// The file name of a UTF-8 path.
std::string_view FileNamePart(const std::string& path) {
  return std::string_view(path).substr(Utf8FolderPart(path).size());
}

// folder + name (UTF-8), or, when that would be longer than any path, a shortened form of it for messages
// only.
std::string JoinPath(const std::string& folder, std::string_view name, bool& too_long) {
  too_long = TooLongForAPath(folder, name);
  if (!too_long) return folder + std::string(name);
  return ShortenMiddle(folder, 120) + ShortenMiddle(name, 120);
}

// One run of a script: its state, made when the run starts and dropped when it ends, and the work of
// each kind of line.
class RunOfScript {
 public:
  RunOfScript(RunnerHost& host, FileSystem& files, const RunRequest& request)
      : host_(host), files_(files), script_path_(request.script), fallback_folder_(request.fallback_folder) {}

  RunOutcome Run(bool keep_files);

 private:
  void Walk();
  void Announce(bool may_read);
  bool FoldersAreUtf8() const;
  std::string ForReport(std::string_view text) const;
  void ResolveFolders();
  void RunLine(const WalkedLine& line);
  void RunCopyLine(std::string_view line);
  void CopySingleFile(const std::string& source_field, const std::string& dest_field);
  void CopyPattern(const std::string& source_field, const std::string& dest_field);
  bool MakeFolders(const std::string& folder);
  bool Refused(const std::string& name, const std::string& source, const std::string& target);
  void CopyFile(const std::string& name, const std::string& source, const std::string& target, const FileInfo& info);
  uint32_t CopyOrSkip(const std::string& source, const std::string& target, const FileInfo& info);
  bool UpToDate(const std::string& target, const FileInfo& source, bool* exists = nullptr);
  void ShowFile(const std::string& name, uint64_t bytes);
  void EndTextBlock();

  RunnerHost& host_;
  FileSystem& files_;
  const std::string script_path_;
  const std::string fallback_folder_;  // UTF-8, as the host gives it
  RunReport* report_ = nullptr;        // the outcome's report
  ScriptWalker* walker_ = nullptr;     // the script's lines, while the run reads them
  size_t line_number_ = 0;             // of the line being run
  std::string_view line_text_;         // the line being run, while it runs
  ScriptEncoding encoding_ = ScriptEncoding::kCodePage;
  bool announced_ = false;    // the reading and "Start" have been shown
  bool read_to_end_ = false;  // every line has been read
  NameValueList setup_;       // the Setup values, as the script's bytes have them
  // The text block being collected: the name after "[TextBegin]", trimmed, "/" made "\\" (made safe at
  // "[TextEnd]"), its line, that line's text (kept only when the report keeps files) and its lines.
  std::string text_file_name_;
  size_t text_begin_line_ = 0;
  std::string text_begin_text_;
  TextLineList text_lines_;
  // The folders as ResolveFolders last made them from the Setup values, in UTF-8 as the file system takes
  // them, and the Setup values' stamp then: they are made again only after a change.
  std::string source_folder_;
  std::string dest_folder_;
  bool setup_read_ = false;
  unsigned long long setup_stamp_ = 0;
  bool update_ = false;  // the Setup value "update" is on: targets that are up to date are not copied again
  // With update_ on: whether the last target looked at was missing, so that the next one is probably new
  // too and is copied as new first rather than looked up (a missing name costs more to look up than to
  // copy onto, under Wine).
  bool targets_new_ = true;
  // The target folder that the last single-file line made or found; empty when none.
  std::string single_file_folder_;
};

}  // namespace

RunOutcome ScriptRunner::RunScript(const RunRequest& request) {
  RunOfScript run(host_, files_, request);
  return run.Run(request.keep_files);
}

RunOutcome RunOfScript::Run(bool keep_files) {
  RunOutcome outcome;
  outcome.report = RunReport(keep_files);
  report_ = &outcome.report;
  BusyScope busy(host_);
  try {
    Walk();
  } catch (const Error& e) {
    outcome.stop = e.what();
    // A run stopped before its reading was known tells what it knows, without reading any more.
    Announce(false);
  } catch (const std::bad_alloc&) {
    // A shortage of memory stops the run as an error does, and what the run did so far is kept. The line
    // being read is gone with the walk; the text block that was growing is let go here.
    text_lines_.clear();
    outcome.stop = "Out of memory";
    Announce(false);
  }
  outcome.encoding = encoding_;
  outcome.source_folder = ValidUtf8(source_folder_);
  outcome.dest_folder = ValidUtf8(dest_folder_);
  if (!outcome.stop) {
    outcome.file_manager_wanted = !setup_.Value("explorer").empty();
    if (outcome.report.DidNothing())
      outcome.report.Warn(1, {}, "the script did nothing",
                          "no line copied or wrote a file (lines end in CR or CR LF, and headers such as [Copy] "
                          "stand alone on their line, spelt exactly)");
  }
  report_ = nullptr;
  return outcome;
}

void RunOfScript::Walk() {
  {
    ScriptWalker walker(files_, script_path_);
    // A script that fits in the look-ahead, or whose first bytes settle it, has its reading now.
    if (walker.EarlyReading()) {
      encoding_ = *walker.EarlyReading();
      Announce(false);
    }
    walker_ = &walker;
    while (!walker.AtEnd()) {
      host_.RepaintPoint();
      const WalkedLine line = walker.Next();
      line_number_ = line.number;
      line_text_ = line.text;
      files_.AtLine(line_number_);
      RunLine(line);
    }
    read_to_end_ = true;
    Announce(true);
    walker_ = nullptr;
  }
  host_.ShowIdle();
}

void RunOfScript::Announce(bool may_read) {
  if (announced_) return;
  const bool has_mark = walker_ && walker_->HasMark();
  if (!may_read || !walker_ || has_mark || (read_to_end_ && walker_->GaveOnlyAscii())) {
    if (has_mark) encoding_ = ScriptEncoding::kUtf8;
  } else {
    // A long script not yet read to its end, or one with bytes beyond ASCII: its reading is that of all its
    // bytes. The lines run so far did the same under either reading.
    encoding_ = walker_->WholeReading();
  }
  announced_ = true;
  host_.ScriptReading(encoding_);
  host_.ShowStatus("Start");
}

bool RunOfScript::FoldersAreUtf8() const {
  return encoding_ == ScriptEncoding::kCodePage || (IsUtf8(source_folder_) && IsUtf8(dest_folder_));
}

std::string RunOfScript::ForReport(std::string_view text) const {
  if (!report_->KeepsFiles()) return {};
  // Shortened with room to spare first, so that a character cut there lies in what the report leaves out.
  const std::string shortened = ShortenMiddle(text, 2 * kLineTextMax);
  return encoding_ == ScriptEncoding::kUtf8 ? ValidUtf8(shortened) : AnsiToUtf8(shortened);
}

void RunOfScript::RunLine(const WalkedLine& walked) {
  const std::string_view line = walked.text;
  switch (walked.kind) {
    case LineKind::CommentOrBlank:
    case LineKind::RemHeader:
    case LineKind::SetupHeader:
    case LineKind::CopyHeader: return;
    case LineKind::TextBeginHeader:
      // The safe name is made at "[TextEnd]", when the script's reading is surely known.
      text_file_name_ = TextBlockName(line);
      text_begin_line_ = line_number_;
      if (report_->KeepsFiles()) text_begin_text_ = line;
      return;
    case LineKind::TextEndHeader: EndTextBlock(); return;
    case LineKind::Other: break;
  }
  switch (walked.section) {
    case Section::kSetup: {
      SetupLine setup = ParseSetupLine(line);
      setup_.SetValue(setup.name, setup.value);
      return;
    }
    case Section::kCopy: RunCopyLine(line); return;
    case Section::kText: text_lines_.push_back(line); return;
    default: return;  // lines outside a section and in "[REM]" are ignored
  }
}

void RunOfScript::ResolveFolders() {
  // The Setup values change only on Setup lines, while every Copy line resolves the folders: they are
  // worked out again only after a change, and otherwise kept as they are, not even copied.
  if (setup_read_ && setup_stamp_ == setup_.Stamp()) return;
  // The script's folders are in its reading; the fallback folder is UTF-8 already, as the host gives it.
  const bool own_destination = !setup_.Value("Destination").empty();
  RunFolders folders = FoldersFromSetup(setup_, own_destination ? std::string() : fallback_folder_);
  const bool convert = encoding_ == ScriptEncoding::kCodePage;
  source_folder_ = convert ? AnsiToUtf8(folders.source) : std::move(folders.source);
  dest_folder_ = convert && own_destination ? AnsiToUtf8(folders.dest) : std::move(folders.dest);
  update_ = IsOn(setup_.Value("update"));
  setup_stamp_ = setup_.Stamp();
  setup_read_ = true;
}

void RunOfScript::RunCopyLine(std::string_view line) {
  Announce(true);
  ResolveFolders();
  CopyLine fields = ParseCopyLine(line);
  const bool pattern = fields.IsPattern();
  // The fields go to the file system, and to the status line, in UTF-8.
  std::string source_utf8, dest_utf8;
  const std::string& source = InUtf8(fields.source, encoding_, source_utf8);
  const std::string& dest = InUtf8(fields.dest, encoding_, dest_utf8);
  if (encoding_ == ScriptEncoding::kUtf8 && !(FoldersAreUtf8() && IsUtf8(source) && IsUtf8(dest))) {
    // Bytes that are not UTF-8 name no file that could be told: the line fails, shown as near as can be.
    report_->BeginLine(line_number_, pattern ? LineRecord::Kind::kPattern : LineRecord::Kind::kCopy,
                       ForReport(line_text_));
    report_->CopyFailed(ValidUtf8(source), ValidUtf8(source_folder_ + source), ValidUtf8(dest_folder_ + dest),
                        kNotUtf8);
    return;
  }
  if (!pattern) CopySingleFile(source, dest);
  else CopyPattern(source, dest);
}

void RunOfScript::CopySingleFile(const std::string& source_field, const std::string& dest_field) {
  report_->BeginLine(line_number_, LineRecord::Kind::kCopy, ForReport(line_text_));
  bool source_too_long = false, target_too_long = false;
  const std::string source = JoinPath(source_folder_, source_field, source_too_long);
  const std::string target = JoinPath(dest_folder_, dest_field, target_too_long);
  if (source_field.empty()) {
    report_->CopyFailed(dest_field, source, target, "the line names no source file (its text before the first blank is empty)");
    return;
  }
  if (source_too_long || target_too_long) {
    report_->CopyFailed(source_field, source, target, files_.ErrorText(fs_error::kNameTooLong));
    return;
  }
  // The source must be an existing file. A path that ends in a backslash names a folder, never a file,
  // though the system would drop the backslash and find the file.
  FileInfo info;
  uint32_t error = files_.Stat(source, info);
  if (error == fs_error::kNone && (info.IsFolder() || Utf8EndsWithBackslash(source))) {
    report_->CopyFailed(source_field, source, target,
                        info.IsFolder() ? "is a folder; a Copy line copies files" : "not found");
    return;
  }
  if (error != fs_error::kNone) {
    const bool missing = error == fs_error::kFileNotFound || error == fs_error::kPathNotFound;
    report_->CopyFailed(source_field, source, target, missing ? "not found" : files_.ErrorText(error));
    return;
  }
  // A single file: the destination field names the target file itself.
  ShowFile(dest_field, info.size);
  if (Refused(dest_field, source, target)) return;
  std::string folder = Utf8FolderPart(target);
  // Single-file lines in a row mostly go to one folder: the folder that the line before made or found is
  // not looked at again. Should the copy then fail (the folder gone in the meantime), the folder is made
  // as it would have been, and the copy tried once more.
  if (folder == single_file_folder_) {
    if (CopyOrSkip(source, target, info) == fs_error::kNone) return;
    single_file_folder_.clear();
  }
  if (MakeFolders(folder)) single_file_folder_ = std::move(folder);
  CopyFile(dest_field, source, target, info);
}

void RunOfScript::CopyPattern(const std::string& source_field, const std::string& dest_field) {
  report_->BeginLine(line_number_, LineRecord::Kind::kPattern, ForReport(line_text_));
  bool too_long = false;
  const std::string pattern = JoinPath(source_folder_, source_field, too_long);
  if (too_long) {
    report_->Fail(source_field, "cannot search " + pattern, files_.ErrorText(fs_error::kNameTooLong));
    return;
  }
  // Every match keeps its own name; of the destination field only the folder part counts.
  const std::string target_folder = Utf8FolderPart(dest_folder_ + dest_field);
  std::string source = source_folder_ + Utf8FolderPart(source_field);
  std::string target = target_folder;
  const size_t source_base = source.size();
  const size_t target_base = target.size();
  bool folder_made = false;
  size_t matched = 0, passed_over = 0;
  files_.Search(pattern, [&](const std::string& name, const FileInfo& info) {
    if (info.attributes & kNotFiles) return;
    if (info.attributes & kHiddenOrSystem) {
      ++passed_over;
      report_->PassedOver();
      return;
    }
    ++matched;
    ShowFile(name, info.size);
    source.resize(source_base);
    source += name;
    target.resize(target_base);
    target += name;
    if (Refused(name, source, target)) return;
    // Making the folder once per line is enough: later matches find it made (or failing again).
    if (!folder_made) MakeFolders(target_folder);
    folder_made = true;
    CopyFile(name, source, target, info);
  });
  if (matched == 0)
    report_->Warn(line_number_, source_field, "no file matches " + pattern,
                  passed_over ? "only hidden or system files match, and a pattern passes them over" : "");
}

// A target that names no file the system would make as named (name_rules.h), or the source itself, fails
// the copy before anything is touched: true when it did.
bool RunOfScript::Refused(const std::string& name, const std::string& source, const std::string& target) {
  const NameFault fault = TargetNameFault(target);
  if (fault == NameFault::kTooLong) {
    // Named in messages by a shortened form, as a path too long to be built is.
    const std::string_view file = FileNamePart(target);
    report_->CopyFailed(name, source,
                        ShortenMiddle(std::string_view(target).substr(0, target.size() - file.size()), 120) +
                            ShortenMiddle(file, 120),
                        files_.ErrorText(fs_error::kNameTooLong));
    return true;
  }
  if (fault != NameFault::kNone) {
    report_->CopyFailed(name, source, target, NameFaultReason(fault));
    return true;
  }
  if (!files_.SameFile(source, target)) return false;
  report_->CopyFailed(name, source, target, kSameFileReason);
  return true;
}

bool RunOfScript::MakeFolders(const std::string& folder) {
  std::string failed;
  const uint32_t error = MakeFolderPath(files_, folder, &failed);
  if (error == fs_error::kNone) return true;
  report_->Fail(failed, "cannot make folder " + failed, files_.ErrorText(error));
  return false;
}

void RunOfScript::ShowFile(const std::string& name, uint64_t bytes) {
  if (bytes >= kPaintBeforeCopy) host_.ShowStatusNow(name);
  else host_.ShowStatus(name);
}

void RunOfScript::CopyFile(const std::string& name, const std::string& source, const std::string& target,
                            const FileInfo& info) {
  const uint32_t error = CopyOrSkip(source, target, info);
  if (error != fs_error::kNone) report_->CopyFailed(name, source, target, files_.ErrorText(error));
}

bool RunOfScript::UpToDate(const std::string& target, const FileInfo& source, bool* exists) {
  FileInfo info;
  const bool found = files_.Stat(target, info) == fs_error::kNone;
  if (exists) *exists = found;
  if (!found || info.IsFolder() || info.size != source.size) return false;
  const uint64_t apart = info.write_time > source.write_time ? info.write_time - source.write_time
                                                             : source.write_time - info.write_time;
  return apart <= kSameWriteTime;
}

uint32_t RunOfScript::CopyOrSkip(const std::string& source, const std::string& target, const FileInfo& info) {
  uint32_t error;
  if (!update_) {
    error = files_.Copy(source, target);
  } else if (!targets_new_) {
    // Targets have been there lately: looked at first, and copied only when not up to date.
    bool exists = false;
    if (UpToDate(target, info, &exists)) {
      report_->UpToDate(source, target, info.size);
      files_.LeftUpToDate(source, target);
      return fs_error::kNone;
    }
    targets_new_ = !exists;
    error = files_.Copy(source, target);
  } else {
    // Targets have been missing lately: copied as new, and looked at only when one turns out to exist.
    error = files_.CopyNew(source, target);
    if (error == fs_error::kFileExists || error == fs_error::kAlreadyExists) {
      targets_new_ = false;
      if (UpToDate(target, info)) {
        report_->UpToDate(source, target, info.size);
        files_.LeftUpToDate(source, target);
        return fs_error::kNone;
      }
      error = files_.Copy(source, target);
    }
  }
  if (error == fs_error::kNone) report_->Copied(source, target, info.size);
  return error;
}

void RunOfScript::EndTextBlock() {
  Announce(true);
  ResolveFolders();
  if (!text_lines_.empty()) {
    // The safe name, by the rule of the script's reading, in UTF-8.
    const bool utf8 = encoding_ == ScriptEncoding::kUtf8;
    report_->BeginLine(text_begin_line_, LineRecord::Kind::kText, ForReport(text_begin_text_));
    if (utf8 && !(IsUtf8(text_file_name_) && FoldersAreUtf8())) {
      report_->Fail(ValidUtf8(text_file_name_), "cannot write " + ValidUtf8(dest_folder_ + text_file_name_), kNotUtf8);
    } else {
      text_file_name_ = utf8 ? MakeFileNameUtf8(text_file_name_) : MakeFileName(text_file_name_);
      const std::string name = utf8 ? text_file_name_ : AnsiToUtf8(text_file_name_);
      const std::string path = dest_folder_ + name;
      ShowFile(name, text_lines_.Bytes().size());
      files_.AtLine(text_begin_line_);
      // A name the system refuses, or takes for a device (which takes the bytes and makes no file): that text
      // file cannot be created.
      if (TargetNameFault(path) != NameFault::kNone) throw Error("Cannot create file " + path);
      MakeFolders(Utf8FolderPart(path));
      files_.WriteTextFile(path, text_lines_.Bytes());
      report_->Written(path, text_lines_.Bytes().size());
    }
  }
  text_lines_.clear();
}
