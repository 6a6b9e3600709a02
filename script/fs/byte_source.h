#pragma once
#include <cstddef>

/// Where a script's bytes come from. Read fills up to size bytes and returns how many it gave, 0 at the
/// end of the input; it raises an Error when the read fails.
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  virtual size_t Read(char* buffer, size_t size) = 0;
  /// True when opening the same name again gives the same bytes from the start (a file on a disk); false
  /// for a stream that gives its bytes once (a pipe, a device).
  virtual bool CanReadAgain() const { return true; }
  /// Passes over the next bytes (up to the end) without giving them. By default reads them.
  virtual void Skip(size_t bytes) {
    char buffer[4096];
    while (bytes > 0) {
      const size_t got = Read(buffer, bytes < sizeof buffer ? bytes : sizeof buffer);
      if (got == 0) return;
      bytes -= got;
    }
  }
};
