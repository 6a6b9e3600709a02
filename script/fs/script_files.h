#pragma once
// The files a run reads and writes: the script, read through a buffer, and the text files of text blocks.
// Paths are UTF-8, long ones in the form SystemPath (paths.h) gives them; so are messages.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "byte_source.h"
#include "../../lib/unique_handle.h"

/// The message for a script that cannot be opened or read, by the system error code: 2 "File not found",
/// 3 "Invalid filename", 4 "Too many open files", 5 "File access denied", any other "I/O error <code>".
std::string ReadErrorMessage(unsigned long code);

/// The system's own text for an error code, without line end or final full stop ("Access is denied").
std::string SystemReason(unsigned long code);

/// The stop message of a script that cannot be opened or read: ReadErrorMessage first, which tools match,
/// then the script's path and the reason, in the form of every stop message ("MESSAGE: PATH: REASON"): the
/// system's reason where it says more than the message ("I/O error 32: d:\site.lumarix: The process cannot
/// access the file ..."), and for a folder "it is a folder, not a script".
std::string ScriptErrorMessage(unsigned long code, const std::string& path);

/// The stop message of a text file that cannot be made: "Cannot create file <path>: <reason>".
std::string CannotCreateMessage(const std::string& path, const std::string& reason);

/// The stop message of a text file whose write falls short (a full disk): "Stream write error <path>: <reason>".
std::string StreamWriteErrorMessage(const std::string& path, const std::string& reason);

/// The script, opened for reading while others may read but not write it. Read raises an Error with
/// ScriptErrorMessage when a read fails. The empty path counts as a file that does not exist.
class ScriptFile : public ByteSource {
 public:
  explicit ScriptFile(const std::string& path);
  size_t Read(char* buffer, size_t size) override;
  bool CanReadAgain() const override { return on_disk_; }
  /// A file on a disk moves its position; a stream reads the bytes.
  void Skip(size_t bytes) override;

 private:
  FileHandle file_;
  std::string path_;
  bool on_disk_ = false;  // a file on a disk, not a pipe or a device
};

/// A file, created or replaced with read and write access and no sharing, written through a buffer. A file
/// that cannot be created, a read-only one included, raises CannotCreateMessage; a write that falls
/// short raises StreamWriteErrorMessage, and the file keeps what was written before. WriteTextFile writes
/// through one under a temporary name, so that no target is ever left part-written.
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
  std::string path_;  // for messages
};

/// True when path names an existing file or folder marked read-only. Windows refuses to replace such a
/// file, and so does Wine, except when it runs as root; the runner asks first so that it never does.
bool IsReadOnly(const std::string& path);

/// Writes bytes (a text block's lines, each followed by CR LF; a report) to the file path, made or replaced
/// whole: they are written in a hidden scratch folder beside it (ScratchFolder, scratch_folder.h), and the file
/// takes path's place only when every byte is written. On any failure path is as it was before (an older file
/// unchanged, a new one not made) and no temporary file stays; a program ended in the middle leaves the
/// scratch folder, which the next file written into that folder takes away (MendLeftovers). Raises "Cannot
/// create file <path>" when path is read-only, a folder, held open by another program or cannot be made, and
/// StreamWriteErrorMessage (naming path, not the temporary name) when a write falls short (a full disk).
void WriteTextFile(const std::string& path, std::string_view bytes);
/// The same, made under the temporary name temporary (UTF-8; the file it names is replaced). Returns false,
/// path as it was and temporary removed, when temporary lies on another volume than path, so that the file
/// cannot take path's place in one rename. A path that another program holds is tried again for a moment
/// (WhileHeld, held_file.h, which asks go_on at each step) before the file cannot be created, with InUseReason.
bool WriteTextFile(const std::string& path, std::string_view bytes, const std::string& temporary,
                   const std::function<bool()>& go_on = {});

/// target (UTF-8) as a system path (SystemPath) whose file name is spelt as on disk when it exists (the
/// script's spelling may differ in case), with its attributes, or INVALID_FILE_ATTRIBUTES when it does not
/// exist: one look-up for both.
std::wstring OnDiskPath(const std::string& target, uint32_t& attributes);

/// Puts the whole file replacement in target's place (both system paths; target as OnDiskPath gives it),
/// replacing an older target. Returns 0 or the system's error code, a sharing violation for a target that
/// another program holds open; on failure both files stay as they are.
uint32_t PutInPlace(const std::wstring& replacement, const std::wstring& target);
