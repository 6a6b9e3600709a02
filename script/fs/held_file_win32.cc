/*
 * Retries work on a file while another program holds it, and words the failure if it stays held.
 * The two halves share no state: WhileHeld only returns an error code, and a caller passes that
 * code to InUseReason, which asks the Restart Manager for the holders at that moment, so a program
 * that has let go since may be missing.
 */
#include "held_file.h"

#include <windows.h>
#include <restartmanager.h>

#include <vector>

#include "../../lib/system_function.h"
#include "../../lib/wide.h"
#include "file_system.h"
#include "script_files.h"

uint32_t WhileHeld(const std::function<uint32_t()>& attempt, const std::function<bool()>& go_on) {
  const ULONGLONG start = GetTickCount64();
  for (;;) {
    const uint32_t error = attempt();
    // The time is checked after the attempt, so at least one is made; with 50 ms steps in 2000 ms,
    // about 40 waits fit. Running out returns the held error, not kStopped.
    if (!fs_error::HeldByAnother(error) || GetTickCount64() - start >= kHeldWaitMs) return error;
    // An empty go_on means nobody can stop the wait.
    if (go_on && !go_on()) return fs_error::kStopped;
    Sleep(kHeldStepMs);
  }
}

namespace {

// The programs that the Restart Manager says hold the file path, as "Name, process N" joined by "; ", or
// empty when it names none (under Wine it never does). rstrtmgr loads only when a file is found held.
std::string ProgramsHolding(const std::string& path) {
  static const auto start = SystemFunction<decltype(&RmStartSession)>("rstrtmgr.dll", "RmStartSession");
  static const auto add = SystemFunction<decltype(&RmRegisterResources)>("rstrtmgr.dll", "RmRegisterResources");
  static const auto list = SystemFunction<decltype(&RmGetList)>("rstrtmgr.dll", "RmGetList");
  static const auto end = SystemFunction<decltype(&RmEndSession)>("rstrtmgr.dll", "RmEndSession");
  if (!start || !add || !list || !end) return {};
  DWORD session = 0;
  WCHAR key[CCH_RM_SESSION_KEY + 1] = {};
  // Once the session is open, failures below fall through to end(session) instead of returning.
  if (start(&session, 0, key) != ERROR_SUCCESS) return {};
  std::string names;
  const std::wstring wide = Utf8ToWide(path);
  LPCWSTR files[] = {wide.c_str()};
  if (add(session, 1, files, 0, nullptr, 0, nullptr) == ERROR_SUCCESS) {
    std::vector<RM_PROCESS_INFO> found(4);
    UINT needed = 0, count = static_cast<UINT>(found.size());
    DWORD reasons = 0;
    DWORD error = list(session, &needed, &count, found.data(), &reasons);
    // Four entries were too few: needed now holds the number required. The list is asked for only
    // once more, so if it has grown again, error stays set and no program is named.
    if (error == ERROR_MORE_DATA) {
      found.resize(needed);
      count = needed;
      error = list(session, &needed, &count, found.data(), &reasons);
    }
    for (UINT i = 0; error == ERROR_SUCCESS && i < count && i < found.size(); ++i) {
      std::string name = WideToUtf8(found[i].strAppName);
      if (name.empty()) name = "a program";
      names += (names.empty() ? "" : "; ") + name + ", process " + std::to_string(found[i].Process.dwProcessId);
    }
  }
  end(session);
  return names;
}

}  // namespace

std::string InUseReason(uint32_t error, const std::string& path, const std::string& what) {
  const std::string programs = ProgramsHolding(path);
  return SystemReason(error) + ": " + what + " is in use by another program" +
         (programs.empty() ? "" : " (" + programs + ")");
}
