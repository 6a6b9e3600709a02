/*
 * Turns the fraction of a run into calls on the system's task bar list, which List fetches through
 * COM at the first Show and keeps until destruction. shown_ remembers what the button displays, so
 * Show and Clear skip calls that would change nothing.
 */
#include "taskbar_progress.h"

#include <objbase.h>
#include <shobjidl.h>

#include "system_function.h"

namespace {
// The task bar list's class and interface, as the system's headers define them.
constexpr CLSID kTaskbarList = {0x56FDF344, 0xFD6D, 0x11D0, {0x95, 0x8A, 0x00, 0x60, 0x97, 0xC9, 0xA0, 0x90}};
constexpr IID kTaskbarList3 = {0xEA1AFB91, 0x9E28, 0x4B86, {0x90, 0xE9, 0x9E, 0x9F, 0x8A, 0x5E, 0xEF, 0xAF}};
constexpr ULONGLONG kThousand = 1000;
}  // namespace

TaskbarProgress::~TaskbarProgress() {
  if (list_) list_->Release();
}

ITaskbarList3* TaskbarProgress::List() {
  if (tried_) return list_;
  // Set before the attempt, so a failure is final too and later calls do not try again.
  tried_ = true;
  // ole32 is loaded only for this, when a run first shows its progress.
  static const auto initialize = SystemFunction<decltype(&CoInitializeEx)>("ole32.dll", "CoInitializeEx");
  static const auto create = SystemFunction<decltype(&CoCreateInstance)>("ole32.dll", "CoCreateInstance");
  if (!initialize || !create) return nullptr;
  const HRESULT initialized = initialize(nullptr, COINIT_APARTMENTTHREADED);
  // RPC_E_CHANGED_MODE means COM already runs on this thread in another mode, which is good enough
  // to go on.
  if (FAILED(initialized) && initialized != RPC_E_CHANGED_MODE) return nullptr;
  void* list = nullptr;
  if (FAILED(create(kTaskbarList, nullptr, CLSCTX_INPROC_SERVER, kTaskbarList3, &list)) || !list) return nullptr;
  list_ = static_cast<ITaskbarList3*>(list);
  if (FAILED(list_->HrInit())) {
    list_->Release();
    list_ = nullptr;
  }
  return list_;
}

void TaskbarProgress::Show(HWND window, double fraction) {
  // Rounds to the nearest thousandth: 0.4996 gives 500, and anything above 1 gives 1000.
  const int thousandths = fraction < 0 ? -1 : static_cast<int>((fraction > 1 ? 1 : fraction) * kThousand + 0.5);
  if (thousandths == shown_) return;
  ITaskbarList3* list = List();
  if (!list) return;
  if (thousandths < 0) {
    list->SetProgressState(window, TBPF_INDETERMINATE);
  } else {
    // Needed only when coming from no progress or the state without a value.
    if (shown_ < 0) list->SetProgressState(window, TBPF_NORMAL);
    list->SetProgressValue(window, static_cast<ULONGLONG>(thousandths), kThousand);
  }
  shown_ = thousandths;
}

void TaskbarProgress::Clear(HWND window) {
  if (shown_ == -2 || !list_) return;
  list_->SetProgressState(window, TBPF_NOPROGRESS);
  shown_ = -2;
}
