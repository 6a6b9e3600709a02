
#pragma once
// One run of a script, as the runner makes it (runner.h): its state and the work of each kind of line, in
// three rooms: the walk of the lines and the text blocks (runner.cc), the copies and trees (run_copies.cc),
// the prune (run_prune.cc). Only they include this.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "../../lib/ansi.h"
#include "../../lib/error.h"
#include "../../lib/text.h"
#include "../../lib/utf8.h"
#include "../format/script_line.h"
#include "../format/script_reading.h"
#include "../format/script_walker.h"
#include "../format/tree_line.h"
#include "../fs/name_match.h"
#include "../fs/file_operation.h"
#include "../fs/name_rules.h"
#include "../fs/prune.h"
#include "long_names.h"
#include "run_listeners.h"
#include "runner.h"

// Entries a pattern copy passes over without a word: folders (".", ".." among them) and volume labels.
inline constexpr uint32_t kNotFiles = attribute::kFolder | attribute::kVolumeLabel;
inline constexpr uint32_t kHiddenOrSystem = attribute::kHidden | attribute::kSystem;
// Why a name of a script read as UTF-8 names no file: only a script with the byte-order mark can hold one.
inline constexpr char kNotUtf8[] =
    "the name is not UTF-8 text, though the script's byte-order mark says the script is UTF-8";

// The error by which a run ends when the user asks it to stop: its message is the stop message.
class UserStop : public Error {
 public:
  using Error::Error;
};

// Last-write times within this much (100 ns units) count as equal: FAT volumes keep them to 2 s.
inline constexpr uint64_t kSameWriteTime = 2 * 10'000'000;

// The file name of a UTF-8 path.
inline std::string_view FileNamePart(const std::string& path) {
  return std::string_view(path).substr(Utf8FolderPart(path).size());
}

// folder + name (UTF-8), or, when that would be longer than any path, a shortened form of it for messages
// only.
inline std::string JoinPath(const std::string& folder, std::string_view name, bool& too_long) {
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
