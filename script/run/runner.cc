#include "runner.h"

#include <new>
#include <optional>

#include "../../lib/ansi.h"
#include "../../lib/error.h"
#include "../../lib/utf8.h"
#include "run_of_script.h"

namespace {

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

void RunOfScript::StopWhenAsked() {
  if (host_.StopWanted()) throw UserStop(kStoppedByUser);
}

void RunOfScript::ShowFile(const std::string& name, uint64_t bytes) {
  StopWhenAsked();
  events_.FileBegins(name, bytes);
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

std::string RunOfScript::ValueInUtf8(std::string_view value) const {
  if (encoding_ == ScriptEncoding::kUtf8 || AllAscii(value)) return std::string(value);
  return AnsiToUtf8(std::string(value));
}
