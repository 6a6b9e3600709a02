#pragma once
#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "../fs/file_system.h"
#include "run_events.h"
#include "run_progress.h"
#include "run_report.h"
#include "../format/script_reading.h"
#include "../format/setup_values.h"

/// What a run shows to the program around it: the main window, or the console front end. Every text it
/// is given is UTF-8.
class RunnerHost {
 public:
  virtual ~RunnerHost() = default;
  /// The reading the script got, told once per run before "Start", so that a host that writes bytes writes
  /// the texts of a script read in the code page in the code page. A script that cannot be read counts as
  /// read in the code page.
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
  /// On for the length of a run (the hourglass; Start becomes Stop), off at its end, whatever the outcome.
  virtual void SetBusy(bool busy) = 0;
  /// Asked before each line, before each file, during a big copy and between two removals of a prune: true
  /// once the user has asked the run to stop (Stop, Esc, Ctrl+C). The run then ends as stopped, with
  /// kStoppedByUser as its stop message (StoppedDuringPrune during a prune).
  virtual bool StopWanted() { return false; }
  /// How far the run has come: told after each file handled and, during a copy of 1 MiB or more, after each
  /// piece of it. Cheap to call; a host that shows it paints at its own pace.
  virtual void ShowProgress(const RunProgress&) {}
};

/// The stop message of a run that the user stopped.
inline constexpr char kStoppedByUser[] = "Stopped by the user";

/// The stop message of a run that the user stopped during its prune: kStoppedByUser, then how many entries
/// the prune had taken away: "Stopped by the user. 38 removed by the prune before the stop".
std::string StoppedDuringPrune(size_t removed);

/// The stop message of a run that memory ran short for.
inline constexpr char kOutOfMemory[] = "Out of memory";

/// What to run. Paths are UTF-8.
struct RunRequest {
  std::string script;           // the script's path
  std::string fallback_folder;  // the destination folder used when the script names none
  bool keep_files = false;      // keep a record of every file in the report (RunReport::Files)
  // The run's totals, which the progress tells once they are known: a count the host runs alongside the
  // run (RunCount, run_count.h). Unset, the progress never has totals.
  const RunTotals* totals = nullptr;
  // Listeners of the run's events beside the report and the status line (a dry run's listing).
  std::vector<RunListener*> listeners = {};
  // Unset for a plan that only counts what the lines do: the prune is not walked.
  bool prune = true;
};

/// What a run came to. The folders, the stop message and the report are UTF-8: the true names of what was
/// found and made. A name longer than any path (32,767 characters), which names nothing, is given shortened
/// in its middle (ShownName, utf8.h), a folder as well.
struct RunOutcome {
  std::string source_folder;  // the folders as last resolved (empty when no line needed them)
  std::string dest_folder;
  bool file_manager_wanted = false;  // the Setup value "explorer" is not empty at the end
  RunReport report;
  std::optional<std::string> stop;  // the message of the error that stopped the run, if one did
  RunEnd end = RunEnd::kDone;
  ScriptEncoding encoding = ScriptEncoding::kCodePage;

  /// The run reached its end and some file or folder could not be made.
  bool DoneWithFailures() const { return end == RunEnd::kDoneWithFailures; }
  /// The run did not reach its end: the user, an error or a want of memory stopped it.
  bool Stopped() const {
    return end == RunEnd::kStoppedByUser || end == RunEnd::kStoppedByError || end == RunEnd::kOutOfMemory;
  }
  /// Ends the run as stopped, with message as its stop message.
  void StopWith(std::string message, RunEnd how) {
    stop = std::move(message);
    end = how;
  }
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

/// Runs copy scripts. Each run starts from nothing and keeps nothing: its state (the Setup values, the
/// section, the text block being collected, the folders) is made when it starts and dropped when it ends;
/// what it came to is its RunOutcome. The script is read in the code page or as UTF-8 (ReadingOf,
/// script_reading.h); its names go to the file system in UTF-8, and every text the run hands out is UTF-8.
/// The reading of a script of up to 64 KiB is known before its first line; a longer one runs its lines up
/// to the first that needs the reading (a Copy line, a "[TextEnd]", or the end) before it is told, together
/// with "Start", as the lines before do the same whatever the reading.
class ScriptRunner {
 public:
  ScriptRunner(RunnerHost& host, FileSystem& files) : host_(host), files_(files) {}

  /// Runs the script from its first line to its end. A copy that fails is recorded in the report and the
  /// run goes on; an error that stops the run (the script cannot be read, a text file cannot be written,
  /// memory runs out) is the outcome's stop message: the script is closed, the busy state goes off and the
  /// status line keeps its last text. Files made before a stop stay.
  RunOutcome RunScript(const RunRequest& request);

 private:
  RunnerHost& host_;
  FileSystem& files_;
};
