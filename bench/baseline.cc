// The floor of the benchmark: the same file-system calls that a copy run makes for the same files, and
// nothing else: no script, no status output.
//
//   baseline.exe copy PLAN   carries out a plan written by the generator (the operations are listed in
//                            floor.h)
//   baseline.exe update PLAN the same, as the floor that looks at each target and skips one that is up to
//                            date (floor.h)
//   baseline.exe read FILE   reads FILE through ReadFile in 64 KiB blocks and prints how many CR bytes it
//                            holds: the floor of reading a script.
//   baseline.exe hold FILE   reads FILE the same way into one buffer that grows to hold all of it, then
//                            counts its CR bytes: the floor of a program that holds a line of that length.
//   baseline.exe mkdir PATH  makes the folder PATH and every missing folder above it as a plain "mkdir -p"
//                            does: CreateDirectoryW on each whole path, outermost first (in the \\?\ form,
//                            past 260 characters); prints how many it made, and stops at the first failure
//                            with exit code 1.
//
// Copies pass bFailIfExists = TRUE, as the program does for a target that does not exist yet (each
// benchmark run starts from an empty destination). Under Wine that is the cheaper call: with FALSE,
// CopyFileA first tries to open the target to rule out copying a file onto itself, one more look-up of a
// missing name, which Wine answers by reading the whole destination folder.
#include <cstdio>
#include <cstring>

#include "floor.h"

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "copy") == 0) return floor_work::RunPlan(argv[2], nullptr);
  if (argc == 3 && std::strcmp(argv[1], "update") == 0) return floor_work::RunPlan(argv[2], nullptr, true);
  if (argc == 3 && std::strcmp(argv[1], "read") == 0) {
    long long count = floor_work::CountCarriageReturns(argv[2]);
    if (count < 0) return 1;
    std::printf("%lld\n", count);
    return 0;
  }
  if (argc == 3 && std::strcmp(argv[1], "hold") == 0) {
    long long count = floor_work::CountCarriageReturns(argv[2], true);
    if (count < 0) return 1;
    std::printf("%lld\n", count);
    return 0;
  }
  if (argc == 3 && std::strcmp(argv[1], "mkdir") == 0) {
    long long made = floor_work::MakeFolderPath(argv[2]);
    std::printf("%lld\n", made < 0 ? -made - 1 : made);
    return made < 0 ? 1 : 0;
  }
  std::fprintf(stderr, "usage: baseline.exe copy|update PLAN | baseline.exe read|hold FILE | baseline.exe mkdir PATH\n");
  return 2;
}
