#include "runner.h"

#include <algorithm>
#include <new>
#include <optional>
#include <unordered_map>
#include <unordered_set>

#include "../../lib/ansi.h"
#include "../../lib/error.h"
#include "../../lib/text.h"
#include "../../lib/utf8.h"
#include "../format/script_line.h"
#include "../format/script_reading.h"
#include "../format/script_walker.h"
#include "../format/tree_line.h"
#include "../fs/exclude.h"
#include "../fs/file_operation.h"
#include "../fs/name_rules.h"
#include "../fs/prune.h"
#include "long_names.h"
#include "run_listeners.h"

namespace {

// Entries a pattern copy passes over without a word: folders (".", ".." among them) and volume labels.
constexpr uint32_t kNotFiles = attribute::kFolder | attribute::kVolumeLabel;
constexpr uint32_t kHiddenOrSystem = attribute::kHidden | attribute::kSystem;
// Why a name of a script read as UTF-8 names no file: only a script with the byte-order mark can hold one.
constexpr char kNotUtf8[] =
    "the name is not UTF-8 text, though the script's byte-order mark says the script is UTF-8";

// The error by which a run ends when the user asks it to stop: its message is the stop message.
class UserStop : public Error {
 public:
  using Error::Error;
};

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

// Last-write times within this much (100 ns units) count as equal: FAT volumes keep them to 2 s.
constexpr uint64_t kSameWriteTime = 2 * 10'000'000;

// The file name of a UTF-8 path.
std::string_view FileNamePart(const std::string& path) {
  return std::string_view(path).substr(Utf8FolderPart(path).size());
}

// folder + name (UTF-8), or, when that would be longer than any path, a shortened form of it for messages
// only.
std::string JoinPath(const std::string& folder, std::string_view name, bool& too_long) {
  too_long = folder.size() + name.size() > kLongestPath && Utf16Length(folder) + Utf16Length(name) > kLongestPath;
  if (!too_long) return folder + std::string(name);
  return ShortenMiddle(folder, 120) + ShortenMiddle(name, 120);
}

// One run of a script: its state, made when the run starts and dropped when it ends, and the work of
// each kind of line.
class RunOfScript {
 public:
  RunOfScript(RunnerHost& host, FileSystem& files, const RunRequest& request)
      : host_(host),
        files_(files),
        script_path_(request.script),
        fallback_folder_(request.fallback_folder),
        keep_files_(request.keep_files),
        prune_wanted_(request.prune),
        status_(host, request.totals),
        kept_listener_(*this) {}

  RunOutcome Run(const std::vector<RunListener*>& listeners);

 private:
  void Walk();
  void Announce(bool may_read);
  bool FoldersAreUtf8() const;
  std::string ForReport(std::string_view text) const;
  void ResolveFolders();
  void RunLine(const WalkedLine& line);
  void RunCopyLine(std::string_view line);
  void CopySingleFile(const RunField& source_field, const RunField& dest_field);
  void CopyPattern(const RunField& source_field, const RunField& target_folder_field);
  void CopyTree(const RunField& source_field, const RunField& dest_field);
  void LeaveOut(const std::string& source);
  std::string ValueInUtf8(std::string_view value) const;  // a value as the script's bytes have it, in UTF-8
  void NoteFolders();
  void NoteKept(const std::string& target);
  void Prune();
  void PruneDestination(const std::string& dest, PruneMode mode, const std::function<bool(const std::string&)>& kept,
                        const PruneLimit& limit);
  std::string ForReportAlways(std::string_view text) const;
  void NoPruneAfterStop(const RunOutcome& outcome);
  void SetupLineForPrune(const SetupLine& setup);
  void NoteUnmatched(const std::string& searched);
  bool SameTargetOtherCase(const std::string& name, const std::string& source, const std::string& target,
                           std::unordered_map<std::string, std::string>& names);
  bool MakeFolders(const std::string& folder);
  bool Refused(const std::string& name, const std::string& source, const std::string& target);
  void CopyFile(const std::string& name, const std::string& source, const std::string& target, const FileInfo& info);
  uint32_t CopyOrSkip(const std::string& source, const std::string& target, const FileInfo& info);
  bool UpToDate(const std::string& target, const FileInfo& source, bool* exists = nullptr);
  void ShowFile(const std::string& name, uint64_t bytes);
  void StopWhenAsked();
  void EndTextBlock();
  void WriteTextBlock(const std::string& name);
  [[noreturn]] void RefuseTextBlock(const std::string& path, const RunField& folder);

  RunnerHost& host_;
  FileSystem& files_;
  const std::string script_path_;
  const std::string fallback_folder_;  // UTF-8, as the host gives it
  const bool keep_files_;              // the report keeps every file and the lines' texts
  const bool prune_wanted_;            // the prune is walked when the script asks for one
  RunEvents events_;                   // what the run decides and does, to its listeners
  StatusListener status_;              // the status line and the progress
  // The targets the run copied, left up to date or wrote, for the prune to keep.
  class KeptListener : public RunListener {
   public:
    explicit KeptListener(RunOfScript& run) : run_(run) {}
    void Copied(const std::string&, const std::string& target, uint64_t) override { run_.NoteKept(target); }
    void LeftUpToDate(const std::string&, const std::string& target, uint64_t) override { run_.NoteKept(target); }
    void TextWritten(const std::string& path, std::string_view) override { run_.NoteKept(path); }

