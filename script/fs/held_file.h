#pragma once
// A file held by another program: a virus scanner, an indexer or an editor often holds a file for a moment.
// Work on such a file is tried again for a while before it fails, and its failure says who holds it where
// the system can tell.
#include <cstdint>
#include <functional>
#include <string>

/// How long work on a file held by another program is tried again, and the step between two tries.
inline constexpr unsigned kHeldWaitMs = 2000;
inline constexpr unsigned kHeldStepMs = 50;

/// Calls attempt (which returns 0 or the system's error code) until it gives anything but a sharing or lock
/// violation (HeldByAnother, file_system.h), or for about kHeldWaitMs, waiting kHeldStepMs between tries.
/// go_on is asked before each wait; when it answers no, the wait ends with kStopped. Returns the last answer.
uint32_t WhileHeld(const std::function<uint32_t()>& attempt, const std::function<bool()>& go_on);

/// The reason for a failure with error on the file path (UTF-8) that another program holds: the system's
/// text first, as for any failure, then that what ("the source file", "the file") is in use by another
/// program, with the programs the system names (the Restart Manager, where it answers): "Sharing violation:
/// the file is in use by another program (Notepad, process 4242)".
std::string InUseReason(uint32_t error, const std::string& path, const std::string& what);
