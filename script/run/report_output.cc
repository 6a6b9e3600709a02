#include "report_output.h"

#include <cstdio>

#include "../../lib/ansi.h"
#include "../../lib/error.h"

namespace {

std::string Count(size_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

std::string Seconds(double seconds) {
  char text[32];
  std::snprintf(text, sizeof text, "%.3f", seconds);
  return text;
}

const char* KindName(LineRecord::Kind kind) {
  switch (kind) {
    case LineRecord::Kind::kCopy: return "copy";
    case LineRecord::Kind::kPattern: return "pattern";
    case LineRecord::Kind::kText: return "text";
    case LineRecord::Kind::kTree: return "tree";
  }
  return "";
}

const char* ResultName(FileRecord::Result result) {
  switch (result) {
    case FileRecord::Result::kCopied: return "copied";
    case FileRecord::Result::kWritten: return "written";
    case FileRecord::Result::kFailed: return "failed";
    case FileRecord::Result::kUpToDate: return "up to date";
  }
  return "";
}

// Appends "name": value pairs to one JSON object, with the commas between them.
class JsonObject {
 public:
  explicit JsonObject(std::string& out, const char* indent) : out_(out), indent_(indent) { out_ += "{"; }
  void Raw(const char* name, const std::string& value) {
    out_ += first_ ? "\n" : ",\n";
    first_ = false;
    out_ += indent_;
    out_ += "  \"";
    out_ += name;
    out_ += "\": ";
    out_ += value;
  }
  // A UTF-8 text, as every text of a run's outcome is.
  void Text(const char* name, std::string_view value) { Raw(name, JsonString(value)); }
  void Number(const char* name, uint64_t value) { Raw(name, std::to_string(value)); }
  void End() {
    if (!first_) {
      out_ += '\n';
      out_ += indent_;
    }
    out_ += '}';
  }

 private:
  std::string& out_;
  const char* indent_;
  bool first_ = true;
};

// A JSON array of the items that `write(item, out)` writes, one a line at the given indent.
template <typename Items, typename Write>
std::string JsonArray(const Items& items, const char* indent, Write write) {
  if (items.empty()) return "[]";
  std::string out = "[";
  bool first = true;
  for (const auto& item : items) {
    out += first ? "\n" : ",\n";
    first = false;
    out += indent;
    out += "  ";
    write(item, out);
  }
  return out + "\n" + indent + "]";
}

}  // namespace

std::string JsonString(std::string_view text) {
  static const char kHex[] = "0123456789abcdef";
  std::string out = "\"";
  for (char c : text) {
    const unsigned char byte = static_cast<unsigned char>(c);
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (byte < 0x20) {
          out += "\\u00";
          out += kHex[byte >> 4];
          out += kHex[byte & 15];
        } else {
          out += c;
        }
    }
  }
  return out + "\"";
}