   private:
    RunOfScript& run_;
  } kept_listener_;
  ScriptWalker* walker_ = nullptr;     // the script's lines, while the run reads them
  size_t line_number_ = 0;             // of the line being run
  std::string_view line_text_;         // the line being run, while it runs
  ScriptEncoding encoding_ = ScriptEncoding::kCodePage;
  bool announced_ = false;    // the reading and "Start" have been shown
  bool read_to_end_ = false;  // every line has been read
  NameValueList setup_;       // the Setup values, as the script's bytes have them
  // The text block being collected: the name after "[TextBegin]", trimmed, "/" made "\\" (made safe at
  // "[TextEnd]"), its line, that line's text (kept only when the report keeps files, and no longer than
  // the report keeps it) and its lines.
  std::string text_file_name_;
  size_t text_begin_line_ = 0;
  std::string text_begin_text_;
  TextLineList text_lines_;
  // The folders as ResolveFolders last made them from the Setup values, in UTF-8 as the file system takes
  // them, with what the lines need of them, and the Setup values' stamp then: they are made again only
  // after a change.
  RunFolder source_folder_;
  RunFolder dest_folder_;
  bool setup_read_ = false;
  unsigned long long setup_stamp_ = 0;
  bool update_ = false;  // the Setup value "update" is on: targets that are up to date are not copied again
  // With update_ on: whether the last target looked at was missing, so that the next one is probably new
  // too and is copied as new first rather than looked up (a missing name costs more to look up than to
  // copy onto, under Wine).
  bool targets_new_ = true;
  // The target folder that the last single-file line made or found; empty when none.
  std::string single_file_folder_;
  ExcludeList exclude_;  // the Setup value "exclude", in UTF-8, for the pattern and tree lines
  // What a prune needs: the folders the lines used, every exclude list they had, the line that set "prune",
  // and the targets the run copied, left up to date or wrote, by the Destination (as spelt) they went to.
  struct KeptUnder {
    std::string folder;
    std::unordered_set<std::string> relative;  // PathKey of each target below folder
  };
  std::vector<KeptUnder> kept_;
  size_t kept_now_ = 0;                      // the entry of kept_ for dest_folder_
  std::vector<std::string> kept_elsewhere_;  // targets not below their Destination (a ".." in the target)
  std::vector<std::string> used_sources_;
  std::vector<std::string> used_destinations_;
  std::vector<std::string> exclude_values_;  // every exclude value the script sets, wherever (its bytes)
  size_t prune_line_ = 0;
  size_t pruned_destinations_ = 0;  // the Destinations a prune walks, none inside another
  // The first pattern or tree line that matched nothing, by the Destination (as spelt) it fed, and why it
  // keeps a prune from that Destination.
  struct Unmatched {
    std::string dest;
    std::string reason;
  };
  std::vector<Unmatched> unmatched_;
};

}  // namespace

std::string StoppedDuringPrune(size_t removed) {
  return std::string(kStoppedByUser) + ". " + std::to_string(removed) + " removed by the prune before the stop";
}


RunOutcome ScriptRunner::RunScript(const RunRequest& request) {
  RunOfScript run(host_, files_, request);
  return run.Run(request.listeners);
}

RunOutcome RunOfScript::Run(const std::vector<RunListener*>& listeners) {
  RunOutcome outcome;
  outcome.report = RunReport(keep_files_);
  events_.Add(outcome.report);
  events_.Add(kept_listener_);
  events_.Add(status_);
  for (RunListener* listener : listeners) events_.Add(*listener);
  BusyScope busy(host_);
  // The file system's scratch work goes when the run does, however it ends; meanwhile a big copy stops at
  // once when the user asks.
  struct ScratchEnd {
    FileSystem& files;
    ~ScratchEnd() {
      files.WatchCopies(nullptr);
      files.RunEnded();
    }
  } run_end{files_};
  files_.WatchCopies([this](uint64_t done, uint64_t total) {
    events_.CopyUnderWay(done, total);
    return !host_.StopWanted();
  });
  try {
    Walk();
  } catch (const UserStop& e) {
    outcome.StopWith(e.what(), RunEnd::kStoppedByUser);
    Announce(false);
  } catch (const Error& e) {
    outcome.StopWith(e.what(), RunEnd::kStoppedByError);
    // A run stopped before its reading was known tells what it knows, without reading any more.
    Announce(false);
  } catch (const std::bad_alloc&) {
    // A shortage of memory stops the run as an error does, and what the run did so far is kept. The line
    // being read is gone with the walk; the text block that was growing is let go here.
    text_lines_.clear();
    outcome.StopWith(kOutOfMemory, RunEnd::kOutOfMemory);
    Announce(false);
  }
  if (outcome.stop) NoPruneAfterStop(outcome);
  outcome.encoding = encoding_;
  outcome.source_folder = ValidUtf8(source_folder_.Shown());
  outcome.dest_folder = ValidUtf8(dest_folder_.Shown());
  if (!outcome.stop) {
    outcome.file_manager_wanted = ReadSetup(setup_).explorer;
    if (events_.DidNothing())
      events_.Warn(1, {}, "the script did nothing",
                   "no line copied or wrote a file (lines end in CR or CR LF, and headers such as [Copy] "
                   "stand alone on their line, spelt exactly)");
    if (events_.Failures() > 0) outcome.end = RunEnd::kDoneWithFailures;
  }
  events_.RunEnded(outcome.end);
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
    // The walker is known to the run only while it exists: a stop or a read error that leaves this scope
    // reaches Announce after it is gone.
    walker_ = &walker;
    struct Forget {
      ScriptWalker*& walker;
      ~Forget() { walker = nullptr; }
    } forget{walker_};
    while (!walker.AtEnd()) {
      host_.RepaintPoint();
      StopWhenAsked();
      const WalkedLine line = walker.Next();
      line_number_ = line.number;
      line_text_ = line.text;
      events_.LineBegins(line_number_);
      RunLine(line);
    }
    read_to_end_ = true;
    Announce(true);
  }
  if (prune_wanted_) Prune();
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
  events_.ReadingKnown(encoding_);
}

