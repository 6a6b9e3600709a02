#include <windows.h>

#include <cstdlib>
#include <new>
#include <stdexcept>
#include <string>

#include "test_fault.h"

namespace {

volatile size_t never = 0;  // a depth that is never reached, read anew at every level

// Each level keeps a frame that the compiler can neither drop nor turn into a loop.
size_t Overflow(size_t depth) {
  volatile char frame[1024];
  frame[0] = static_cast<char>(depth);
  if (depth == never) return frame[0];
  return Overflow(depth + 1) + frame[0];
}

}  // namespace

void RaiseTestFault() {
  const char* value = std::getenv("LUMARIX_TEST_FAULT");
  if (!value) return;
  const std::string kind = value;
  if (kind == "access-violation") {
    // A page that may not be touched at all (under Wine the page at address 0 may be written to).
    auto* page = static_cast<int*>(VirtualAlloc(nullptr, 4096, MEM_RESERVE | MEM_COMMIT, PAGE_NOACCESS));
    int* volatile target = page;
    *target = 1;
  } else if (kind == "stack-overflow") {
    never = Overflow(1);
  } else if (kind == "exception") {
    throw std::logic_error("test fault");
  } else if (kind == "out-of-memory") {
    throw std::bad_alloc();
  }
}
