// Generates the benchmark's trees and scripts on the Linux side, where writing many files is fast. Built
// natively by tools/bench.sh; the hidden and system attributes are set afterwards through Wine.
//
//   gen ROOT WINROOT SIZES...    e.g.  gen /tmp/lumarix-bench 'Z:\tmp\lumarix-bench' n=0,1000,4000 big=10x20 ...
//
// Sizes: n=N,N,...  small files per tree; big=COUNTxMIB  big files; text=LINES  lines of the text block;
// comments=LINES  lines of the comment script; long=MIB  length of the one-line script; ignored=LINES  lines
// of the ignored-line script; setup=N,N,...  names of the Setup-section scripts. What is not given is not
// written: the trees need n, big and text; the reading scripts need comments, long and ignored.
//
// Layout under ROOT (WINROOT is the same folder as Windows names it):
//   big/bNN.bin                     the big files, written once and hard-linked into every tree
//   nN/src/site/dNN/                N files of 4 KiB over 20 folders: pNNNNNN.htm, and every 25th file hidden
//                                   (hNNNNNN.htm) or system (sNNNNNN.htm); attributes set later
//   nN/src/big/                     the big files
//   nN/src/text/notes.txt           the bytes the text block writes, so that copiers copy the same tree
//   nN/site.lumarix, site.plan      patterns for d00-d09, single-file lines for d10-d19, big/*, the text block
//   nN/files.lumarix, files.plan    the small files only: patterns for d00-d09, single-file lines for d10-d19
//   nN/expect                       per script: files and bytes the copy should leave in out/, without and
//                                   with the hidden and system files
//   scripts/comments.lumarix        short comment, blank and ignored lines
//   scripts/long.lumarix            one line without CR
//   scripts/ignored.lumarix         ignored lines (before any header)
//   scripts/empty.lumarix           no bytes
//   scripts/setup-N.lumarix         a Setup section of N distinct names, each set once
//   out/                            the destination of every run (made by the runs)
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int kFolders = 20;
constexpr int kSmallSize = 4096;

struct Sizes {
  std::vector<long> n, setup;
  long big_count = 0, big_mib = 0, text_lines = 0, comment_lines = 0, long_mib = 0, ignored_lines = 0;
  bool reading = false;  // comments, long or ignored given
};

[[noreturn]] void Fail(const std::string& message) {
  std::fprintf(stderr, "gen: %s\n", message.c_str());
  std::exit(1);
}

FILE* Create(const fs::path& path) {
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) Fail("cannot create " + path.string());
  return file;
}

void Close(FILE* file, const fs::path& path) {
  if (std::fclose(file) != 0) Fail("cannot write " + path.string());
}

void WriteText(const fs::path& path, const std::string& text) {
  FILE* file = Create(path);
  std::fwrite(text.data(), 1, text.size(), file);
  Close(file, path);
}

enum class Kind { Normal, Hidden, System };

Kind KindOf(long index) {
  if (index % 25 == 7) return Kind::Hidden;
  if (index % 25 == 19) return Kind::System;
  return Kind::Normal;
}

std::string SmallName(long index) {
  char name[32];
  const char prefix = KindOf(index) == Kind::Hidden ? 'h' : KindOf(index) == Kind::System ? 's' : 'p';
  std::snprintf(name, sizeof name, "%c%06ld.htm", prefix, index);
  return name;
}

std::string FolderName(int folder) {
  char name[8];
  std::snprintf(name, sizeof name, "d%02d", folder);
  return name;
}

std::string TextLine(long index) {
  char line[128];
  std::snprintf(line, sizeof line, "<p>Line %06ld of the text block: the quick brown fox jumps over the lazy dog.</p>",
                index);
  return line;
}

void WriteBig(const fs::path& root, const Sizes& sizes) {
  fs::create_directories(root / "big");
  std::vector<char> block(1 << 20);
  for (int i = 0; i < sizes.big_count; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "b%02d.bin", i);
    fs::path path = root / "big" / name;
    FILE* file = Create(path);
    for (long mib = 0; mib < sizes.big_mib; ++mib) {
      for (size_t j = 0; j < block.size(); ++j) block[j] = char((j * 31 + mib * 7 + i) & 0xFF);
      std::fwrite(block.data(), 1, block.size(), file);
    }
    Close(file, path);
  }
}

struct Tally {
  long files = 0, bytes = 0, files_all = 0, bytes_all = 0;
  void Add(long size, bool taken) {
    files_all += 1;
    bytes_all += size;
    if (taken) {
      files += 1;
      bytes += size;
    }
  }
};