bool RunOfScript::FoldersAreUtf8() const {
  return encoding_ == ScriptEncoding::kCodePage || (source_folder_.utf8 && dest_folder_.utf8);
}

// A text of the script as a message shows it, kept or not: shortened in its middle, in UTF-8.
// Shortened with room to spare first, so that a character cut there lies in what the report leaves out.
std::string RunOfScript::ForReportAlways(std::string_view text) const {
  const std::string shortened = ShortenMiddle(text, 2 * kLineTextMax);
  return encoding_ == ScriptEncoding::kUtf8 ? ValidUtf8(shortened) : AnsiToUtf8(shortened);
}

std::string RunOfScript::ForReport(std::string_view text) const {
  return keep_files_ ? ForReportAlways(text) : std::string();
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
      if (keep_files_) text_begin_text_ = ShortenMiddle(line, 2 * kLineTextMax);
      return;
    case LineKind::TextEndHeader: EndTextBlock(); return;
    case LineKind::Other: break;
  }
  switch (walked.section) {
    case Section::kSetup: {
      SetupLine setup = ParseSetupLine(line);
      // The run reads only the names of kSetupNames: a long name is set only when it may be one of them,
      // as the comparison sees it, so that no key is made of a name of 100 MB and the list never holds it.
      std::optional<std::string> weighed;
      if (setup.name.size() > kLongSetupName) {
        weighed = WeighedName(setup.name);
        if (!weighed) return;
        setup.name = *weighed;
      }
      setup_.SetValue(setup.name, setup.value);
      SetupLineForPrune(setup);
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
  const bool own_destination = !setup_.ValueView("Destination").empty();
  // The folders before go first, so that a long one is not held twice.
  source_folder_ = RunFolder();
  dest_folder_ = RunFolder();
  const FolderValues values = FolderValuesFromSetup(setup_, fallback_folder_);
  const bool convert = encoding_ == ScriptEncoding::kCodePage;
  source_folder_ = RunFolderOf(values.source, encoding_);
  dest_folder_ = RunFolderOf(values.dest, convert && own_destination ? encoding_ : ScriptEncoding::kUtf8);
  const SetupRecord setup = ReadSetup(setup_);
  update_ = setup.update;
  exclude_ = ExcludeList(ValueInUtf8(setup.exclude));
  setup_stamp_ = setup_.Stamp();
  NoteFolders();
  setup_read_ = true;
}

void RunOfScript::RunCopyLine(std::string_view line) {
  Announce(true);
  ResolveFolders();
  // The fields go to the file system, and to the status line, in UTF-8 with slashes turned (ParseCopyLine);
  // a field too long for any path only as what a message shows of it, never copied whole.
  const CopyLineView fields = SplitCopyLine(line);
  const bool pattern = FindEitherByte(fields.source, '*', '?') != std::string_view::npos;
  const RunField source = RunFieldOf(fields.source, encoding_);
  const RunField dest = fields.dest_field.empty() ? source : RunFieldOf(fields.dest_field, encoding_);
  if (encoding_ == ScriptEncoding::kUtf8 && !(FoldersAreUtf8() && source.utf8 && dest.utf8)) {
    // Bytes that are not UTF-8 name no file that could be told: the line fails, shown as near as can be.
    events_.WorkBegins(line_number_,
                       IsTreeSource(source.text) ? LineRecord::Kind::kTree
                       : pattern       ? LineRecord::Kind::kPattern
                                       : LineRecord::Kind::kCopy,
                       ForReport(line_text_));
    bool too_long = false;
    events_.CopyFailed(ValidUtf8(source.Shown()), ValidUtf8(JoinPath(source_folder_, source, too_long)),
                        ValidUtf8(JoinPath(dest_folder_, dest, too_long)), kNotUtf8);
    return;
  }
  if (!pattern) {
    CopySingleFile(source, dest);
    return;
  }
  // A tree's files go below the target field's folder, each at its own path.
  if (IsTreeSource(source.text)) {
    CopyTree(source, fields.dest_field.empty() ? RunField() : dest);
    return;
  }
  // Of a pattern's destination only the folder part counts.
  const std::string_view dest_bytes = fields.dest_field.empty() ? fields.source : fields.dest_field;
  CopyPattern(source, RunFieldOf(FolderPartOf(dest_bytes, encoding_), encoding_));
}

void RunOfScript::CopySingleFile(const RunField& source_field, const RunField& dest_field) {
  events_.WorkBegins(line_number_, LineRecord::Kind::kCopy, ForReport(line_text_));
  bool source_too_long = false, target_too_long = false;
  const std::string source = JoinPath(source_folder_, source_field, source_too_long);
  const std::string target = JoinPath(dest_folder_, dest_field, target_too_long);
  if (source_field.empty()) {
    events_.CopyFailed(dest_field.Shown(), source, target,
                        "the line names no source file (its text before the first blank is empty)");
    return;
  }
  if (source_too_long || target_too_long) {
    events_.CopyFailed(source_field.Shown(), source, target, files_.ErrorText(fs_error::kNameTooLong));
    return;
  }
  // Both fields fit in a path from here on, and are whole.
  const std::string& source_name = source_field.text;
  const std::string& dest_name = dest_field.text;
  // The source must be an existing file. A path that ends in a backslash names a folder, never a file,
  // though the system would drop the backslash and find the file.
  FileInfo info;
  uint32_t error = files_.Stat(source, info);
  if (error == fs_error::kNone && (info.IsFolder() || Utf8EndsWithBackslash(source))) {
    events_.CopyFailed(source_name, source, target,
                        info.IsFolder() ? "is a folder; a Copy line copies files" : "not found");
    return;
  }
  if (error != fs_error::kNone) {
    const bool missing = error == fs_error::kFileNotFound || error == fs_error::kPathNotFound;
    events_.CopyFailed(source_name, source, target, missing ? "not found" : files_.ErrorText(error));
    return;
  }
  // A single file: the destination field names the target file itself.
  ShowFile(dest_name, info.size);
  if (Refused(dest_name, source, target)) return;
  std::string folder = Utf8FolderPart(target);
  // Single-file lines in a row mostly go to one folder: the folder that the line before made or found is
  // not looked at again. Should the copy then fail (the folder gone in the meantime), the folder is made
  // as it would have been, and the copy tried once more.
  if (folder == single_file_folder_) {
    const uint32_t error = CopyOrSkip(source, target, info);
    if (error == fs_error::kNone) return;
    if (error == fs_error::kStopped) StopWhenAsked();
    // A file another program holds has been waited for already: its folder is there.
    if (fs_error::HeldByAnother(error)) {
      events_.CopyFailed(dest_name, source, target, files_.CopyErrorText(error, source, target));
      return;
    }
    single_file_folder_.clear();
  }
  if (MakeFolders(folder)) single_file_folder_ = std::move(folder);
  CopyFile(dest_name, source, target, info);
}

void RunOfScript::CopyPattern(const RunField& source_field, const RunField& target_folder_field) {
  events_.WorkBegins(line_number_, LineRecord::Kind::kPattern, ForReport(line_text_));
  bool too_long = false;
  const std::string pattern = JoinPath(source_folder_, source_field, too_long);
  if (too_long) {
    events_.Fail(source_field.Shown(), "cannot search " + pattern, files_.ErrorText(fs_error::kNameTooLong));
    return;
  }
  // Every match keeps its own name. A target folder longer than any path is not made, and no file is
  // copied into it.
  bool target_too_long = false;
  const std::string target_folder = JoinPath(dest_folder_, target_folder_field, target_too_long);
  std::string source = source_folder_.text + Utf8FolderPart(source_field.text);
  std::string target = target_folder;
  const size_t source_base = source.size();
  const size_t target_base = target.size();
  bool folder_made = false;
  size_t matched = 0, passed_over = 0, left_out = 0;
  std::unordered_map<std::string, std::string> names;  // the matches' names by PathKey
  files_.Search(pattern, [&](const std::string& name, const FileInfo& info) {
    if (info.attributes & kNotFiles) return;
    if (info.attributes & kHiddenOrSystem) {
      ++passed_over;
      events_.PassedOver(name);
      return;
    }
    if (exclude_.Match(name, false) != ExcludeList::kNone) {
      ++left_out;
      LeaveOut(source_folder_.text + Utf8FolderPart(source_field.text) + name);
      return;
    }
    ++matched;
    ShowFile(name, info.size);
    source.resize(source_base);
    source += name;
    target.resize(target_base);
    target += name;
    if (target_too_long) {
      // A target folder longer than any path is not made, and no file is copied into it.
      if (!folder_made)
        events_.Fail(target_folder, "cannot make folder " + target_folder, files_.ErrorText(fs_error::kNameTooLong));
      folder_made = true;
      events_.CopyFailed(name, source, target, files_.ErrorText(fs_error::kNameTooLong));
      return;
    }
    if (Refused(name, source, target) || SameTargetOtherCase(name, source, target, names)) return;
    // Making the folder once per line is enough: later matches find it made (or failing again).
    if (!folder_made) MakeFolders(target_folder);
    folder_made = true;
    CopyFile(name, source, target, info);
  });
  if (matched == 0) {
    events_.Warn(line_number_, source_field.text, "no file matches " + pattern,
                  left_out      ? "the files that match are left out by the Setup value exclude"
                  : passed_over ? "only hidden or system files match, and a pattern passes them over"
                                : "");
    NoteUnmatched(pattern);
  }
}

// A target that names no file the system would make as named (name_rules.h), or the source itself, fails
// the copy before anything is touched: true when it did.
bool RunOfScript::Refused(const std::string& name, const std::string& source, const std::string& target) {
  const NameFault fault = TargetNameFault(target);
  if (fault == NameFault::kTooLong) {
    // Named in messages by a shortened form, as a path too long to be built is.
    const std::string_view file = FileNamePart(target);
    events_.TargetRefused(name, source,
                        ShortenMiddle(std::string_view(target).substr(0, target.size() - file.size()), 120) +
                            ShortenMiddle(file, 120),
                        files_.ErrorText(fs_error::kNameTooLong));
    return true;
  }
  if (fault != NameFault::kNone) {
    events_.TargetRefused(name, source, target, NameFaultReason(fault));
    return true;
  }
  if (!files_.SameFile(source, target)) return false;
  events_.TargetRefused(name, source, target, kSameFileReason);
  return true;
}

bool RunOfScript::MakeFolders(const std::string& folder) {
  std::string failed;
  const uint32_t error =
      MakeFolderPath(files_, folder, &failed, [this](std::string_view made) { events_.FolderMade(made); });
  if (error == fs_error::kNone) return true;
  events_.Fail(failed, "cannot make folder " + failed, files_.ErrorText(error));
  return false;
}

void RunOfScript::StopWhenAsked() {
  if (host_.StopWanted()) throw UserStop(kStoppedByUser);
}

void RunOfScript::ShowFile(const std::string& name, uint64_t bytes) {
  StopWhenAsked();
  events_.FileBegins(name, bytes);
}

void RunOfScript::CopyFile(const std::string& name, const std::string& source, const std::string& target,
                            const FileInfo& info) {
  const uint32_t error = CopyOrSkip(source, target, info);
  if (error == fs_error::kStopped) StopWhenAsked();
  if (error == fs_error::kNone) return;
  std::string reason = files_.CopyErrorText(error, source, target);
  // "Access denied" stands for more than one cause; the one the target shows is told after it.
  FileInfo existing;
  if (error == fs_error::kAccessDenied && files_.Stat(target, existing) == fs_error::kNone) {
    if (existing.IsFolder()) reason += ": a folder of that name is in the way";
    else if (existing.attributes & attribute::kReadOnly) reason += ": the file is read-only";
  }
  events_.CopyFailed(name, source, target, reason);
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
      events_.LeftUpToDate(source, target, info.size);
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
        events_.LeftUpToDate(source, target, info.size);
        return fs_error::kNone;
      }
      error = files_.Copy(source, target);
    }
  }
  if (error == fs_error::kNone) events_.Copied(source, target, info.size);
  return error;
}

