#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <exception>
#include <new>

#include "error.h"
#include "fault_report.h"

namespace {

// Stack kept back on the thread for its exception handlers after a stack overflow. Wine does not honour it
// for a window procedure's thread, so the report is made by a thread of its own anyway.
constexpr ULONG kHandlerStack = 64 * 1024;

InternalErrorReport& Report() {
  static InternalErrorReport report;
  return report;
}

unsigned long long Address(const void* address) {
  return static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(address));
}

void Describe(const EXCEPTION_RECORD& record, char* text, size_t size) {
  const unsigned long long at = Address(record.ExceptionAddress);
  switch (record.ExceptionCode) {
    case EXCEPTION_ACCESS_VIOLATION: {
      const char* access = "accessing";
      if (record.NumberParameters >= 2) {
        const ULONG_PTR kind = record.ExceptionInformation[0];
        access = kind == 0 ? "reading" : kind == 1 ? "writing" : kind == 8 ? "executing" : access;
      }
      const unsigned long long target = record.NumberParameters >= 2 ? record.ExceptionInformation[1] : 0;
      snprintf(text, size, "access violation %s address %016llX at %016llX", access, target, at);
      break;
    }
    case EXCEPTION_STACK_OVERFLOW:
      snprintf(text, size, "stack overflow at %016llX", at);
      break;
    default:
      snprintf(text, size, "exception %08lX at %016llX", static_cast<unsigned long>(record.ExceptionCode), at);
  }
}

// What is to be reported: a description, or a fault to describe.
struct Pending {
  const char* description;
  const EXCEPTION_RECORD* fault;
};

DWORD WINAPI MakeReport(void* parameter) {
  const auto& pending = *static_cast<const Pending*>(parameter);
  char text[160];
  const char* description = pending.description;
  if (pending.fault) {
    Describe(*pending.fault, text, sizeof text);
    description = text;
  }
  try {
    if (Report()) Report()(description);
  } catch (...) {
  }
  return 0;
}

[[noreturn]] void EndWith(const Pending& pending) noexcept {
  // A second failure while the first is reported ends the program without another word.
  static LONG reporting = 0;
  if (InterlockedExchange(&reporting, 1) == 0) {
    // The report is made by a thread of its own: this one may have no stack left, and its windows take no
    // more messages.
    HANDLE thread = CreateThread(nullptr, 0, &MakeReport, const_cast<Pending*>(&pending), 0, nullptr);
    if (thread) WaitForSingleObject(thread, INFINITE);
  }
  TerminateProcess(GetCurrentProcess(), kInternalErrorExitCode);
  ExitProcess(kInternalErrorExitCode);
}

LONG WINAPI OnUnhandledFault(EXCEPTION_POINTERS* info) { EndWith({nullptr, info->ExceptionRecord}); }

// A stack overflow is reported as soon as it is raised: by the time nothing has handled it, the handlers
// on the way (the system's, around each window procedure) may have used up what stack there was.
LONG WINAPI OnStackOverflow(EXCEPTION_POINTERS* info) {
  if (info->ExceptionRecord->ExceptionCode != EXCEPTION_STACK_OVERFLOW) return EXCEPTION_CONTINUE_SEARCH;
  EndWith({nullptr, info->ExceptionRecord});
}

void OnTerminate() {
  if (!std::current_exception()) EndWithInternalError("terminated");
  const CaughtError caught = CurrentError();
  // An Error or a shortage that nothing caught is still a fault of the program's structure.
  EndWithInternalError(caught.text.c_str());
}

}  // namespace

CaughtError CurrentError() noexcept {
  CaughtError caught;
  try {
    try {
      throw;
    } catch (const Error& e) {
      caught.text = e.what();
    } catch (const std::bad_alloc&) {
      caught.out_of_memory = true;
      caught.text = "Out of memory";
    } catch (const std::exception& e) {
      caught.internal = true;
      caught.text = e.what();
    } catch (...) {
      caught.internal = true;
      caught.text = "unknown exception";
    }
  } catch (...) {
    // Copying the message needed memory that was not there; this text fits without any.
    caught.internal = false;
    caught.out_of_memory = true;
    caught.text = "Out of memory";
  }
  return caught;
}

void InstallFaultHandler(InternalErrorReport report) {
  Report() = std::move(report);
  ULONG reserve = kHandlerStack;
  SetThreadStackGuarantee(&reserve);
  AddVectoredExceptionHandler(1, &OnStackOverflow);
  SetUnhandledExceptionFilter(&OnUnhandledFault);
  std::set_terminate(&OnTerminate);
}

void EndWithInternalError(const char* description) noexcept { EndWith({description, nullptr}); }