// One tree with its two scripts, their plans and the expected results.
void WriteTree(const fs::path& root, const std::string& winroot, long n, const Sizes& sizes) {
  char tree_name[32];
  std::snprintf(tree_name, sizeof tree_name, "n%ld", n);
  const fs::path tree = root / tree_name;
  const std::string wsrc = winroot + "\\" + tree_name + "\\src\\";
  const std::string wout = winroot + "\\out\\";
  fs::create_directories(tree / "src" / "site");
  fs::create_directories(tree / "src" / "big");
  fs::create_directories(tree / "src" / "text");

  // Small files, folder by folder.
  std::vector<std::vector<long>> in_folder(kFolders);
  std::string content(kSmallSize, ' ');
  Tally small;
  for (long i = 0; i < n; ++i) in_folder[i % kFolders].push_back(i);
  for (int f = 0; f < kFolders; ++f) {
    fs::path folder = tree / "src" / "site" / FolderName(f);
    fs::create_directories(folder);
    for (long i : in_folder[f]) {
      std::string name = SmallName(i);
      std::string head = "<html><body><h1>" + name + "</h1>\n";
      std::memcpy(content.data(), head.data(), head.size());
      content.back() = '\n';
      FILE* file = Create(folder / name);
      std::fwrite(content.data(), 1, content.size(), file);
      Close(file, folder / name);
      small.Add(kSmallSize, KindOf(i) == Kind::Normal);
    }
  }

  // Big files, linked from the shared copies.
  Tally big;
  for (const auto& entry : fs::directory_iterator(root / "big")) {
    fs::path link = tree / "src" / "big" / entry.path().filename();
    if (!fs::exists(link)) fs::create_hard_link(entry.path(), link);
    big.Add(long(fs::file_size(entry.path())), true);
  }

  // The text block's bytes as the run writes them: each line followed by CR LF.
  std::string notes;
  for (long i = 1; i <= sizes.text_lines; ++i) notes += TextLine(i) + "\r\n";
  WriteText(tree / "src" / "text" / "notes.txt", notes);

  // The two scripts and their plans.
  for (bool whole_site : {true, false}) {
    std::string script = "# Benchmark script, generated: small files by patterns and by single-file lines";
    script += whole_site ? ", big files, a text block.\r\n" : ".\r\n";
    script += "[Setup]\r\nSource=" + wsrc + "\r\nDestination=" + wout + "\r\n[Copy]\r\n";
    std::string plan = "D\t" + wout + "\nD\t" + wout + "site\n";
    for (int f = 0; f < kFolders; ++f) plan += "D\t" + wout + "site\\" + FolderName(f) + "\n";
    if (whole_site) plan += "D\t" + wout + "big\nD\t" + wout + "text\n";
    for (int f = 0; f < kFolders; ++f) {
      const std::string rel = "site\\" + FolderName(f) + "\\";
      if (f < kFolders / 2) {
        script += "site/" + FolderName(f) + "/*\r\n";
        plan += "P\t" + wsrc + rel + "\t*\t" + wout + rel + "\n";
        continue;
      }
      for (long i : in_folder[f]) {
        if (KindOf(i) != Kind::Normal) continue;
        script += "site/" + FolderName(f) + "/" + SmallName(i) + "\r\n";
        plan += "C\t" + wsrc + rel + SmallName(i) + "\t" + wout + rel + SmallName(i) + "\n";
      }
    }
    if (whole_site) {
      script += "big/*\r\n[TextBegin] text/notes.txt\r\n";
      for (long i = 1; i <= sizes.text_lines; ++i) script += TextLine(i) + "\r\n";
      script += "[TextEnd]\r\n";
      plan += "P\t" + wsrc + "big\\\t*\t" + wout + "big\\\n";
      plan += "W\t" + wsrc + "text\\notes.txt\t" + wout + "text\\notes.txt\n";
    }
    const std::string base = whole_site ? "site" : "files";
    WriteText(tree / (base + ".lumarix"), script);
    WriteText(tree / (base + ".plan"), plan);
  }

  char expect[256];
  long notes_size = long(notes.size());
  std::snprintf(expect, sizeof expect, "site %ld %ld %ld %ld\nfiles %ld %ld %ld %ld\n",
                small.files + big.files + 1, small.bytes + big.bytes + notes_size,
                small.files_all + big.files_all + 1, small.bytes_all + big.bytes_all + notes_size, small.files,
                small.bytes, small.files_all, small.bytes_all);
  WriteText(tree / "expect", expect);
}