void RunOfScript::EndTextBlock() {
  Announce(true);
  ResolveFolders();
  if (!text_lines_.empty()) {
    const bool utf8 = encoding_ == ScriptEncoding::kUtf8;
    events_.WorkBegins(text_begin_line_, LineRecord::Kind::kText, ForReport(text_begin_text_));
    if (utf8 && !(IsUtf8(text_file_name_) && FoldersAreUtf8())) {
      bool too_long = false;
      const std::string path = JoinPath(dest_folder_, RunFieldOf(text_file_name_, encoding_), too_long);
      events_.Fail(ValidUtf8(ShownName(text_file_name_)), "cannot write " + ValidUtf8(path), kNotUtf8);
    } else if (SurelyTooLong(text_file_name_)) {
      // A name of 100 MB is not made safe whole: what the run does with it is worked out from its ends.
      const LongSafeName name = LongSafeNameOf(text_file_name_, encoding_);
      ShowFile(name.shown, text_lines_.Bytes().size());
      bool too_long = false;
      const std::string path = JoinPath(dest_folder_, RunField{name.shown, true}, too_long);
      if (name.device) throw Error("Cannot create file " + path + ": " + NameFaultReason(NameFault::kDevice));
      RefuseTextBlock(path, RunField{name.folder, name.folder_too_long});
    } else {
      // The safe name, by the rule of the script's reading, in UTF-8.
      text_file_name_ = utf8 ? MakeFileNameUtf8(text_file_name_) : MakeFileName(std::move(text_file_name_));
      WriteTextBlock(utf8 ? text_file_name_ : AnsiToUtf8(text_file_name_));
    }
  }
  text_lines_.clear();
}

