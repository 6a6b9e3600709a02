#pragma once
// The last resort: what the program says when it fails in a way it did not foresee (a fault such as an
// access violation or a stack overflow, or an exception that is not the program's own Error), before it
// ends with its own exit code. Running out of memory is not among them: it stops a run like any error.
#include <functional>
#include <string>

/// The exit code of a program that ended on an internal error.
inline constexpr int kInternalErrorExitCode = 70;

/// The exception being handled, sorted: an ordinary stop with its message (the program's own Error, or
/// "Out of memory" for a shortage), or an internal error with its description. Call only in a catch block.
struct CaughtError {
  bool internal = false;
  bool out_of_memory = false;  // an ordinary stop for want of memory
  std::string text;
};
CaughtError CurrentError() noexcept;

/// Called with the description of an internal error ("access violation writing address 00000000010A0000 at
/// 000000014000BB21", "stack overflow at ...", or an exception's message) to tell the user; the program
/// ends with kInternalErrorExitCode once it returns. It runs on a thread of its own while the failing
/// thread waits, so it may write what that thread had buffered, or show a box.
using InternalErrorReport = std::function<void(const char* description)>;

/// Sets report to be called for a fault that nothing handles and for an exception that leaves the program
/// (std::terminate), and keeps a reserve of stack on the calling thread for it after a stack overflow.
void InstallFaultHandler(InternalErrorReport report);

/// Has the report tell about description, then ends the program at once with kInternalErrorExitCode: no
/// destructor or exit handler runs, since the program's state is not to be trusted.
[[noreturn]] void EndWithInternalError(const char* description) noexcept;
