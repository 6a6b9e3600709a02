/*
 * Derives a fraction, a percentage and display texts from the counters of a RunProgress without
 * changing them. ProgressLineText joins the pieces the other text functions make. Byte figures for
 * the whole run add the copy under way to the files already handled.
 */
#include "run_progress.h"

#include <cstdio>

namespace {

constexpr double kMiB = 1024.0 * 1024.0;

std::string Mebibytes(uint64_t bytes) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", static_cast<double>(bytes) / kMiB);
  return text;
}

}  // namespace

double RunProgress::BytesFraction() const {
  if (!totals_known) return 0;
  // Avoids a division by zero: with only empty files the file count decides, so 2 of 5 gives 0 and
  // 5 of 5 gives 1.
  if (bytes_total == 0) return files_total == 0 || files_done >= files_total ? 1 : 0;
  const double done = static_cast<double>(bytes_done + file_done) / static_cast<double>(bytes_total);
  // Capped, as the bytes done may exceed the planned total.
  return done > 1 ? 1 : done;
}

int RunProgress::FilePercent() const {
  if (file_size == 0) return -1;
  // Rounds down: 1,999,999 of 2,000,000 bytes gives 99.
  return static_cast<int>(file_done * 100 / file_size);
}

std::string FilesText(const RunProgress& progress) {
  if (!progress.totals_known)
    return std::to_string(progress.files_done) + (progress.files_done == 1 ? " file" : " files") + ", counting...";
  return std::to_string(progress.files_done) + " of " + std::to_string(progress.files_total) +
         (progress.files_total == 1 ? " file" : " files");
}

std::string BytesText(const RunProgress& progress) {
  const uint64_t done = progress.bytes_done + progress.file_done;
  if (!progress.totals_known) return Mebibytes(done) + " MiB";
  return Mebibytes(done) + " of " + Mebibytes(progress.bytes_total) + " MiB";
}

std::string FileText(const RunProgress& progress) {
  const int percent = progress.FilePercent();
  return percent < 0 ? std::string() : "this file " + std::to_string(percent) + " %";
}

std::string ProgressLineText(const RunProgress& progress, double seconds) {
  std::string text = FilesText(progress) + ", " + BytesText(progress);
  // Without elapsed time there is no rate to divide out; 90 MiB in 2 s gives 45.0 MiB/s.
  if (seconds > 0) {
    char rate[32];
    std::snprintf(rate, sizeof rate, ", %.1f MiB/s",
                  static_cast<double>(progress.bytes_done + progress.file_done) / kMiB / seconds);
    text += rate;
  }
  const std::string file = FileText(progress);
  if (!file.empty()) text += ", " + file;
  return text;
}