void RunOfScript::WriteTextBlock(const std::string& name) {
  bool too_long = false;
  const std::string path = JoinPath(dest_folder_, RunField{name}, too_long);
  ShowFile(ShownName(name), text_lines_.Bytes().size());
  if (too_long) RefuseTextBlock(path, RunField{Utf8FolderPart(name)});
  // "[TextBegin]" with no name, or a folder's name: the system would answer "access denied", which says
  // nothing of why.
  if (name.empty() || Utf8EndsWithBackslash(name))
    throw Error("Cannot create file " + path + ": the text block names no file");
  // Nor does it say which of two causes a name that stands on the disk has.
  FileInfo existing;
  if (files_.Stat(path, existing) == fs_error::kNone &&
      (existing.IsFolder() || (existing.attributes & attribute::kReadOnly)))
    throw Error("Cannot create file " + path + ": " + files_.ErrorText(fs_error::kAccessDenied) +
                (existing.IsFolder() ? ": a folder of that name is in the way" : ": the file is read-only"));
  // A name the system refuses, or takes for a device (which takes the bytes and makes no file): that text
  // file cannot be created.
  if (const NameFault fault = TargetNameFault(path); fault != NameFault::kNone)
    throw Error("Cannot create file " + path + ": " + NameFaultReason(fault));
  MakeFolders(Utf8FolderPart(path));
  try {
    files_.WriteTextFile(path, text_lines_.Bytes());
  } catch (const Error&) {
    // A wait for a file another program holds ends when the user stops the run: then that is the message.
    StopWhenAsked();
    throw;
  }
  events_.TextWritten(path, text_lines_.Bytes());
}

void RunOfScript::RefuseTextBlock(const std::string& path, const RunField& folder) {
  // The file's folder is made as for any other text file, unless it too is longer than any path; then the
  // run stops as on any file that cannot be created.
  bool too_long = false;
  const std::string folder_path = JoinPath(dest_folder_, folder, too_long);
  if (too_long)
    events_.Fail(folder_path, "cannot make folder " + folder_path, files_.ErrorText(fs_error::kNameTooLong));
  else
    MakeFolders(folder_path);
  throw Error("Cannot create file " + path + ": " + files_.ErrorText(fs_error::kNameTooLong));
}

// --- Tree lines and "exclude" ------------------------------------------------------------------------------

void RunOfScript::LeaveOut(const std::string& source) {
  events_.LeftOut(source);
}

