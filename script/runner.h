#pragma once
#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "file_system.h"
#include "run_report.h"
#include "setup_values.h"

/// How a script's bytes are read: in the code page (Windows-1252) as always, or as UTF-8.
enum class ScriptEncoding { kCodePage, kUtf8 };

/// What a run shows to the program around it: the main window, or the console front end. Every text it
/// is given is UTF-8.
class RunnerHost {
 public:
  virtual ~RunnerHost() = default;
  /// The reading the script got, told once per run before "Start", so that a host that writes bytes can
  /// write a script read in the code page as it always has. A script that cannot be read counts as read
  /// in the code page.
  virtual void ScriptReading(ScriptEncoding) {}
  /// Shows a status text: "Start", then each file as it is handled. The text is current at once; a window
  /// may paint it up to a frame later (at a later status, repaint point or the run's end).
  virtual void ShowStatus(const std::string& text) = 0;
  /// The same, painted before it returns: a long piece of work (a copy of 1 MiB or more) follows.
  virtual void ShowStatusNow(const std::string& text) { ShowStatus(text); }
  /// The run has reached its end: the status line is cleared to its idle look.
  virtual void ShowIdle() = 0;
  /// Called before each line is read: the window repaints what needs it, without taking input.
  virtual void RepaintPoint() = 0;
  /// On for the length of a run (hourglass, window and Start disabled), off at its end, whatever the outcome.
  virtual void SetBusy(bool busy) = 0;
};

/// The folders a Copy line or "[TextEnd]" works with.
struct RunFolders {
  std::string source;
  std::string dest;
  bool dest_named = false;  // dest is the script's Destination, not the fallback folder or the default
};

/// The folders from the Setup values and the fallback folder text: Source, and Destination or else the
/// fallback or else c:\temp\lumarix\, each with "/" turned into a backslash and made a folder path. Nothing is
/// trimmed and nothing is tested for existence.
RunFolders FoldersFromSetup(const NameValueList& setup, const std::string& fallback);

/// What to run. Paths are UTF-8.
struct RunRequest {
  std::string script;           // the script's path
  std::string fallback_folder;  // the destination folder used when the script names none, in either reading
  bool keep_files = false;      // keep a record of every file in the report (RunReport::Files)
};

/// What a run came to. The folders, the stop message and the report are UTF-8: the true names of what was
/// found and made.
struct RunOutcome {
  std::string source_folder;  // the folders as last resolved (empty when no line needed them)
  std::string dest_folder;
  bool file_manager_wanted = false;  // the Setup value "explorer" is not empty at the end
  RunReport report;
  std::optional<std::string> stop;  // the message of the error that stopped the run, if one did
  ScriptEncoding encoding = ScriptEncoding::kCodePage;

  /// The run reached its end and some file or folder could not be made.
  bool DoneWithFailures() const { return !stop && report.Failures() > 0; }
};

/// The lines collected for a text block, kept as the bytes the text file will receive: each line followed by
/// CR LF, one after another in one buffer, so that collecting a line costs no allocation of its own.
class TextLineList {
 public:
  void push_back(std::string_view line) {
    // Room for the line and its CR LF at once, so that a long line is not copied again for the CR LF.
    const size_t needed = bytes_.size() + line.size() + 2;
    if (needed > bytes_.capacity()) bytes_.reserve(std::max(needed, 2 * bytes_.capacity()));
    bytes_.append(line).append("\r\n");
    ++count_;
  }
  size_t size() const { return count_; }
  bool empty() const { return count_ == 0; }
  /// Forgets the lines and gives their memory back.
  void clear() {
    std::string().swap(bytes_);
    count_ = 0;
  }
  /// Every line followed by CR LF, the last one too: what the text file holds.
  const std::string& Bytes() const { return bytes_; }

 private:
  std::string bytes_;
  size_t count_ = 0;
};

class LookAheadSource;

/// Runs copy scripts. The state is that of the last run: emptied at the start of each run and filled by it.
/// The script is read in the code page or as UTF-8 (ReadingOf, script_reading.h); its names go to the file
/// system in UTF-8, and every text the run hands out is UTF-8. The reading of a script of up to 64 KiB is
/// known before its first line; a longer one runs its lines up to the first that needs the reading (a
/// Copy line, a "[TextEnd]", or the end) before it is told, together with "Start", as the lines before
/// do the same whatever the reading. The public state holds the script's own bytes; FallbackFolder, and
/// DestFolder when it is the fallback folder, are UTF-8.
class ScriptRunner {
 public:
  ScriptRunner(RunnerHost& host, FileSystem& files) : host_(host), files_(files) {}

  /// Runs the script from its first line to its end. A copy that fails is recorded in the report and the
  /// run goes on; an error that stops the run (the script cannot be read, a text file cannot be written) is
  /// the outcome's stop message: the script is closed, the busy state goes off and the status line keeps
  /// its last text. Files made before a stop stay.
  RunOutcome RunScript(const RunRequest& request);

  /// Sets SourceFolder and DestFolder from the Setup values and the fallback folder text.
  void ResolveFolders();

  std::string ConfigFile;
  std::string FallbackFolder;
  int Section = 0;
  NameValueList SetupValues;
  TextLineList TextLines;
  std::string TextFileName;  // the name after "[TextBegin]", trimmed, "/" made "\\"; made safe at "[TextEnd]"
  std::string SourceFolder;
  std::string DestFolder;

 private:
  void Run(RunReport& report);
  void Announce(bool may_read);
  bool FoldersAreUtf8() const;
  std::string ForReport(std::string_view text) const;
  void RunLine(std::string_view line);
  void RunCopyLine(std::string_view line);
  void CopySingleFile(const std::string& source_field, const std::string& dest_field);
  void CopyPattern(const std::string& source_field, const std::string& dest_field);
  bool MakeFolders(const std::string& folder);
  void CopyFile(const std::string& name, const std::string& source, const std::string& target, const FileInfo& info);
  uint32_t CopyOrSkip(const std::string& source, const std::string& target, const FileInfo& info);
  bool UpToDate(const std::string& target, const FileInfo& source, bool* exists = nullptr);
  void ShowFile(const std::string& name, uint64_t bytes);
  void EndTextBlock();

  RunnerHost& host_;
  FileSystem& files_;
  RunReport* report_ = nullptr;  // the report of the run in progress
  size_t line_number_ = 0;       // of the line being run
  size_t text_begin_line_ = 0;   // of the "[TextBegin]" line of the open text block
  std::string_view line_text_;   // the line being run, while it runs
  ScriptEncoding encoding_ = ScriptEncoding::kCodePage;
  bool announced_ = false;        // the reading and "Start" have been shown
  LookAheadSource* script_ = nullptr;  // the script's bytes, while the run reads them
  bool read_to_end_ = false;      // every line has been read
  bool has_mark_ = false;         // the first line began with the byte-order mark
  std::string text_begin_text_;  // the "[TextBegin]" line, kept only when the report keeps files
  // The Setup values as ResolveFolders last read them: SetupValues' stamp then, and the folders.
  bool setup_read_ = false;
  unsigned long long setup_stamp_ = 0;
  bool update_ = false;  // the Setup value "update" is on: targets that are up to date are not copied again
  // With update_ on: whether the last target looked at was missing, so that the next one is probably new
  // too and is copied as new first rather than looked up (a missing name costs more to look up than to
  // copy onto, under Wine).
  bool targets_new_ = true;
  std::string source_folder_;  // SourceFolder and DestFolder in UTF-8, as the file system takes them
  std::string dest_folder_;
  // The target folder that the last single-file line made or found; empty when none.
  std::string single_file_folder_;
};
