#pragma once
// Starting the program's executables from a test: the command line, the run, and what it printed.
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "scoped_temp_dir.h"
#include "unique_handle.h"

/// One argument quoted so that the C run-time reads it back unchanged (backslashes before a quote doubled).
inline std::string QuoteArgument(const std::string& arg) {
  std::string quoted = "\"";
  size_t backslashes = 0;
  for (char c : arg) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    quoted.append(c == '"' ? backslashes * 2 + 1 : backslashes, '\\');
    backslashes = 0;
    quoted += c;
  }
  quoted.append(backslashes * 2, '\\');
  return quoted + "\"";
}

/// The command line that starts exe with the arguments, each quoted.
inline std::string CommandLineOf(const std::string& exe, const std::vector<std::string>& args) {
  std::string command = QuoteArgument(exe);
  for (const std::string& arg : args) command += ' ' + QuoteArgument(arg);
  return command;
}

/// The folder of the running test executable, ending in a backslash; the program's executables lie there.
inline std::string TestBinFolder() {
  char path[MAX_PATH];
  DWORD n = GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string exe(path, n);
  return exe.substr(0, exe.find_last_of('\\') + 1);
}

struct ChildResult {
  bool started = false;
  DWORD exit_code = 0xFFFFFFFF;  // stays so when the process could not be started
  std::string out;
  std::string err;
};

/// How the bytes of a child's paths and arguments are read: in the code page, as the ANSI calls take
/// them, or as UTF-8, for names the code page lacks.
enum class ArgumentText { kCodePage, kUtf8 };

/// Runs exe (a full path) with the arguments in the folder cwd, standard input empty, standard output and
/// error caught in files, and waits for its end. while_running, when given, is called with the process
/// handle once the process has started. The process is started by the wide call, its command line read
/// as `text` says.
inline ChildResult RunChild(const std::string& exe, const std::vector<std::string>& args, const std::string& cwd,
                            const std::function<void(HANDLE)>& while_running = {},
                            ArgumentText text = ArgumentText::kCodePage) {
  ScopedTempDir io;
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  FileHandle out(
      CreateFileA((io / "out").c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS, 0, nullptr));
  FileHandle err(
      CreateFileA((io / "err").c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS, 0, nullptr));
  FileHandle in(
      CreateFileA("NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, OPEN_EXISTING, 0, nullptr));
  const UINT code_page = text == ArgumentText::kUtf8 ? CP_UTF8 : CP_ACP;
  std::wstring command = WideOf(CommandLineOf(exe, args), code_page);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = in.get();
  startup.hStdOutput = out.get();
  startup.hStdError = err.get();
  PROCESS_INFORMATION process{};
  ChildResult result;
  if (CreateProcessW(WideOf(exe, code_page).c_str(), command.data(), nullptr, nullptr, TRUE, 0, nullptr,
                     WideOf(cwd, code_page).c_str(), &startup, &process)) {
    KernelHandle child(process.hProcess), thread(process.hThread);
    result.started = true;
    if (while_running) while_running(child.get());
    WaitForSingleObject(child.get(), INFINITE);
    GetExitCodeProcess(child.get(), &result.exit_code);
  } else {
    result.err = "cannot start " + exe + ": error " + std::to_string(GetLastError());
  }
  in.Reset();
  out.Reset();
  err.Reset();
  result.out = ReadFileBytes(io / "out");
  if (result.started) result.err = ReadFileBytes(io / "err");
  return result;
}