void RunOfScript::CopyTree(const RunField& source_field, const RunField& dest_field) {
  events_.WorkBegins(line_number_, LineRecord::Kind::kTree, ForReport(line_text_));
  bool too_long = false;
  const std::string whole = JoinPath(source_folder_, source_field, too_long);
  if (too_long) {
    events_.Fail(source_field.Shown(), "cannot search " + whole, files_.ErrorText(fs_error::kNameTooLong));
    return;
  }
  const TreeSource tree = ParseTreeSource(source_field.text);
  if (!tree.error.empty()) {
    events_.Fail(source_field.Shown(), "cannot copy the tree " + whole, tree.error);
    return;
  }
  // Each file goes to its own path below the target folder, as it stands below the base.
  CopyLine fields;
  fields.source = source_field.text;
  fields.dest_field = dest_field.text;
  const std::string base = source_folder_.text + tree.base;
  bool target_too_long = false;
  const std::string target_root = JoinPath(dest_folder_, RunField{TreeTargetFolder(fields)}, target_too_long);
  if (target_too_long || dest_field.too_long) {
    events_.Fail(target_root, "cannot make folder " + target_root, files_.ErrorText(fs_error::kNameTooLong));
    return;
  }

  class TreeCopy : public TreeLineSink {
   public:
    TreeCopy(RunOfScript& run, const std::string& base, const std::string& target_root)
        : run_(run), base_(base), target_root_(target_root) {}
    void Matched(const std::string& relative, const FileInfo& info) override {
      ++matched;
      run_.ShowFile(relative, info.size);
      bool source_too_long = false, target_too_long = false;
      const std::string source = JoinPath(base_, relative, source_too_long);
      const std::string target = JoinPath(target_root_, relative, target_too_long);
      if (source_too_long || target_too_long) {
        run_.events_.CopyFailed(relative, source, target, run_.files_.ErrorText(fs_error::kNameTooLong));
        return;
      }
      // A folder's files come one after another: the names met in it are kept until the next folder's.
      std::string folder = Utf8FolderPart(target);
      if (folder != names_folder_) {
        names_.clear();
        names_folder_ = folder;
      }
      if (run_.Refused(relative, source, target) || run_.SameTargetOtherCase(relative, source, target, names_)) return;
      // Its target folder is made (or found) once, at the first.
      if (folder != folder_made_) {
        run_.MakeFolders(folder);
        folder_made_ = std::move(folder);
      }
      run_.CopyFile(relative, source, target, info);
    }
    void PassedOver(const std::string& relative) override {
      ++passed_over;
      run_.events_.PassedOver(relative);
    }
    void LeftOut(const std::string& relative, bool) override {
      ++left_out;
      run_.LeaveOut(base_ + relative);
    }
    void LinkNotEntered(const std::string& relative) override {
      run_.events_.Warn(run_.line_number_, relative, "the folder " + base_ + relative + " is not entered",
                         "it is a junction or a symbolic link, which a tree line does not follow");
    }
    void TargetNotEntered(const std::string& relative) override {
      run_.events_.Warn(run_.line_number_, relative, "the folder " + base_ + relative + " is not entered",
                         "it is where the line's files go; leave it out with the Setup value exclude, or "
                         "choose a Destination outside the Source folder");
    }
    void Unlisted(const std::string& relative, uint32_t error) override {
      run_.events_.Fail(relative, "cannot list the folder " + base_ + relative, run_.files_.ErrorText(error));
    }
    size_t matched = 0, passed_over = 0, left_out = 0;

   private:
    RunOfScript& run_;
    const std::string& base_;
    const std::string& target_root_;
    std::string folder_made_;
    std::string names_folder_;
    std::unordered_map<std::string, std::string> names_;  // by PathKey, the names met in names_folder_
  } copy(*this, base, target_root);

  WalkTreeLine(files_, base, tree, exclude_, files_.FullPath(target_root), copy);
  if (copy.matched == 0) {
    events_.Warn(line_number_, source_field.text, "no file matches " + whole,
                  copy.left_out      ? "the files that match are left out by the Setup value exclude"
                  : copy.passed_over ? "only hidden or system files match, and a pattern passes them over"
                                     : "");
    NoteUnmatched(whole);
  }
}

// Two names of one folder that the Source tells apart by letter case only (a case-sensitive folder) land on
// one target: the second fails, rather than replace the first or pass for up to date. True when it did.
bool RunOfScript::SameTargetOtherCase(const std::string& name, const std::string& source, const std::string& target,
                                      std::unordered_map<std::string, std::string>& names) {
  const std::string_view file = FileNamePart(source);
  const auto [first, added] = names.try_emplace(PathKey(file), file);
  if (added || first->second == file) return false;
  events_.TargetRefused(name, source, target, LandOnOneTargetReason(Utf8FolderPart(source) + first->second));
  return true;
}

// --- Prune -------------------------------------------------------------------------------------------------


std::string RunOfScript::ValueInUtf8(std::string_view value) const {
  if (encoding_ == ScriptEncoding::kUtf8 || AllAscii(value)) return std::string(value);
  return AnsiToUtf8(std::string(value));
}

void RunOfScript::NoteFolders() {
  auto note = [](std::vector<std::string>& list, const std::string& value) {
    for (const std::string& known : list)
      if (known == value) return;
    list.push_back(value);
  };
  note(used_sources_, source_folder_.text);
  if (!dest_folder_.too_long &&
      std::find(used_destinations_.begin(), used_destinations_.end(), dest_folder_.text) == used_destinations_.end())
    files_.UseDestination(dest_folder_.text);
  note(used_destinations_, dest_folder_.text);
  for (kept_now_ = 0; kept_now_ < kept_.size() && kept_[kept_now_].folder != dest_folder_.text; ++kept_now_) {
  }
  if (kept_now_ == kept_.size()) kept_.push_back({dest_folder_.text, {}});
}

