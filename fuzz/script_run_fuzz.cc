// Whole scripts run by the real runner over a small tree held in memory, once for real and once as a dry
// run over a plan of the same tree. Properties: a run ends in an outcome or a stop with a message; the
// dry run leaves the tree as it was; its plan is the operations the real run performs, line by line, with
// the same failures, warnings and stop; each report's totals agree with its lines, files and problems and
// with the operations done; the JSON report holds no raw control byte and is UTF-8, whatever the script's
// reading.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <set>
#include <tuple>
#include <vector>

#include "fuzz_check.h"
#include "fs/memory_file_system.h"
#include "fs/plan_file_system.h"
#include "run/run_listeners.h"
#include "run/report_output.h"
#include "run/runner.h"
#include "utf8.h"

namespace {

constexpr char kScript[] = "c:\\s.lumarix";

class QuietHost : public RunnerHost {
 public:
  void ShowStatus(const std::string&) override {}
  void ShowIdle() override { ++idle; }
  void RepaintPoint() override {}
  void SetBusy(bool) override {}
  int idle = 0;
};

// Sources of every kind a line meets (nested folders for tree lines, a hidden folder and a linked one that a
// tree does not enter), a destination with a read-only file, a file where a folder may be wanted, and what a
// prune meets (stale files and folders, a hidden file, a file named like a scratch file, a linked folder, what
// exclude may name), a volume with no Recycle Bin (n:), and the script.
MemoryFileSystem Tree(const std::string& script) {
  MemoryFileSystem files;
  files.AddFolder("c:\\src");
  files.AddFile("c:\\src\\a.htm", "A");
  files.AddFile("c:\\src\\B.gif", "BB");
  files.AddFile("c:\\src\\hid.htm", "H", attribute::kHidden);
  files.AddFile("c:\\src\\sys.gif", "S", attribute::kSystem);
  files.AddFolder("c:\\src\\img");
  files.AddFile("c:\\src\\img\\c.gif", "CCC");
  files.AddFile("c:\\src\\img\\d.htm", "");
  files.AddFolder("c:\\src\\img\\sub");
  files.AddFile("c:\\src\\img\\sub\\e.gif", "EEEE");
  files.AddFile("c:\\src\\img\\sub\\f.psd", "FF");
  files.AddFolder("c:\\src\\img\\sub\\deep");
  files.AddFile("c:\\src\\img\\sub\\deep\\g.htm", "G");
  files.AddFolder("c:\\src\\img\\.hid", attribute::kHidden);
  files.AddFile("c:\\src\\img\\.hid\\h.gif", "H");
  files.AddFolder("c:\\src\\link", attribute::kReparsePoint);
  files.AddFile("c:\\src\\link\\l.htm", "L");
  files.AddFolder("c:\\dst");
  files.AddFile("c:\\dst\\ro.htm", "old", attribute::kReadOnly);
  files.AddFile("c:\\dst\\file", "F");
  files.AddFile("c:\\dst\\stale.htm", "S");
  files.AddFolder("c:\\dst\\old");
  files.AddFile("c:\\dst\\old\\x.htm", "X");
  files.AddFile("c:\\dst\\old\\y.psd", "Y");
  files.AddFile("c:\\dst\\.h", "H", attribute::kHidden);
  files.AddFile("c:\\dst\\~lmx7.tmp", "T");
  files.AddFolder("c:\\dst\\lnk", attribute::kReparsePoint);
  files.AddFile("c:\\dst\\lnk\\kept.htm", "K");
  files.AddFolder("n:\\site");
  files.AddFile("n:\\site\\old.htm", "O");
  files.AddFile(kScript, script);
  return files;
}

// The problems line by line; within a line in the order of their texts, since a pattern meets the files
// in the order the file system lists them, and a plan lists the names it made after those on disk.
std::string Problems(const RunReport& report) {
  std::vector<std::pair<size_t, std::string>> rows;
  for (const Problem& p : report.Problems())
    rows.emplace_back(p.line, std::string(p.IsError() ? " error " : " warning ") + p.Text());
  std::stable_sort(rows.begin(), rows.end());
  std::string text;
  for (const auto& [line, row] : rows) text += std::to_string(line) + row + "\n";
  return text;
}

std::string Operations(std::vector<FileOperation> operations) {
  auto order = [](const FileOperation& o) { return std::tie(o.line, o.kind, o.target, o.source, o.bytes); };
  std::stable_sort(operations.begin(), operations.end(),
                   [&](const FileOperation& a, const FileOperation& b) { return order(a) < order(b); });
  std::string text;
  for (const FileOperation& o : operations) text += std::to_string(o.line) + ": " + OperationText(o) + "\n";
  return text;
}

void CheckOutcome(const RunOutcome& outcome, const QuietHost& host, std::string_view input) {
  fuzz::Check(!outcome.stop || !outcome.stop->empty(), "a stop has a message", input);
  fuzz::Check(outcome.stop.has_value() == (host.idle == 0), "a run that is not stopped reaches its end", input);
  const RunReport& report = outcome.report;
  size_t copied = 0, written = 0, passed_over = 0, failed = 0, excluded = 0;
  uint64_t bytes = 0;
  for (const LineRecord& line : report.Lines()) {
    copied += line.copied;
    written += line.written;
    passed_over += line.passed_over;
    failed += line.failed;
    excluded += line.excluded;
    bytes += line.bytes;
    fuzz::Check(line.text.size() <= kLineTextMax, "a kept line text is capped", input);
  }
  size_t file_copied = 0, file_written = 0, file_failed = 0;
  for (const FileRecord& file : report.Files()) {
    file_copied += file.result == FileRecord::Result::kCopied;
    file_written += file.result == FileRecord::Result::kWritten;
    file_failed += file.result == FileRecord::Result::kFailed;
  }
  size_t errors = 0;
  for (const Problem& problem : report.Problems()) errors += problem.IsError();
  fuzz::Check(copied == report.FilesCopied() && copied == file_copied, "files copied agree", input);
  fuzz::Check(written == report.TextFilesWritten() && written == file_written, "text files agree", input);
  fuzz::Check(bytes == report.Bytes(), "bytes agree", input);
  fuzz::Check(passed_over == report.PassedOverTotal(), "passed over agree", input);
  fuzz::Check(excluded == report.ExcludedTotal(), "excluded agree", input);
  fuzz::Check(failed == file_failed && failed <= errors && errors == report.Failures(), "failures agree", input);
  const std::string json = ReportJson({kScript, false, 0}, outcome);
  fuzz::Check(std::none_of(json.begin(), json.end(), [](char c) { return c != '\n' && static_cast<unsigned char>(c) < 0x20; }),
              "the JSON report holds no raw control byte", input);
  fuzz::Check(IsUtf8(json), "the JSON report is UTF-8", input);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string script(reinterpret_cast<const char*>(data), size);
  RunRequest request{kScript, "c:\\dst", true};

  MemoryFileSystem real = Tree(script);
  QuietHost real_host;
  ScriptRunner real_runner(real_host, real);
  std::vector<FileOperation> did;
  OperationListing did_listing([&](const FileOperation& operation) { did.push_back(operation); });
  request.listeners = {&did_listing};
  const RunOutcome done = real_runner.RunScript(request);
  CheckOutcome(done, real_host, script);

  MemoryFileSystem planned_over = Tree(script);
  const std::string before = planned_over.Listing();
  std::vector<FileOperation> plan;
  PlanFileSystem planner(planned_over);
  OperationListing plan_listing([&](const FileOperation& operation) { plan.push_back(operation); });
  request.listeners = {&plan_listing};
  QuietHost plan_host;
  ScriptRunner plan_runner(plan_host, planner);
  const RunOutcome planned = plan_runner.RunScript(request);
  CheckOutcome(planned, plan_host, script);

  fuzz::CheckEqual(planned_over.Listing(), before, "the dry run changes nothing", script);
  fuzz::CheckEqual(Operations(plan), Operations(did), "the plan is what the run does", script);
  fuzz::CheckEqual(Problems(planned.report), Problems(done.report), "the plan meets the run's problems", script);
  fuzz::CheckEqual(planned.stop.value_or("-"), done.stop.value_or("-"), "the plan stops as the run does", script);
  fuzz::Check(planned.encoding == done.encoding, "the plan reads the script as the run does", script);
  size_t copies = 0, writes = 0, left_out = 0, removals = 0;
  std::set<std::string> made;  // by PathKey: what the run copied, wrote or left up to date
  // What the file system did, as the run's events list it.
  std::vector<FileOperation> kinds;
  for (const FileOperation& o : real.Operations())
    kinds.push_back({0, o.kind, o.source, o.target, o.lines, o.bytes});
  std::vector<FileOperation> listed;
  for (const FileOperation& o : did)
    if (o.kind != FileOperation::Kind::kUpToDate &&
        o.kind != FileOperation::Kind::kExclude)
      listed.push_back({0, o.kind, o.source, o.target, o.lines, o.bytes});
  fuzz::CheckEqual(Operations(listed), Operations(kinds), "the events tell what the file system did", script);
  for (const FileOperation& o : did) {
    copies += o.kind == FileOperation::Kind::kCopy;
    writes += o.kind == FileOperation::Kind::kWrite;
    left_out += o.kind == FileOperation::Kind::kExclude;
    if (o.kind == FileOperation::Kind::kCopy || o.kind == FileOperation::Kind::kWrite ||
        o.kind == FileOperation::Kind::kUpToDate)
      made.insert(PathKey(o.target));
    if (o.kind != FileOperation::Kind::kRemove) continue;
    ++removals;
    const std::string key = PathKey(o.target);
    fuzz::Check(made.count(key) == 0, "a prune never takes away what the run made", script);
    for (const char* link : {"c:\\dst\\lnk\\", "c:\\src\\link\\"})
      fuzz::Check(key.rfind(link, 0) != 0, "a prune never reaches into a link", script);
  }
  fuzz::Check(copies == done.report.FilesCopied() && writes == done.report.TextFilesWritten() &&
                  left_out == done.report.ExcludedTotal() && removals == done.report.RemovedTotal(),
              "the report counts the operations done", script);
  // A prune's own refusal of one Destination (a line that matched nothing, more than its limit) keeps that
  // Destination as it is and leaves the others to their own guards; any other failure keeps them all.
  size_t failures_before_prune = 0;
  for (const Problem& p : done.report.Problems())
    failures_before_prune += p.IsError() && p.what.rfind("prune removes nothing from ", 0) != 0;
  fuzz::Check(removals == 0 || (!done.stop && failures_before_prune == 0),
              "a run that stopped or had a failure takes nothing away", script);
  return 0;
}
