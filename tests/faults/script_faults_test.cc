// Hostile scripts, run through the real lumarixc.exe: each run ends with exit code 0 or 3 (ran to the end) or
// 1 (stopped with its message), never with a crash, and writes only what the script's lines ask for.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "error.h"
#include "faults_support.h"
#include "system_text.h"
#include "reliability_table.h"

namespace faults {
namespace {

// A work folder: src\ with a few files, dst\ empty, and the fallback folder given to lumarixc.exe, so
// that no run can write outside the work folder.
struct Work {
  ScopedTempDir dir;
  std::string src = dir / "src\\";
  std::string dst = dir / "dst\\";
  std::string fallback = dir / "fallback\\";

  Work() {
    CreateDirectoryA(src.c_str(), nullptr);
    CreateDirectoryA(dst.c_str(), nullptr);
    for (const char* name : {"a.htm", "b.htm", "c.htm", "d.htm", "e.htm"})
      WriteFileBytes(src + name, std::string(1, static_cast<char>(name[0] - 32)));
  }
  std::string Setup() const { return "[Setup]\r\nSource=" + src + "\r\nDestination=" + dst + "\r\n"; }
  std::string Script(const std::string& bytes) const {
    WriteFileBytes(dir / "s.lumarix", bytes);
    return dir / "s.lumarix";
  }
  ChildResult Run(const std::string& script, const std::function<void(HANDLE)>& while_running = {}) const {
    return RunChild("lumarixc.exe", {script, fallback}, dir.path(), while_running);
  }
  std::string Shown(const std::string& text) const { return Replaced(text, dir.path(), "<dir>\\"); }
};

// What a run did, as the table says it: "ran to the end (exit 0)", with the warnings it gave, "ran to the
// end with failures reported (exit 3)" or "stopped: <message> (exit 1)", the message being the last line.
std::string Did(const ChildResult& r, const Work& work) {
  std::string err = work.Shown(r.err);
  size_t warnings = 0;
  for (size_t at = 0; (at = err.find(": warning: ", at)) != std::string::npos; ++at) ++warnings;
  const std::string warned = warnings == 0 ? "" : warnings == 1 ? "; 1 warning" : "; " + std::to_string(warnings) + " warnings";
  if (r.exit_code == 0) return "ran to the end (exit 0)" + warned;
  if (r.exit_code == 3) return "ran to the end with failures reported (exit 3)" + warned;
  if (r.exit_code == 1) {
    err = Replaced(err, "\r\n", "\n");
    if (!err.empty() && err.back() == '\n') err.pop_back();
    return "stopped: " + err.substr(err.rfind('\n') + 1) + " (exit 1)";
  }
  char code[32];
  std::snprintf(code, sizeof code, "exit code 0x%lX", r.exit_code);
  return std::string("CRASHED: ") + code;
}

// The script named, how it is prepared, and what the run must give.
struct ScriptCase {
  const char* input;
  std::function<std::string(Work&)> prepare;  // returns the script path
  const char* access = nullptr;               // when set, another process holds the script open with
  const char* share = nullptr;                // this access and share mode (see HeldFile)
  DWORD exit_code = 0;
  std::string err;   // standard error, lines joined by "|", the work folder written as "<dir>\\"
  std::string out;   // standard output, lines joined by "|"
  std::vector<std::string> written;  // files that appear in dst, in sorted order
  std::string text_file = {};        // when set, the whole content dst\t.txt must have
};

std::string OutLines(const std::string& out) {
  std::string joined = Replaced(out, "\r\n", "|");
  if (!joined.empty() && joined.back() == '|') joined.pop_back();
  return joined;
}

TEST(ScriptFaults, HostileScriptsStopWithTheirMessageOrRunAsWritten) {
  std::string all_bytes;  // every byte but CR, which ends a line, and Ctrl+Z, which ends the input
  for (int c = 0; c < 256; ++c)
    if (c != '\r' && c != 0x1A) all_bytes += static_cast<char>(c);
  const std::string copy_a = "[Copy]\r\na.htm\r\n";
  // What standard error says of a run that did nothing, and of the line of all bytes, whose first field is
  // empty (its bytes before the blank are all trimmed away).
  const std::string nothing = "<dir>\\s.lumarix(1): warning: the script did nothing: no line copied or wrote a file "
                              "(lines end in CR or CR LF, and headers such as [Copy] stand alone on their line, spelt "
                              "exactly)";
  std::string after_blank = all_bytes.substr(all_bytes.find(' ') + 1);
  std::replace(after_blank.begin(), after_blank.end(), '/', '\\');
  const std::string no_source = "<dir>\\s.lumarix(8): error: cannot copy <dir>\\src\\ to <dir>\\dst\\" + after_blank +
                                ": the line names no source file (its text before the first blank is empty)";
  // A script that cannot be read stops with the message stored tools match first, then the script as named
  // and the system's reason where it says more.
  auto stop = [](const std::string& message, const std::string& script, DWORD code) {
    const std::string reason = SystemText(code);
    std::string text = message + ": " + script;
    if (code == ERROR_ACCESS_DENIED) text += ": it is a folder, not a script";
    else if (_stricmp(reason.c_str(), message.c_str()) != 0) text += ": " + reason;
    return ErrorBoxText(text);
  };
  const std::string held = stop("I/O error 32", "<dir>\\s.lumarix", ERROR_SHARING_VIOLATION);
  std::vector<ScriptCase> cases = {
      {"held open for writing by another process (sharing read and write)",
       [&](Work& w) { return w.Script(w.Setup() + copy_a); }, "w", "rw", 1, held, "Start", {}},
      {"held open for writing by another process (sharing nothing)",
       [&](Work& w) { return w.Script(w.Setup() + copy_a); }, "w", "-", 1, held, "Start", {}},
      {"held open for reading by another process that lets others read",
       [&](Work& w) { return w.Script(w.Setup() + copy_a); }, "r", "r", 0, "", "Start|a.htm", {"a.htm=A"}},
      {"held open for reading by another process that shares nothing",
       [&](Work& w) { return w.Script(w.Setup() + copy_a); }, "r", "-", 1, held, "Start", {}},
      {"a folder instead of a file", [&](Work& w) { return w.src; }, nullptr, nullptr, 1,
       stop("File access denied", "<dir>\\src\\", ERROR_ACCESS_DENIED), "Start", {}},
      {"a missing folder on its path", [&](Work& w) { return w.dir / "missing\\s.lumarix"; }, nullptr, nullptr, 1,
       stop("Invalid filename", "<dir>\\missing\\s.lumarix", ERROR_PATH_NOT_FOUND), "Start", {}},
      {"an empty file", [&](Work& w) { return w.Script(""); }, nullptr, nullptr, 0, nothing, "Start", {}},
      {"a UTF-8 byte-order mark before [Setup]: read as UTF-8, the mark is not part of the first line",
       [&](Work& w) { return w.Script("\xEF\xBB\xBF" + w.Setup() + copy_a); }, nullptr, nullptr, 0, "", "Start|a.htm",
       {"a.htm=A"}},
      {"UTF-16 text with its byte-order mark",
       [&](Work& w) {
         std::string narrow = w.Setup() + copy_a, wide = "\xFF\xFE";
         for (char c : narrow) wide += std::string(1, c) + '\0';
         return w.Script(wide);
       },
       nullptr, nullptr, 0, nothing, "Start", {}},
      {"mixed line ends: CR LF, CR, LF, LF CR in one script",
       [&](Work& w) { return w.Script(w.Setup() + "[Copy]\r\na.htm\rb.htm\nc.htm\r\n\rd.htm\n\re.htm"); }, nullptr,
       nullptr, 3, "<dir>\\s.lumarix(6): error: cannot copy <dir>\\src\\b.htm?c.htm to <dir>\\dst\\b.htm?c.htm: Invalid name",
       "Start|a.htm|d.htm|e.htm", {"a.htm=A", "d.htm=D", "e.htm=E"}},
      {"every byte 0x00-0xFF in an ignored line, a Setup line, Copy lines, a text line, [REM] and after Ctrl+Z",
       [&](Work& w) {
         return w.Script(all_bytes + "\r\n" + w.Setup() + "x" + all_bytes + "=" + all_bytes + "\r\n[Copy]\r\na.htm " +
                         all_bytes + "\r\n" + all_bytes + "\r\n[TextBegin]t.txt\r\nL" + all_bytes +
                         "\r\n[TextEnd]\r\n[REM]\r\n" + all_bytes + "\r\n[Copy]\r\nb.htm\r\n\x1A" + all_bytes +
                         "\r\n[Copy]\r\nc.htm\r\n");
       },
       nullptr, nullptr, 3, no_source, "Start|a.htm|t.txt|b.htm", {"a.htm=A", "b.htm=B", "t.txt=<257 bytes>"},
       "L" + all_bytes + "\r\n"},
  };
  // A script that exists at a path longer than 260 characters is read like any other.
  ScopedTempDir long_root;
  LongTreeCleanup cleanup(long_root.path());
  std::string long_folder = long_root.path();
  while (long_folder.size() <= 300) long_folder += std::string(40, 'x') + "\\";
  MakeLongFolders(long_folder);
  std::string long_script = long_folder + "s.lumarix";
  cases.push_back({"a path longer than 260 characters",
                   [&](Work& w) {
                     WriteLongFile(long_script, w.Setup() + copy_a);
                     return long_script;
                   },
                   nullptr, nullptr, 0, "", "Start|a.htm", {"a.htm=A"}});

  for (const ScriptCase& c : cases) {
    SCOPED_TRACE(c.input);
    Work work;
    std::string script = c.prepare(work);
    std::vector<std::string> before = Listing(work.dir.path());
    ChildResult r;
    if (c.access) {
      HeldFile holder(script, c.access, c.share);
      ASSERT_EQ(holder.state(), "held");
      r = work.Run(script);
    } else {
      r = work.Run(script);
    }
    EXPECT_EQ(r.exit_code, c.exit_code);
    std::string err = work.Shown(Replaced(r.err, "\r\n", "|"));
    if (!err.empty() && err.back() == '|') err.pop_back();
    EXPECT_EQ(err, c.err);
    EXPECT_EQ(OutLines(r.out), c.out);
    EXPECT_EQ(Listing(work.dst), c.written);
    std::vector<std::string> after = Listing(work.dir.path());
    std::erase_if(after, [](const std::string& e) { return e.rfind("dst\\", 0) == 0 && e != "dst\\"; });
    EXPECT_EQ(after, before) << "nothing is written outside dst and the script and sources stay";
    if (!c.text_file.empty()) {
      EXPECT_TRUE(ReadFileBytes(work.dst + "t.txt") == c.text_file) << "byte for byte";
    }
    AddRow("Script", c.input, Did(r, work), Written({}, Listing(work.dst)));
  }
}

// A script from a pipe whose writer breaks the connection in the middle of a line: a read that fails
// part-way, which stops the run after the lines read before it. A writer that closes its end of the pipe
// ends the script, as the end of a file does: its last line counts without a line end, and the run goes on
// to its end.
TEST(ScriptFaults, AReadThatFailsStopsTheRunAfterTheLinesReadBefore) {
  struct Case {
    const char* input;
    bool disconnect;  // the writer breaks the connection, rather than closing its end
    DWORD exit_code;
    std::string err;
    const char* kept;
  } cases[] = {
      {"a read fails part-way (the script is a pipe whose writer breaks the connection in the middle of a line)",
       true, 1, "", " (the lines before the failure ran)"},
      {"a script from a pipe whose writer closes it in the middle of a line", false, 3,
       "<pipe>(6): error: cannot copy <dir>\\src\\b.h to <dir>\\dst\\b.h: not found\r\n",
       " (the pipe's end is the script's end: its last line ran)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    Work work;
    std::string pipe_name = "\\\\.\\pipe\\lumarix_faults_" + std::to_string(GetCurrentProcessId());
    FileHandle pipe(CreateNamedPipeA(pipe_name.c_str(), PIPE_ACCESS_OUTBOUND | FILE_FLAG_OVERLAPPED,
                                     PIPE_TYPE_BYTE | PIPE_WAIT, 1, 1 << 16, 1 << 16, 0, nullptr));
    ASSERT_NE(pipe.get(), INVALID_HANDLE_VALUE);
    std::string bytes = work.Setup() + "[Copy]\r\na.htm\r\nb.h";  // the writer goes away inside a line
    bool served = false;
    ChildResult r = work.Run(pipe_name, [&](HANDLE process) {
      KernelHandle event(CreateEventA(nullptr, TRUE, FALSE, nullptr));
      OVERLAPPED overlapped{};
      overlapped.hEvent = event.get();
      bool connected = ConnectNamedPipe(pipe.get(), &overlapped) || GetLastError() == ERROR_PIPE_CONNECTED;
      if (!connected && GetLastError() == ERROR_IO_PENDING) {
        HANDLE either[] = {overlapped.hEvent, process};
        connected = WaitForMultipleObjects(2, either, FALSE, INFINITE) == WAIT_OBJECT_0;
      }
      if (connected) {
        DWORD written = 0;
        ResetEvent(overlapped.hEvent);
        if (!WriteFile(pipe.get(), bytes.data(), static_cast<DWORD>(bytes.size()), nullptr, &overlapped) &&
            GetLastError() != ERROR_IO_PENDING) {
          connected = false;
        }
        served = connected && GetOverlappedResult(pipe.get(), &overlapped, &written, TRUE) && written == bytes.size();
      }
      if (c.disconnect) {
        FlushFileBuffers(pipe.get());  // once the reader has every byte
        DisconnectNamedPipe(pipe.get());
      }
      pipe.Reset();  // the writer goes away
    });
    ASSERT_TRUE(served) << "the child never read the pipe: " << r.err;
    EXPECT_EQ(r.exit_code, c.exit_code);
    // A read that fails names the script (the pipe) and the system's reason.
    const std::string broken = "I/O error 233: <pipe>: " + SystemText(ERROR_PIPE_NOT_CONNECTED) + ".\r\n";
    EXPECT_EQ(work.Shown(Replaced(r.err, pipe_name, "<pipe>")), c.err.empty() ? broken : c.err);
    EXPECT_EQ(OutLines(r.out), "Start|a.htm");
    EXPECT_EQ(Listing(work.dst), std::vector<std::string>{"a.htm=A"});
    AddRow("Script", c.input, Replaced(Did(r, work), pipe_name, "<pipe>"), Written({}, Listing(work.dst)) + c.kept);
  }
}

// What memory_probe.exe saw: the working set before the run (or the check) and the peak after it, in bytes.
struct MemoryUse {
  double before = 0, peak = 0;
  std::string line;
};

MemoryUse ProbeMemory(const Work& work, const std::string& script, bool check) {
  std::vector<std::string> args = {script, work.fallback};
  if (check) args.insert(args.begin(), "--check");
  ChildResult r = RunChild("memory_probe.exe", args, work.dir.path());
  MemoryUse use;
  use.line = r.out;
  unsigned long long before = 0, peak = 0;
  if (std::sscanf(r.out.c_str(), "before=%llu peak=%llu", &before, &peak) == 2) use.before = before, use.peak = peak;
  return use;
}

// Long lines and many: a run and a check read them through a buffer that holds the longest line and is
// given back after it, keep of a line only what its work needs (a name longer than any path only as far as
// a message shows it), and so peak at no more than twice the longest line and 32 MB, whatever the number of
// lines; no message holds a name of 100 MB. memory_probe.exe runs the same runner and check and reads its
// own peak working set, because Wine reports zeros for the counters of another process.
TEST(ScriptFaults, HundredMegabyteLinesRunInBoundedMemory) {
  constexpr size_t kLine = 100u << 20;
  constexpr double kMB = 1 << 20;
  struct Case {
    const char* input;
    std::function<std::string(const Work&)> bytes;
    size_t longest;  // the longest line's bytes
    DWORD exit_code;
    std::string out;
    std::vector<std::string> written;
    size_t run_extra = 0;  // what a run, and a check (a plan run), may hold besides: a text block's bytes,
                           // written in one piece
  } cases[] = {
      {"100 MB on one line with no line end", [](const Work&) { return std::string(kLine, 'x'); }, kLine, 0, "Start",
       {}},
      {"one 100 MB line that begins with [TextBegin] (LF line ends only, so it is all one line)",
       [](const Work&) { return "[TextBegin]" + std::string(kLine, 'N') + "\n[TextEnd]\nx\n"; }, kLine + 24, 0,
       "Start", {}},
      {"a 100 MB line in a text block",
       [](const Work& w) { return w.Setup() + "[TextBegin]t.txt\r\n" + std::string(kLine, 'y') + "\r\n[TextEnd]\r\n"; },
       kLine, 0, "Start|t.txt", {"t.txt=<104857602 bytes>"}},
      {"a 100 MB Copy line",
       [](const Work& w) { return w.Setup() + "[Copy]\r\n" + std::string(kLine, 'x') + "\r\na.htm\r\n"; }, kLine, 3,
       "Start|a.htm", {"a.htm=A"}},
      {"a 100 MB [TextBegin] name",
       [](const Work& w) { return w.Setup() + "[TextBegin]" + std::string(kLine, 'n') + "\r\nline\r\n[TextEnd]\r\n"; },
       kLine + 11, 1, "Start|" + std::string(119, 'n') + "..." + std::string(118, 'n'), {}},
      {"three 100 MB Setup names",
       [](const Work& w) {
         std::string bytes = w.Setup();
         for (char c : {'p', 'q', 'r'}) bytes += std::string(kLine, c) + "=1\r\n";
         return bytes + "[Copy]\r\na.htm\r\n";
       },
       kLine + 2, 0, "Start|a.htm", {"a.htm=A"}},
      {"1,000,000 lines outside any section",
       [](const Work&) {
         std::string bytes;
         for (int i = 0; i < 1000000; ++i) bytes += "an ignored line\r\n";
         return bytes;
       },
       15, 0, "Start", {}},
      {"a text block of 1,000,000 lines",
       [](const Work& w) {
         std::string bytes = w.Setup() + "[TextBegin]t.txt\r\n";
         for (int i = 0; i < 1000000; ++i) bytes += "a line of text\r\n";
         return bytes + "[TextEnd]\r\n";
       },
       23, 0, "Start|t.txt", {"t.txt=<16000000 bytes>"}, 2 * 16000000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    Work work;
    std::string script = work.Script(c.bytes(work));
    ChildResult r = work.Run(script);
    EXPECT_EQ(r.exit_code, c.exit_code);
    EXPECT_EQ(OutLines(r.out), c.out);
    EXPECT_LT(r.err.size(), 4096u) << "no message holds a long name whole";
    EXPECT_EQ(Listing(work.dst), c.written);
    if (c.input == std::string("a 100 MB line in a text block")) {
      std::string text = ReadFileBytes(work.dst + "t.txt");
      EXPECT_TRUE(text == std::string(kLine, 'y') + "\r\n") << "the line is written whole";
    }
    ChildResult checked = RunChild("lumarixc.exe", {"--check", script, work.fallback}, work.dir.path());
    EXPECT_TRUE(checked.exit_code == 0 || checked.exit_code == 4) << checked.exit_code;
    EXPECT_LT(checked.out.size(), 4096u) << "no finding holds a long name whole";
    const double bound = 2.0 * c.longest + 32 * kMB;
    bool within = true;
    for (bool check : {false, true}) {
      MemoryUse use = ProbeMemory(work, script, check);
      ASSERT_GT(use.peak, 0) << "memory_probe.exe printed: " << use.line;
      const double allowed = bound + c.run_extra;
      std::printf("%s, %s: working set before %.0f MB, peak %.0f MB, allowed %.0f MB\n", c.input,
                  check ? "check" : "run", use.before / kMB, use.peak / kMB, allowed / kMB);
      EXPECT_LE(use.peak, allowed) << (check ? "the check" : "the run");
      within = within && use.peak <= allowed;
    }
    AddRow("Script", c.input,
           Did(r, work) + (within ? "; run and check peak below twice the longest line and 32 MB" : "; MEMORY PEAKED HIGHER") +
               (c.run_extra ? " (and the text block's bytes)" : ""),
           Written({}, Listing(work.dst)));
  }
}

}  // namespace
}  // namespace faults