void RunOfScript::NoteKept(const std::string& target) {
  // Kept below the Destination as spelt, so that the prune compares them with its folders as the system
  // resolves them; a target the system would name otherwise (".", "..", a final dot) is resolved on its own.
  const std::string& folder = kept_[kept_now_].folder;
  std::string_view relative = std::string_view(target).substr(std::min(folder.size(), target.size()));
  while (!relative.empty() && (relative.front() == '\\' || relative.front() == '/')) relative.remove_prefix(1);
  if (target.compare(0, folder.size(), folder) == 0 && IsPlainRelative(relative))
    kept_[kept_now_].relative.insert(FoldedPath(relative));
  else
    kept_elsewhere_.push_back(target);
}

void RunOfScript::SetupLineForPrune(const SetupLine& setup) {
  if (SameTextIgnoreCase(setup.name, "prune")) {
    prune_line_ = line_number_;
  } else if (SameTextIgnoreCase(setup.name, "prune-limit")) {
    if (!PruneLimitOf(setup.value))
      events_.FailAt(line_number_, {}, "prune-limit=" + ForReportAlways(setup.value) + " is not a number of files",
                      kPruneLimitFix);
  } else if (SameTextIgnoreCase(setup.name, "exclude") && !setup.value.empty()) {
    // A prune keeps what any exclude value names, wherever the script sets it.
    if (std::find(exclude_values_.begin(), exclude_values_.end(), setup.value) == exclude_values_.end())
      exclude_values_.emplace_back(setup.value);
    const std::string absolute = ExcludeList(ForReportAlways(setup.value)).FullPathPattern();
    if (!absolute.empty())
      events_.FailAt(line_number_, {}, "the exclude pattern " + absolute + " is a full path", kFullPathPatternFix);
  }
}

void RunOfScript::NoteUnmatched(const std::string& searched) {
  for (const Unmatched& known : unmatched_)
    if (known.dest == dest_folder_.text) return;
  unmatched_.push_back(
      {dest_folder_.text, UnmatchedLineReason(files_, line_number_, source_folder_.text, searched)});
}

void RunOfScript::NoPruneAfterStop(const RunOutcome& outcome) {
  if (ReadSetup(setup_).prune == PruneMode::kOff) return;
  events_.PruneAsked(prune_line_);
  const size_t removed = events_.RemovedTotal();
  events_.Warn(prune_line_, {},
                removed ? "prune stopped after it removed " + std::to_string(removed) : "prune removed nothing",
                "the run stopped: " +
                    (outcome.end == RunEnd::kStoppedByUser ? std::string(kStoppedByUser) : *outcome.stop));
}

void RunOfScript::Prune() {
  const SetupRecord setup = ReadSetup(setup_);
  const PruneMode mode = setup.prune;
  if (mode == PruneMode::kOff) return;
  events_.PruneAsked(prune_line_);
  std::string refused;
  for (const std::string& dest : used_destinations_) {
    const std::string reason = PruneRefusal(files_, dest, used_sources_, script_path_);
    if (reason.empty()) continue;
    events_.FailAt(prune_line_, dest, "prune refuses the Destination " + dest, reason);
    if (refused.empty()) refused = dest;
  }
  if (events_.Failures() > 0) {
    const size_t failures = events_.Failures();
    events_.Warn(prune_line_, {}, "prune removed nothing",
                  !refused.empty() ? "the Destination " + refused + " is refused"
                                   : "the run had " + std::to_string(failures) +
                                         (failures == 1 ? " failure" : " failures") +
                                         ", so what it left may be less than the mirror holds");
    return;
  }
  // What the run kept, by the folders as the system knows them (FinalPath): each Destination's targets under
  // the key of its final path, so that two spellings of one Destination (a drive letter and a path, a link)
  // keep the same files.
  struct Under {
    std::string prefix;
    const std::unordered_set<std::string>* relative;
  };
  std::vector<Under> under;
  for (const KeptUnder& kept : kept_) under.push_back({FoldedPath(files_.FinalPath(kept.folder)), &kept.relative});
  std::unordered_set<std::string> elsewhere;
  for (const std::string& target : kept_elsewhere_) elsewhere.insert(FoldedPath(files_.FinalPath(target)));
  // A file that no spelling names may still be one the run made, reached by another name (a short name, a
  // link inside a Destination): it is known by its identity. Every target's identity is asked for once,
  // and only when some file is not kept by its name.
  std::optional<std::unordered_set<std::string>> identities;
  auto kept_by_identity = [&](const std::string& path) {
    const std::string identity = files_.FileIdentity(path);
    if (identity.empty()) return false;
    if (!identities) {
      identities.emplace();
      for (const KeptUnder& kept : kept_)
        for (const std::string& relative : kept.relative)
          if (std::string id = files_.FileIdentity(kept.folder + relative); !id.empty()) identities->insert(id);
      for (const std::string& target : kept_elsewhere_)
        if (std::string id = files_.FileIdentity(target); !id.empty()) identities->insert(id);
    }
    return identities->count(identity) > 0;
  };
  // Each Destination once, by its final path; one inside another is pruned with it, and a line that matched
  // nothing keeps the prune from the Destination it fed, and from any that holds it.
  std::vector<std::string> folders, keys;
  for (const std::string& dest : used_destinations_) {
    folders.push_back(files_.FullPath(dest));
    keys.push_back(PathKey(files_.FinalPath(dest)));
  }
  auto holds = [](const std::string& outer, const std::string& inner) {
    return inner.size() > outer.size() && inner.compare(0, outer.size(), outer) == 0 &&
           (inner[outer.size()] == '\\' || outer.back() == '\\');
  };
  const std::optional<PruneLimit> limit = setup.prune_limit;
  std::vector<bool> walked(keys.size(), true);
  for (size_t i = 0; i < keys.size(); ++i) {
    for (size_t j = 0; j < keys.size() && walked[i]; ++j)
      walked[i] = j == i || !((keys[j] == keys[i] && j < i) || holds(keys[j], keys[i]));
    pruned_destinations_ += walked[i];
  }
  for (size_t i = 0; i < folders.size(); ++i) {
    if (!walked[i]) continue;
    const std::string& key = keys[i];
    const std::string dest = AsFolderPath(folders[i]);
    const Unmatched* blocked = nullptr;
    for (size_t u = 0; u < unmatched_.size() && !blocked; ++u) {
      const std::string unmatched = PathKey(files_.FinalPath(unmatched_[u].dest));
      if (unmatched == key || holds(key, unmatched)) blocked = &unmatched_[u];
    }
    if (blocked) {
      events_.FailAt(prune_line_, dest, "prune removes nothing from " + dest, blocked->reason);
      continue;
    }
    // The walk goes below the folder as written; each path it finds is keyed below the folder's final path.
    const std::function<bool(const std::string&)> kept = [&](const std::string& path) {
      const std::string relative_key = FoldedPath(std::string_view(path).substr(std::min(dest.size(), path.size())));
      const std::string path_key = key.empty() || key.back() == '\\' ? key + relative_key : key + "\\" + relative_key;
      for (const Under& folder : under)
        if (path_key.size() > folder.prefix.size() + 1 && path_key.compare(0, folder.prefix.size(), folder.prefix) == 0 &&
            (folder.prefix.back() == '\\' || path_key[folder.prefix.size()] == '\\') &&
            folder.relative->count(path_key.substr(folder.prefix.size() + (folder.prefix.back() == '\\' ? 0 : 1))))
          return true;
      return elsewhere.count(path_key) > 0 || kept_by_identity(path);
    };
    PruneDestination(dest, mode, kept, limit.value_or(PruneLimit()));
  }
}