std::string ReportJson(const ReportContext& context, const RunOutcome& outcome) {
  const RunReport& report = outcome.report;
  std::string json;
  JsonObject top(json, "");
  top.Number("format", kReportFormat);
  top.Text("script", context.script);
  top.Raw("dry_run", context.dry_run ? "true" : "false");
  top.Text("outcome", outcome.Stopped() ? "stopped" : outcome.DoneWithFailures() ? "done with failures" : "done");
  // The stop message as the console's last line and the window's box give it, its full stop included.
  top.Raw("stop", outcome.stop ? JsonString(ErrorBoxText(*outcome.stop)) : "null");
  {
    std::string folders;
    JsonObject object(folders, "  ");
    object.Text("source", outcome.source_folder);
    object.Text("destination", outcome.dest_folder);
    object.End();
    top.Raw("folders", folders);
  }
  // The files are kept in the order of their lines, so each line's files follow on from the last line's.
  const std::vector<FileRecord>& files = report.Files();
  size_t next_file = 0;
  top.Raw("lines", JsonArray(report.Lines(), "  ", [&](const LineRecord& line, std::string& out) {
    JsonObject object(out, "    ");
    object.Number("line", line.line);
    object.Text("kind", KindName(line.kind));
    object.Text("text", line.text);
    object.Number("copied", line.copied);
    object.Number("written", line.written);
    object.Number("bytes", line.bytes);
    object.Number("passed_over", line.passed_over);
    object.Number("up_to_date", line.up_to_date);
    object.Number("excluded", line.excluded);
    object.Number("failed", line.failed);
    std::vector<const FileRecord*> own;
    while (next_file < files.size() && files[next_file].line == line.line) own.push_back(&files[next_file++]);
    object.Raw("files", JsonArray(own, "      ", [](const FileRecord* file, std::string& into) {
      JsonObject entry(into, "        ");
      entry.Text("source", file->source);
      entry.Text("target", file->target);
      entry.Number("bytes", file->bytes);
      entry.Text("result", ResultName(file->result));
      entry.End();
    }));
    object.End();
  }));
  top.Raw("problems", JsonArray(report.Problems(), "  ", [](const Problem& problem, std::string& out) {
    JsonObject object(out, "    ");
    object.Number("line", problem.line);
    object.Text("level", problem.IsError() ? "error" : "warning");
    object.Text("name", problem.name);
    object.Text("what", problem.what);
    object.Text("reason", problem.reason);
    object.End();
  }));
  // What a prune took away (or, in a dry run, would), files and folders in the order they went.
  top.Raw("removed", JsonArray(report.RemovedPaths(), "  ", [](const std::string& path, std::string& out) {
    out += JsonString(path);
  }));
  // The files among them that were deleted outright, not put in the Recycle Bin.
  top.Raw("deleted_outright",
          JsonArray(report.DeletedOutrightPaths(), "  ", [](const std::string& path, std::string& out) {
            out += JsonString(path);
          }));
  {
    std::string totals;
    JsonObject object(totals, "  ");
    object.Number("files_copied", report.FilesCopied());
    object.Number("text_files", report.TextFilesWritten());
    object.Number("bytes", report.Bytes());
    object.Number("failures", report.Failures());
    object.Number("warnings", report.Warnings());
    object.Number("passed_over", report.PassedOverTotal());
    object.Number("up_to_date", report.UpToDateTotal());
    object.Number("excluded", report.ExcludedTotal());
    object.Number("removed", report.RemovedTotal());
    object.Number("deleted_outright", report.DeletedOutrightTotal());
    object.Raw("seconds", Seconds(context.seconds));
    object.End();
    top.Raw("totals", totals);
  }
  top.End();
  return json + "\n";
}

std::string SummaryText(const RunReport& report, double seconds, bool dry_run) {
  return CountsText(report, dry_run) + ", " + Seconds(seconds) + " s";
}

std::string CountsText(const RunReport& report, bool dry_run) {
  std::string text = dry_run ? "dry run: " + Count(report.FilesCopied(), "file to copy", "files to copy") + ", " +
                                   Count(report.TextFilesWritten(), "text file to write", "text files to write")
                             : Count(report.FilesCopied(), "file copied", "files copied") + ", " +
                                   Count(report.TextFilesWritten(), "text file", "text files");
  // Files left up to date (the Setup value "update") are counted only where there are some, so that the
  // line of a script without "update" says nothing of them.
  if (report.UpToDateTotal() > 0) text += ", " + std::to_string(report.UpToDateTotal()) + " up to date";
  // So are the entries left out by "exclude".
  if (report.ExcludedTotal() > 0) text += ", " + std::to_string(report.ExcludedTotal()) + " excluded";
  // And what a prune took away, whenever the script asked for one.
  if (report.WasPruneAsked()) {
    text += ", " + std::to_string(report.RemovedTotal()) + (dry_run ? " to remove" : " removed");
    // Of them the files deleted outright, not put in the Recycle Bin, where there are some.
    if (report.DeletedOutrightTotal() > 0)
      text += ", " + std::to_string(report.DeletedOutrightTotal()) +
              (dry_run ? " of them to delete outright" : " of them deleted outright");
  }
  text += ", " + Count(report.Bytes(), "byte", "bytes") + ", " + Count(report.Failures(), "failure", "failures") +
          ", " + Count(report.Warnings(), "warning", "warnings") + ", " + std::to_string(report.PassedOverTotal()) +
          " passed over";
  return text;
}