// Writes a script of many lines through a buffer, line after line.
template <typename LineOf>
void WriteLines(const fs::path& path, long count, LineOf line_of) {
  FILE* file = Create(path);
  std::string buffer;
  for (long i = 0; i < count; ++i) {
    buffer += line_of(i);
    buffer += "\r\n";
    if (buffer.size() > (1 << 20)) {
      std::fwrite(buffer.data(), 1, buffer.size(), file);
      buffer.clear();
    }
  }
  std::fwrite(buffer.data(), 1, buffer.size(), file);
  Close(file, path);
}

void WriteReadingScripts(const fs::path& root, const Sizes& sizes) {
  const fs::path dir = root / "scripts";
  fs::create_directories(dir);
  char line[64];
  // Comment, blank and ignored lines in turn; none of them does anything.
  WriteLines(dir / "comments.lumarix", sizes.comment_lines, [&](long i) -> std::string {
    switch (i % 4) {
      case 0: std::snprintf(line, sizeof line, "# comment %07ld", i); return line;
      case 1: std::snprintf(line, sizeof line, "ignored %07ld", i); return line;
      case 2: std::snprintf(line, sizeof line, "// note %07ld", i); return line;
      default: return "";
    }
  });
  WriteLines(dir / "ignored.lumarix", sizes.ignored_lines, [&](long i) -> std::string {
    std::snprintf(line, sizeof line, "ignored line %07ld", i);
    return line;
  });
  // One line of letters and digits, no CR and no Ctrl+Z anywhere.
  {
    const fs::path path = dir / "long.lumarix";
    FILE* file = Create(path);
    static const char kAlphabet[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::vector<char> block(1 << 20);
    for (size_t j = 0; j < block.size(); ++j) block[j] = kAlphabet[j % (sizeof kAlphabet - 1)];
    for (long mib = 0; mib < sizes.long_mib; ++mib) std::fwrite(block.data(), 1, block.size(), file);
    Close(file, path);
  }
  WriteText(dir / "empty.lumarix", "");
}

// A Setup section of distinct names with short values: each line adds an entry to the list, so the run's
// time beyond its start is the list's work (and the reading of the lines).
void WriteSetupScript(const fs::path& root, long names) {
  const fs::path dir = root / "scripts";
  fs::create_directories(dir);
  char file_name[32];
  std::snprintf(file_name, sizeof file_name, "setup-%ld.lumarix", names);
  char line[64];
  WriteLines(dir / file_name, names + 1, [&](long i) -> std::string {
    if (i == 0) return "[Setup]";
    std::snprintf(line, sizeof line, "Name%07ld=d:/work/site/part%07ld", i, i);
    return line;
  });
}

long Number(const std::string& text) {
  char* end = nullptr;
  long value = std::strtol(text.c_str(), &end, 10);
  if (end == text.c_str() || value < 0) Fail("not a number: " + text);
  return value;
}

Sizes ParseSizes(int argc, char** argv) {
  Sizes sizes;
  for (int i = 3; i < argc; ++i) {
    std::string arg = argv[i];
    size_t eq = arg.find('=');
    if (eq == std::string::npos) Fail("bad size " + arg);
    std::string key = arg.substr(0, eq), value = arg.substr(eq + 1);
    if (key == "n" || key == "setup") {
      for (size_t start = 0; start <= value.size();) {
        size_t comma = value.find(',', start);
        if (comma == std::string::npos) comma = value.size();
        (key == "n" ? sizes.n : sizes.setup).push_back(Number(value.substr(start, comma - start)));
        start = comma + 1;
      }
    } else if (key == "big") {
      size_t x = value.find('x');
      if (x == std::string::npos) Fail("big=COUNTxMIB");
      sizes.big_count = Number(value.substr(0, x));
      sizes.big_mib = Number(value.substr(x + 1));
    } else if (key == "text") {
      sizes.text_lines = Number(value);
    } else if (key == "comments") {
      sizes.comment_lines = Number(value);
      sizes.reading = true;
    } else if (key == "long") {
      sizes.long_mib = Number(value);
      sizes.reading = true;
    } else if (key == "ignored") {
      sizes.ignored_lines = Number(value);
      sizes.reading = true;
    } else {
      Fail("unknown size " + key);
    }
  }
  return sizes;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) Fail("usage: gen ROOT WINROOT n=... big=CxM text=L comments=L long=M ignored=L setup=...");
  const fs::path root = argv[1];
  const std::string winroot = argv[2];
  const Sizes sizes = ParseSizes(argc, argv);
  fs::create_directories(root);
  if (!sizes.n.empty()) WriteBig(root, sizes);
  for (long n : sizes.n) WriteTree(root, winroot, n, sizes);
  if (sizes.reading) WriteReadingScripts(root, sizes);
  for (long names : sizes.setup) WriteSetupScript(root, names);
  return 0;
}