void RunOfScript::PruneDestination(const std::string& dest, PruneMode mode,
                                   const std::function<bool(const std::string&)>& kept, const PruneLimit& limit) {
  StopWhenAsked();
  std::vector<ExcludeList> excludes;
  for (const std::string& value : exclude_values_) excludes.emplace_back(ValueInUtf8(value));
  const PruneList list = ListPrune(files_, dest, kept, excludes, mode);
  if (const std::string passed = PruneLimitPassed(limit, list.files_taken, list.files_held); !passed.empty()) {
    events_.FailAt(prune_line_, dest, "prune removes nothing from " + dest, passed);
    return;
  }
  for (const std::string& folder : list.unlisted)
    events_.Warn(prune_line_, folder, "prune keeps the folder " + folder, "it cannot be listed");
  for (const std::string& link : list.links_kept)
    events_.Warn(prune_line_, link, "prune keeps the link " + link,
                  "this system cannot remove the link without reaching what it leads to");
  if (!list.no_bin.empty())
    events_.Warn(prune_line_, list.no_bin.front(),
                  "prune keeps " + std::to_string(list.no_bin.size()) +
                      (list.no_bin.size() == 1 ? " file in " : " files in ") + dest + ", first " +
                      list.no_bin.front(),
                  "they cannot go to a Recycle Bin (their volume has none, its Recycle Bin is set to remove "
                  "files at once or takes no file so big, or the path is too long for it); prune=delete deletes "
                  "such files outright");
  std::vector<std::string> failed, not_kept;
  for (const PruneEntry& entry : list.entries) {
    // A stop is taken between two removals: what has gone is counted, and everything still there stays.
    if (host_.StopWanted()) throw UserStop(StoppedDuringPrune(events_.RemovedTotal()));
    // A folder whose contents could not all go stays, without a word more.
    if (entry.removal == FileSystem::Removal::kEmptyFolder) {
      bool holds_failed = false;
      for (const std::string& path : failed) holds_failed |= path.compare(0, entry.path.size(), entry.path) == 0;
      if (holds_failed) continue;
    }
    // Below the Destination, unless the run pruned more than one: then whole, so that it says which.
    events_.RemovalBegins(entry.path, pruned_destinations_ > 1 ? std::string_view(entry.path)
                                                                : std::string_view(entry.path).substr(dest.size()));
    const uint32_t error = files_.Remove(entry.path, entry.removal);
    if (error == fs_error::kNone || error == fs_error::kDeletedOutright) {
      if (error == fs_error::kDeletedOutright) not_kept.push_back(entry.path);
      events_.Removed(entry.path,
                      entry.removal == FileSystem::Removal::kDelete || error == fs_error::kDeletedOutright);
      continue;
    }
    failed.push_back(entry.path);
    events_.Warn(prune_line_, entry.path, "prune cannot remove " + entry.path, files_.ErrorText(error));
  }
  if (!not_kept.empty())
    events_.Warn(prune_line_, not_kept.front(),
                  "prune deleted " + std::to_string(not_kept.size()) +
                      (not_kept.size() == 1 ? " file in " : " files in ") + dest + " outright, first " +
                      not_kept.front(),
                  "the Recycle Bin did not keep them (it may be full, or its folder cannot be written), and the "
                  "system deleted them instead");
}
