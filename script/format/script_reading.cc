#include "script_reading.h"

#include <algorithm>
#include <cstring>

#include "../../lib/error.h"
#include "../../lib/text.h"

void ReadingScan::Add(std::string_view bytes) {
  if (ended_) return;
  const size_t ctrl_z = bytes.find('\x1a');
  if (ctrl_z != std::string_view::npos) {
    bytes = bytes.substr(0, ctrl_z);
    ended_ = true;
  }
  if (first_.size() < kByteOrderMark.size())
    first_.append(bytes.substr(0, kByteOrderMark.size() - first_.size()));
  // Past the mark or a byte that is not UTF-8 nothing can change: the rest need not be looked at.
  if (!HasMark() && utf8_.NothingWrong()) utf8_.Add(bytes);
}

ScriptEncoding ReadingScan::Reading() const {
  if (HasMark() || (utf8_.WellFormed() && utf8_.BeyondAscii())) return ScriptEncoding::kUtf8;
  return ScriptEncoding::kCodePage;
}

ScriptEncoding ReadingOf(std::string_view bytes) {
  ReadingScan scan;
  scan.Add(bytes);
  return scan.Reading();
}

ScriptEncoding ReadingOf(ByteSource& source) {
  ReadingScan scan;
  std::string buffer(256 * 1024, '\0');
  while (!scan.Settled()) {
    const size_t got = source.Read(buffer.data(), buffer.size());
    if (got == 0) break;
    scan.Add(std::string_view(buffer.data(), got));
  }
  return scan.Reading();
}

bool LookAheadSource::ReadAhead(size_t limit) {
  while (!ended_ && ahead_.size() < limit) {
    const size_t held = ahead_.size();
    ahead_.resize(limit);
    try {
      const size_t got = source_.Read(ahead_.data() + held, limit - held);
      taken_ += got;
      ahead_.resize(held + got);
      ended_ = got == 0;
    } catch (const Error& e) {
      ahead_.resize(held);
      failure_ = e.what();
      ended_ = true;
    }
  }
  return ended_;
}

std::optional<ScriptEncoding> LookAheadSource::ReadingAhead(size_t limit) {
  const bool whole = ReadAhead(limit);
  ReadingScan scan;
  scan.Add(Ahead());
  if (whole || scan.Settled()) return scan.Reading();
  return std::nullopt;
}

size_t LookAheadSource::Read(char* buffer, size_t size) {
  size_t n = 0;
  if (given_ < ahead_.size()) {
    n = std::min(size, ahead_.size() - given_);
    std::memcpy(buffer, ahead_.data() + given_, n);
    given_ += n;
    if (given_ == ahead_.size()) {
      std::string().swap(ahead_);
      given_ = 0;
    }
  } else if (failure_) {
    throw Error(*failure_);
  } else if (!ended_) {
    n = source_.Read(buffer, size);
    taken_ += n;
  }
  // While the bytes are at hand: a pass over a piece of 64 KiB costs a few microseconds.
  const std::string_view given(buffer, n);
  if (!gave_beyond_ascii_ && !AllAscii(given)) gave_beyond_ascii_ = true;
  if (!gave_beyond_ascii_ && !gave_ctrl_z_)
    gave_ctrl_z_ = FindEitherByte(given, '\x1a', '\x1a') != std::string_view::npos;
  // A stream's bytes cannot be looked at again later, so its reading is gathered as they pass.
  if (!source_.CanReadAgain()) given_scan_.Add(given);
  return n;
}

ScriptEncoding LookAheadSource::WholeReading(const std::function<std::unique_ptr<ByteSource>()>& reopen) {
  if (source_.CanReadAgain()) {
    // Bytes given that were all ASCII hold no mark and decide nothing: only the rest can. Given up to a
    // Ctrl+Z, nothing after it counts.
    const size_t given = taken_ - Ahead().size();
    if (gave_beyond_ascii_ || given < kByteOrderMark.size()) return ReadingOf(*reopen());
    if (gave_ctrl_z_) return ScriptEncoding::kCodePage;
    ReadingScan scan;
    scan.Add("   ");  // stands for the ASCII given: no mark
    scan.Add(Ahead());
    std::unique_ptr<ByteSource> again = reopen();
    again->Skip(taken_);
    std::string buffer(256 * 1024, '\0');
    while (!scan.Settled()) {
      const size_t got = again->Read(buffer.data(), buffer.size());
      if (got == 0) break;
      scan.Add(std::string_view(buffer.data(), got));
    }
    return scan.Reading();
  }
  ReadingScan scan = given_scan_;
  scan.Add(Ahead());
  while (!scan.Settled() && !ended_) {
    const size_t held = ahead_.size();
    ReadAhead(held + 256 * 1024);
    scan.Add(std::string_view(ahead_).substr(held));
  }
  return scan.Reading();
}
