#pragma once
// The files a run reads and writes: the script, read through a buffer, and the text files of text blocks.
// Paths are UTF-8, long ones in the form SystemPath (paths.h) gives them; so are messages.
#include <string>
#include <string_view>
#include <vector>

#include "line_reader.h"
#include "unique_handle.h"

/// The message for a script that cannot be opened or read, by the system error code: 2 "File not found",
/// 3 "Invalid filename", 4 "Too many open files", 5 "File access denied", any other "I/O error <code>".
std::string ReadErrorMessage(unsigned long code);

/// The script, opened for reading while others may read but not write it. Read raises an Error with
/// ReadErrorMessage when a read fails. The empty path counts as a file that does not exist.
class ScriptFile : public ByteSource {
 public:
  explicit ScriptFile(const std::string& path);
  size_t Read(char* buffer, size_t size) override;

 private:
  FileHandle file_;
};

/// A text file, created or replaced with read and write access and no sharing, written through a buffer.
/// A file that cannot be created, a read-only one included, raises "Cannot create file <path>"; a write
/// that falls short raises "Stream write error", and the file keeps what was written before.
class TextFileWriter {
 public:
  /// The file is closed when the writer goes; bytes still in the buffer are dropped, so call Flush first.
  explicit TextFileWriter(const std::string& path, size_t buffer_size = 64 * 1024);
  void Write(std::string_view bytes);
  void Flush();

 private:
  void WriteThrough(const char* bytes, size_t size);

  FileHandle file_;
  std::vector<char> buffer_;
  size_t used_ = 0;
};

/// True when path names an existing file or folder marked read-only. Windows refuses to replace such a
/// file, and so does Wine, except when it runs as root; the runner asks first so that it never does.
bool IsReadOnly(const std::string& path);

/// Writes a text block's bytes (its lines, each followed by CR LF) to a new file at path.
void WriteTextFile(const std::string& path, std::string_view bytes);
