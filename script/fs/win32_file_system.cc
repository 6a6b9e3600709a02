#include "win32_file_system.h"

#include <windows.h>
#include <shellapi.h>
#include <shlobj.h>
#include <winternl.h>

#include <algorithm>
#include <vector>

#include "../../lib/error.h"
#include "../../lib/paths.h"
#include "../../lib/system_function.h"
#include "../../lib/text.h"
#include "../../lib/unique_handle.h"
#include "../../lib/wide.h"
#include "file_operation.h"
#include "held_file.h"
#include "name_rules.h"
#include "recycle_bin.h"
#include "scratch_folder.h"
#include "script_files.h"

namespace {

uint64_t Join64(DWORD high, DWORD low) { return (static_cast<uint64_t>(high) << 32) | low; }

FileInfo InfoOf(DWORD attributes, DWORD size_high, DWORD size_low, const FILETIME& written) {
  FileInfo info;
  info.attributes = attributes;
  info.size = Join64(size_high, size_low);
  info.write_time = Join64(written.dwHighDateTime, written.dwLowDateTime);
  return info;
}

// NtCreateFile: makes a folder inside an open folder by its name alone, so that the system need not walk
// the whole path again for each level of a deep one. Loaded at run time: it is no documented part of the
// Win32 interface, and a system without it makes every folder by its whole path.
using NtCreateFileFunction = LONG(NTAPI*)(HANDLE*, ACCESS_MASK, OBJECT_ATTRIBUTES*, IO_STATUS_BLOCK*, LARGE_INTEGER*,
                                          ULONG, ULONG, ULONG, ULONG, void*, ULONG);
constexpr ULONG kCreateOnly = 2;            // FILE_CREATE: fails when the name exists
constexpr ULONG kFolderOptions = 0x4021;    // FILE_DIRECTORY_FILE | FILE_SYNCHRONOUS_IO_NONALERT |
                                            // FILE_OPEN_FOR_BACKUP_INTENT
constexpr ULONG kNameIgnoresCase = 0x40;    // OBJ_CASE_INSENSITIVE, as the Win32 calls ask
// The access to a folder that is kept only to make the next one inside it.
constexpr ACCESS_MASK kFolderAccess = FILE_TRAVERSE | SYNCHRONIZE;
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
// A folder is made by its name inside its parent only while its whole path stays this far below the
// system's limit of 32,767 characters; nearer the limit the whole path goes to the system, which decides.
constexpr size_t kNameOnlyLimit = 32000;

NtCreateFileFunction NtCreateFileOfSystem() {
  static const auto function = SystemFunction<NtCreateFileFunction>("ntdll.dll", "NtCreateFile");
  return function;
}

// True when a folder name means the same by itself as at the end of a whole path: not "." or "..", no
// trailing dot or blank (a whole path loses them), no device name (a whole path names the device), and no
// character that a whole path reads otherwise or the system refuses in a name.
bool NameStandsAlone(std::wstring_view name) {
  if (name.empty() || name == L"." || name == L".." || name.back() == L'.' || name.back() == L' ') return false;
  for (wchar_t c : name)
    if (c < 0x20 || std::wstring_view(L"\\/:*?\"<>|").find(c) != std::wstring_view::npos) return false;
  return !IsDeviceName(WideToUtf8(name));
}

// Opens the existing folder path to make folders inside it; no handle when it cannot be opened.
FileHandle OpenFolder(const std::wstring& path) {
  return FileHandle(CreateFileW(path.c_str(), kFolderAccess, kShareAll, nullptr, OPEN_EXISTING,
                                FILE_FLAG_BACKUP_SEMANTICS, nullptr));
}

// Makes the folder name inside the open folder parent and returns a handle of the new folder; no handle
// when that fails, for whatever reason.
FileHandle MakeFolderInside(HANDLE parent, std::wstring& name) {
  const NtCreateFileFunction create = NtCreateFileOfSystem();
  if (!create || name.size() > 32767) return FileHandle();
  UNICODE_STRING unicode_name;
  unicode_name.Buffer = name.data();
  unicode_name.Length = static_cast<USHORT>(name.size() * sizeof(wchar_t));
  unicode_name.MaximumLength = unicode_name.Length;
  OBJECT_ATTRIBUTES attributes{};
  attributes.Length = sizeof attributes;
  attributes.RootDirectory = parent;
  attributes.ObjectName = &unicode_name;
  attributes.Attributes = kNameIgnoresCase;
  IO_STATUS_BLOCK status{};
  HANDLE made = nullptr;
  const LONG result = create(&made, kFolderAccess, &attributes, &status, nullptr, FILE_ATTRIBUTE_NORMAL, kShareAll,
                             kCreateOnly, kFolderOptions, nullptr, 0);
  return result >= 0 && made ? FileHandle(made) : FileHandle();
}

}  // namespace

std::unique_ptr<ByteSource> Win32FileSystem::OpenScript(const std::string& path) {
  return std::make_unique<ScriptFile>(path);
}

uint32_t Win32FileSystem::Stat(const std::string& path, FileInfo& info) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExW(SystemPath(path).c_str(), GetFileExInfoStandard, &data)) return GetLastError();
  info = InfoOf(data.dwFileAttributes, data.nFileSizeHigh, data.nFileSizeLow, data.ftLastWriteTime);
  return 0;
}

uint32_t Win32FileSystem::Search(const std::string& pattern, const Found& found) {
  WIN32_FIND_DATAW entry;
  SearchHandle search(FindFirstFileW(SystemPath(pattern).c_str(), &entry));
  if (!search) return GetLastError();
  std::string name;
  do {
    // The name as found, in UTF-8: whatever its characters, it names the same file when it comes back.
    name = WideToUtf8(entry.cFileName);
    found(name, InfoOf(entry.dwFileAttributes, entry.nFileSizeHigh, entry.nFileSizeLow, entry.ftLastWriteTime));
  } while (FindNextFileW(search.get(), &entry));
  return 0;
}

namespace {

// The size from which a copy is watched piece by piece.
constexpr uint64_t kWatchedCopy = 1 << 20;

// The form of a system path (SystemPath) that a rename by handle takes: "\??\" before a whole path.
std::wstring NtPathOf(const std::wstring& path) {
  std::wstring full = path;
  if (full.rfind(L"\\\\?\\", 0) == 0) return L"\\??\\" + full.substr(4);
  const DWORD needed = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
  if (needed != 0) {
    full.assign(needed, L'\0');
    const DWORD length = GetFullPathNameW(path.c_str(), needed, full.data(), nullptr);
    full.resize(length < needed ? length : 0);
  }
  if (full.rfind(L"\\\\", 0) == 0) return L"\\??\\UNC\\" + full.substr(2);
  return L"\\??\\" + full;
}

// A FILE_RENAME_INFO naming target (a system path), replacing a file of that name when replace says so.
std::vector<char> NameInfo(const std::wstring& target, bool replace) {
  const std::wstring name = NtPathOf(target);
  std::vector<char> bytes(sizeof(FILE_RENAME_INFO) + name.size() * sizeof(wchar_t));
  auto* info = reinterpret_cast<FILE_RENAME_INFO*>(bytes.data());
  info->ReplaceIfExists = replace ? TRUE : FALSE;
  info->RootDirectory = nullptr;
  info->FileNameLength = static_cast<DWORD>(name.size() * sizeof(wchar_t));
  std::copy(name.begin(), name.end(), info->FileName);
  return bytes;
}

// Gives the file open as file the name target (a system path), replacing a file of that name only when
// replace says so. Returns 0 or the system's error code (ERROR_ALREADY_EXISTS when target exists and may
// not be replaced).
DWORD RenameOpenFile(HANDLE file, const std::wstring& target, bool replace) {
  std::vector<char> bytes = NameInfo(target, replace);
  auto* info = reinterpret_cast<FILE_RENAME_INFO*>(bytes.data());
  if (SetFileInformationByHandle(file, FileRenameInfo, info, static_cast<DWORD>(bytes.size()))) return 0;
  const DWORD error = GetLastError();
  return error == ERROR_FILE_EXISTS ? ERROR_ALREADY_EXISTS : error;
}

// Gives the file open as file the name target (a system path) as a second name, replacing a file of that
// name only when replace says so. Returns 0 or the system's error code (ERROR_ALREADY_EXISTS when target
// exists and may not be replaced; ERROR_NOT_SUPPORTED, or the like, on a volume without second names).
DWORD LinkOpenFile(HANDLE file, const std::wstring& target, bool replace) {
  using SetInformationFunction = LONG(NTAPI*)(HANDLE, IO_STATUS_BLOCK*, void*, ULONG, int);
  using StatusToErrorFunction = ULONG(NTAPI*)(LONG);
  static const auto set_information = SystemFunction<SetInformationFunction>("ntdll.dll", "NtSetInformationFile");
  static const auto status_to_error = SystemFunction<StatusToErrorFunction>("ntdll.dll", "RtlNtStatusToDosError");
  if (!set_information || !status_to_error) return ERROR_NOT_SUPPORTED;
  constexpr int kFileLinkInformation = 11;
  // The same layout as FILE_RENAME_INFO.
  std::vector<char> bytes = NameInfo(target, replace);
  IO_STATUS_BLOCK status{};
  const LONG result = set_information(file, &status, bytes.data(), static_cast<ULONG>(bytes.size()), kFileLinkInformation);
  if (result >= 0) return 0;
  const DWORD error = status_to_error(result);
  return error == ERROR_FILE_EXISTS ? ERROR_ALREADY_EXISTS : error;
}

// Gives the whole copy open as file its target's name: as a second name when link says so (its own name
// goes when it is closed), otherwise by a rename.
DWORD GiveName(HANDLE file, const std::wstring& target, bool replace, bool link) {
  return link ? LinkOpenFile(file, target, replace) : RenameOpenFile(file, target, replace);
}

// True when error says that the volume gives no file a second name.
bool LinksRefused(uint32_t error) {
  return error == ERROR_NOT_SUPPORTED || error == ERROR_INVALID_FUNCTION || error == ERROR_INVALID_PARAMETER ||
         error == ERROR_CALL_NOT_IMPLEMENTED || error == ERROR_TOO_MANY_LINKS;
}

bool Exists(DWORD error) { return error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS; }

// True when the existing file target (a system path) is the file whose information source gives, by
// another name: the same volume and index.
bool IsSourceItself(const std::wstring& target, const BY_HANDLE_FILE_INFORMATION& source) {
  FileHandle file(CreateFileW(target.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, 0, nullptr));
  BY_HANDLE_FILE_INFORMATION info;
  return file && GetFileInformationByHandle(file.get(), &info) &&
         info.dwVolumeSerialNumber == source.dwVolumeSerialNumber && info.nFileIndexHigh == source.nFileIndexHigh &&
         info.nFileIndexLow == source.nFileIndexLow;
}

}  // namespace

uint32_t Win32FileSystem::CopyNew(const std::string& source_path, const std::string& target_path) {
  return CopyOnto(source_path, target_path, false);
}

uint32_t Win32FileSystem::Copy(const std::string& source_path, const std::string& target_path) {
  return CopyOnto(source_path, target_path, true);
}

uint32_t Win32FileSystem::CopyOnto(const std::string& source_path, const std::string& target_path, bool replace) {
  // Every copy is made whole under a name of its own first and then takes the target's name at once: a
  // copy that fails part-way (a full disk, a failed read, a stop) or a program ended in the middle leaves
  // the target as it was, or not there, never a part of a file. The copy is made in a scratch folder, the
  // one at its Destination's root: a new name costs a look through the whole folder under Wine (it matches
  // names without case by reading them all), which made every copy twice as slow in a folder of 400 files;
  // in a folder of its own, which holds at most the one file being made, the name is found missing at once.
  // A target on another volume than that root (a folder below it that leads to another disk) cannot take
  // its name from there: it is copied again in a scratch folder in its own folder.
  held_.clear();
  uint32_t error = 0;
  ScratchFolder* scratch = ScratchFor(target_path, error);
  if (!scratch) return error;
  error = CopyThrough(scratch->NewFile(), source_path, target_path, replace);
  // A volume that gives a file no second name: copied again, and renamed from now on.
  if (error == kLinksRefused) error = CopyThrough(scratch->NewFile(), source_path, target_path, replace);
  if (error != ERROR_NOT_SAME_DEVICE || !UseOwnFolder(target_path)) return error;
  scratch = ScratchFor(target_path, error);
  if (!scratch) return error;
  error = CopyThrough(scratch->NewFile(), source_path, target_path, replace);
  if (error == kLinksRefused) error = CopyThrough(scratch->NewFile(), source_path, target_path, replace);
  return error;
}

uint32_t Win32FileSystem::OpenSource(const std::string& source_path, FileHandle& in, SourceFacts& source) {
  // A file another program holds for a moment (a virus scanner, an indexer) is tried again for a while, in
  // steps that a stop ends.
  const std::wstring path = SystemPath(source_path);
  if (const uint32_t error = WhileHeld(
          [&]() -> uint32_t {
            in.Reset(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                 FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
            return in ? 0 : GetLastError();
          },
          [this] { return !watch_ || watch_(0, 0); })) {
    if (fs_error::HeldByAnother(error)) held_ = source_path;
    return error;
  }
  // Its attributes, times and size, read from the open file itself. (GetFileInformationByHandle would also
  // give its volume's serial number, which Wine asks of its mount manager, another process: that question
  // cost more than the whole copy of a small file.)
  FILE_BASIC_INFO basic{};
  FILE_STANDARD_INFO standard{};
  if (!GetFileInformationByHandleEx(in.get(), FileBasicInfo, &basic, sizeof basic) ||
      !GetFileInformationByHandleEx(in.get(), FileStandardInfo, &standard, sizeof standard))
    return GetLastError();
  if (standard.Directory || (basic.FileAttributes & FILE_ATTRIBUTE_DIRECTORY)) return ERROR_ACCESS_DENIED;
  source.attributes = basic.FileAttributes;
  source.last_write = basic.LastWriteTime.QuadPart;
  source.size = static_cast<uint64_t>(standard.EndOfFile.QuadPart);
  return 0;
}

uint32_t Win32FileSystem::CopyContent(void* in, void* out, uint64_t size, const std::string& source_path) {
  const std::function<bool()> go_on = [this] { return !watch_ || watch_(0, 0); };
  if (buffer_.empty()) buffer_.resize(1 << 20);
  for (uint64_t done = 0;;) {
    DWORD got = 0;
    // A part of the source that another program has locked is waited for as a held file is.
    const uint32_t error = WhileHeld(
        [&]() -> uint32_t {
          return ReadFile(in, buffer_.data(), static_cast<DWORD>(buffer_.size()), &got, nullptr) ? 0 : GetLastError();
        },
        go_on);
    if (error != 0) {
      if (fs_error::HeldByAnother(error)) held_ = source_path;
      return error;
    }
    if (got == 0) return 0;
    DWORD written = 0;
    if (!WriteFile(out, buffer_.data(), got, &written, nullptr) || written != got)
      return written != got && GetLastError() == 0 ? ERROR_DISK_FULL : GetLastError();
    done += got;
    // A big file tells how far it has come, and stops at once when asked.
    if (watch_ && size >= kWatchedCopy && !watch_(done, size)) return ERROR_REQUEST_ABORTED;
  }
}

namespace {

// The attributes a copy is made with: the source's hidden, system and archive ones. Read-only comes once
// the copy is whole: until then it must stay deletable.
DWORD MadeAttributes(uint32_t source) {
  const DWORD kept = source & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE);
  return kept ? kept : FILE_ATTRIBUTE_NORMAL;
}

// Marks the open file to be removed when it is closed, or takes the mark off. False when the system
// refuses (GetLastError says why).
bool MarkToGo(HANDLE file, bool go) {
  FILE_DISPOSITION_INFO disposition{static_cast<BOOLEAN>(go ? TRUE : FALSE)};
  return SetFileInformationByHandle(file, FileDispositionInfo, &disposition, sizeof disposition) != FALSE;
}

// Gives the whole copy open as file the source's last-write time and, when attributes is not 0, those
// attributes. 0 or the system's error code.
uint32_t SetTimeAndAttributes(HANDLE file, int64_t last_write, DWORD attributes) {
  FILE_BASIC_INFO basic{};
  basic.LastWriteTime.QuadPart = last_write;
  basic.FileAttributes = attributes;
  return SetFileInformationByHandle(file, FileBasicInfo, &basic, sizeof basic) ? 0 : GetLastError();
}

// A whole copy of a read-only source is read-only too.
void ReadOnlyAsSource(HANDLE file, uint32_t source) {
  if (!(source & FILE_ATTRIBUTE_READONLY)) return;
  FILE_BASIC_INFO basic{};
  basic.FileAttributes = source & ~FILE_ATTRIBUTE_DIRECTORY;
  SetFileInformationByHandle(file, FileBasicInfo, &basic, sizeof basic);
}

}  // namespace

uint32_t Win32FileSystem::CopyThrough(const std::wstring& temporary, const std::string& source_path,
                                      const std::string& target_path, bool replace) {
  const std::wstring target = SystemPath(target_path);
  const std::function<bool()> go_on = [this] { return !watch_ || watch_(0, 0); };
  FileHandle in;
  SourceFacts source;
  if (const uint32_t error = OpenSource(source_path, in, source)) return error;
  // The copy under its own name is marked, as it is made, to go when it is closed: whatever ends it before
  // it is whole, the program's own end included, the system removes it. Whole, it is given the target's
  // name as a second name, through the open file (so that the target's name is looked for once), and
  // closed: its own name goes, the target's stays. A volume that gives no second names gets the copy by a
  // rename instead; a copy ended there in the middle stays in the scratch folder, for the next run to
  // remove.
  const bool link = !links_refused_;
  FileHandle out(CreateFileW(temporary.c_str(), GENERIC_WRITE | DELETE, 0, nullptr, CREATE_ALWAYS,
                             MadeAttributes(source.attributes) | (link ? FILE_FLAG_DELETE_ON_CLOSE : 0), nullptr));
  if (!out) return GetLastError();
  uint32_t error = CopyContent(in.get(), out.get(), source.size, source_path);
  if (error == 0) error = SetTimeAndAttributes(out.get(), source.last_write, 0);
  // The whole copy first takes a name that it may not replace; only a target that turns out to exist is
  // looked at.
  if (error == 0) error = GiveName(out.get(), target, false, link);
  if (link && LinksRefused(error)) {
    links_refused_ = true;
    return kLinksRefused;
  }
  if (Exists(error) && replace) {
    // The source's identity (volume and index), for a target that is the source by another name.
    BY_HANDLE_FILE_INFORMATION identity;
    if (!GetFileInformationByHandle(in.get(), &identity)) {
      error = GetLastError();
    } else {
      in.Reset();
      error = WhileHeld([&] { return ReplaceTarget(out.get(), target_path, &identity, link); }, go_on);
      if (fs_error::HeldByAnother(error)) held_ = target_path;
    }
  }
  if (error == 0) ReadOnlyAsSource(out.get(), source.attributes);
  // Nothing of a copy that did not take its target's name is left.
  if (error != 0 && !link) MarkToGo(out.get(), true);
  return error;
}

uint32_t Win32FileSystem::ReplaceTarget(void* file, const std::string& target_path, const void* source_info, bool link) {
  // Windows refuses to replace a read-only file, and so does Wine, except when it runs as root.
  uint32_t attributes = 0;
  const std::wstring on_disk = OnDiskPath(target_path, attributes);
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)))
    return ERROR_ACCESS_DENIED;
  // Another name of the source (a second drive letter, a link, a hard link) is never replaced by its copy.
  if (IsSourceItself(on_disk, *static_cast<const BY_HANDLE_FILE_INFORMATION*>(source_info))) return fs_error::kSameFile;
  DWORD error = GiveName(file, on_disk, true, link);
  // A target held open without sharing makes the rename fail as "access denied"; its own reason is told.
  if (error == ERROR_ACCESS_DENIED) {
    FileHandle held(CreateFileW(on_disk.c_str(), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, 0, nullptr));
    if (!held) error = GetLastError();
  }
  return error;
}

std::string Win32FileSystem::CopyErrorText(uint32_t error, const std::string& source, const std::string& target) {
  if (!fs_error::HeldByAnother(error) || held_.empty()) return ErrorText(error);
  return InUseReason(error, held_, held_ == source ? "the source file" : held_ == target ? "the target file" : "the file");
}

const std::string* Win32FileSystem::DestinationHolding(const std::string& target) const {
  const std::string* holding = nullptr;
  for (const std::string& folder : destinations_) {
    if (target.size() <= folder.size() || target.compare(0, folder.size(), folder) != 0) continue;
    const char last = folder.empty() ? '\\' : folder.back();
    if (last != '\\' && last != ':' && target[folder.size()] != '\\') continue;
    if (!holding || folder.size() > holding->size()) holding = &folder;
  }
  return holding;
}

ScratchFolder* Win32FileSystem::ScratchFor(const std::string& target, uint32_t& error) {
  const std::string own = Utf8FolderPart(target);
  if (own_folder_.count(own) == 0)
    if (const std::string* root = DestinationHolding(target))
      if (ScratchFolder* scratch = ScratchIn(*root, error)) return scratch;
  return ScratchIn(own, error);
}

ScratchFolder* Win32FileSystem::ScratchIn(const std::string& folder, uint32_t& error) {
  auto found = scratch_.find(folder);
  if (found != scratch_.end()) return found->second.get();
  // Made once per folder and run. What runs ended in the middle left at a Destination's root went when the
  // run began to use it; in any other folder it goes now. A folder that cannot take one (a missing one,
  // where the copy fails anyway) is tried again at the next copy.
  if (std::find(destinations_.begin(), destinations_.end(), folder) == destinations_.end()) MendLeftovers(folder);
  std::unique_ptr<ScratchFolder> scratch = ScratchFolder::Make(folder, &error);
  if (!scratch) return nullptr;
  return scratch_.emplace(folder, std::move(scratch)).first->second.get();
}

bool Win32FileSystem::UseOwnFolder(const std::string& target) {
  const std::string own = Utf8FolderPart(target);
  const std::string* root = DestinationHolding(target);
  if (!root || *root == own) return false;
  return own_folder_.insert(own).second;
}

void Win32FileSystem::UseDestination(const std::string& folder) {
  if (std::find(destinations_.begin(), destinations_.end(), folder) != destinations_.end()) return;
  destinations_.push_back(folder);
  MendLeftovers(folder);
}

void Win32FileSystem::RunEnded() {
  links_refused_ = false;
  scratch_.clear();
  destinations_.clear();
  own_folder_.clear();
  recycle_bins_.clear();
  bin_items_.clear();
}

void Win32FileSystem::WriteTextFile(const std::string& path, std::string_view bytes) {
  // A file another program holds for a moment is tried again for a while, in steps that a stop ends.
  const std::function<bool()> go_on = [this] { return !watch_ || watch_(0, 0); };
  uint32_t error = 0;
  ScratchFolder* scratch = ScratchFor(path, error);
  if (!scratch) throw Error(CannotCreateMessage(path, SystemReason(error)));
  if (::WriteTextFile(path, bytes, WideToUtf8(scratch->NewFile()), go_on)) return;
  // Another volume than its Destination's root: made again in a scratch folder in its own folder.
  scratch = UseOwnFolder(path) ? ScratchFor(path, error) : nullptr;
  if (!scratch) throw Error(CannotCreateMessage(path, SystemReason(error ? error : ERROR_NOT_SAME_DEVICE)));
  if (!::WriteTextFile(path, bytes, WideToUtf8(scratch->NewFile()), go_on))
    throw Error(CannotCreateMessage(path, SystemReason(ERROR_NOT_SAME_DEVICE)));
}

std::string Win32FileSystem::WholePath(const std::string& path) {
  if (TooLongForAPath(path)) return path;
  const std::wstring wide = Utf8ToWide(path);
  std::wstring full(GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr), L'\0');
  if (full.empty()) return path;
  const DWORD length = GetFullPathNameW(wide.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
  if (length == 0 || length >= full.size()) return path;
  full.resize(length);
  return WideToUtf8(full);
}

bool Win32FileSystem::SameFile(const std::string& a, const std::string& b) {
  // Every copy asks this, so nothing is opened and the disk is read only where a short name may stand for a
  // long one: two files of different names are told apart at once.
  const bool short_name = a.find('~') != std::string::npos || b.find('~') != std::string::npos;
  const std::string_view name_a = std::string_view(a).substr(Utf8FolderPart(a).size());
  const std::string_view name_b = std::string_view(b).substr(Utf8FolderPart(b).size());
  if (!short_name && PathKey(name_a) != PathKey(name_b)) return false;
  auto whole = [this](const std::string& path) { return PathKey(IsFullPath(path) ? path : WholePath(path)); };
  if (whole(a) == whole(b)) return true;
  return short_name && PathIdentity(a) == PathIdentity(b);
}

uint32_t Win32FileSystem::MakeFolder(const std::string& path) {
  return CreateDirectoryW(SystemPath(path, true).c_str(), nullptr) ? 0 : GetLastError();
}

uint32_t Win32FileSystem::MakeFolderChain(const std::string& path, const std::vector<size_t>& lengths,
                                         size_t& failed) {
  // Each folder is made by its name inside the one made before, through a handle of that one, so that
  // making N levels costs N calls on one name each, not N calls on paths ever longer, which the system
  // walks from the root each time. The first folder (whose parent may be a drive, a share or the current
  // folder), one near the length limit, and one whose making by name fails are made by their whole path,
  // as MakeFolder makes them: then the outcome and the error are the system's own for that path. So is a
  // folder whose name does not stand alone, and every folder after it, as the system reads the rest of
  // such a path in its own way.
  FileHandle parent;
  size_t whole_length = 0;  // of the last folder made, in the form its whole path goes to the system
  std::string folder;
  std::wstring name;
  for (size_t i = 0; i < lengths.size(); ++i) {
    // The folder's own name: past the backslash after the folder before (for the first, past the last
    // backslash or colon of its path).
    const std::string_view folder_path = std::string_view(path).substr(0, lengths[i]);
    const size_t start = i > 0 ? lengths[i - 1] + 1 : folder_path.find_last_of("\\:") + 1;
    name = Utf8ToWide(folder_path.substr(start));
    const bool stands_alone = NameStandsAlone(name);
    if (parent) {
      whole_length += 1 + name.size();
      if (whole_length < kNameOnlyLimit && stands_alone) {
        FileHandle made = MakeFolderInside(parent.get(), name);
        if (made) {
          parent = std::move(made);
          continue;
        }
      }
    }
    parent.Reset();
    folder.assign(path, 0, lengths[i]);
    if (const uint32_t error = MakeFolder(folder)) {
      failed = i;
      return error;
    }
    if (stands_alone) {
      const std::wstring whole = SystemPath(folder, true);
      whole_length = whole.size();
      parent = OpenFolder(whole);
    }
  }
  return 0;
}


std::string Win32FileSystem::ErrorText(uint32_t code) {
  return code == fs_error::kSameFile ? kSameFileReason : SystemReason(code);
}

std::string Win32FileSystem::FinalPath(const std::string& path) {
  const std::string final_path = FinalPathOf(path);
  return final_path.empty() ? FullPath(path) : final_path;
}

std::string Win32FileSystem::FullPath(const std::string& path) {
  const std::wstring system = SystemPath(path);
  std::wstring full(MAX_PATH, L'\0');
  DWORD length = GetFullPathNameW(system.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
  if (length >= full.size()) {
    full.resize(length);
    length = GetFullPathNameW(system.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
  }
  if (length == 0 || length >= full.size()) return FileSystem::FullPath(path);
  full.resize(length);
  // Each existing part as it is spelt on disk (a short 8.3 name made long); a path that does not exist stays
  // as written.
  std::wstring long_form(full.size() + MAX_PATH, L'\0');
  const DWORD long_length = GetLongPathNameW(full.c_str(), long_form.data(), static_cast<DWORD>(long_form.size()));
  if (long_length > 0 && long_length < long_form.size()) full.assign(long_form.data(), long_length);
  // Back from the form that lifts the length limit to the one a script writes.
  if (full.rfind(L"\\\\?\\UNC\\", 0) == 0) full.replace(0, 8, L"\\\\");
  else if (full.rfind(L"\\\\?\\", 0) == 0) full.erase(0, 4);
  return FileSystem::FullPath(WideToUtf8(full));
}

std::vector<FileSystem::GuardedFolder> Win32FileSystem::GuardedFolders() {
  struct Known {
    const KNOWNFOLDERID& id;
    const char* what;
    bool inside_too;
  };
  const Known known[] = {
      {FOLDERID_Windows, "the Windows folder", true},
      {FOLDERID_ProgramFiles, "a Program Files folder", false},
      {FOLDERID_ProgramFilesX86, "a Program Files folder", false},
      {FOLDERID_ProgramData, "the ProgramData folder", false},
      {FOLDERID_Profile, "the user's profile folder", false},
      {FOLDERID_Desktop, "the user's Desktop folder", false},
      {FOLDERID_Documents, "the user's Documents folder", false},
      {FOLDERID_Downloads, "the user's Downloads folder", false},
      {FOLDERID_Pictures, "the user's Pictures folder", false},
      {FOLDERID_Music, "the user's Music folder", false},
      {FOLDERID_Videos, "the user's Videos folder", false},
      {FOLDERID_RoamingAppData, "the user's AppData folder", false},
      {FOLDERID_LocalAppData, "the user's local AppData folder", false},
      {FOLDERID_Favorites, "the user's Favorites folder", false},
      {FOLDERID_Links, "the user's Links folder", false},
      {FOLDERID_SavedGames, "the user's Saved Games folder", false},
      {FOLDERID_Contacts, "the user's Contacts folder", false},
      {FOLDERID_Public, "the Public folder", false},
      {FOLDERID_PublicDesktop, "the Public Desktop folder", false},
      {FOLDERID_PublicDocuments, "the Public Documents folder", false},
  };
  // shell32 and ole32 load only for a prune (SystemFunction): every other run starts without them.
  static const auto known_folder =
      SystemFunction<decltype(&SHGetKnownFolderPath)>("shell32.dll", "SHGetKnownFolderPath");
  static const auto free_memory = SystemFunction<decltype(&CoTaskMemFree)>("ole32.dll", "CoTaskMemFree");
  std::vector<GuardedFolder> folders;
  if (!known_folder || !free_memory) return folders;
  for (const Known& k : known) {
    wchar_t* path = nullptr;
    if (known_folder(k.id, 0, nullptr, &path) == S_OK && path && *path)
      folders.push_back({FullPath(WideToUtf8(path)), k.what, k.inside_too});
    free_memory(path);
  }
  return folders;
}

namespace {

// The root of the volume that holds the full path (a system path, "C:\"), or empty when the system cannot tell.
std::wstring VolumeRoot(const std::wstring& full) {
  std::wstring root(full.size() + 2, L'\0');
  if (!GetVolumePathNameW(full.c_str(), root.data(), static_cast<DWORD>(root.size()))) return {};
  root.resize(wcslen(root.c_str()));
  return root;
}

}  // namespace

bool Win32FileSystem::CanRecycle(const std::string& path) {
  const std::wstring full = Utf8ToWide(FullPath(path));
  // The shell takes no longer path, nor the form that lifts the limit.
  if (full.size() >= MAX_PATH) return false;
  const std::wstring root = VolumeRoot(full);
  if (root.empty()) return false;
  // The settings are read once per volume and run; a run that follows reads them again.
  auto known = recycle_bins_.find(root);
  if (known == recycle_bins_.end()) known = recycle_bins_.emplace(root, ReadRecycleBinSettings(root)).first;
  const RecycleBinSettings& bin = known->second;
  if (!bin.limited) return bin.Keeps(0);
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExW(full.c_str(), GetFileExInfoStandard, &data)) return false;
  return bin.Keeps(Join64(data.nFileSizeHigh, data.nFileSizeLow));
}

namespace {

// The volume and file index of what path opens, with flags; false when it cannot be opened.
bool OpenedIdentity(const std::wstring& path, DWORD flags, BY_HANDLE_FILE_INFORMATION& info) {
  FileHandle file(CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | flags, nullptr));
  return file && GetFileInformationByHandle(file.get(), &info);
}

}  // namespace

bool Win32FileSystem::CanRemoveLinkAlone(const std::string& path) {
  const std::wstring system = SystemPath(path);
  BY_HANDLE_FILE_INFORMATION link{}, target{};
  if (!OpenedIdentity(system, FILE_FLAG_OPEN_REPARSE_POINT, link)) return false;
  if (!(link.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) return false;
  // A link that leads nowhere is removed alone whatever happens; one that leads somewhere must open as
  // another file than its target, or removing it would reach the target (as under Wine 8, which opens the
  // target either way).
  if (!OpenedIdentity(system, 0, target)) return true;
  return link.dwVolumeSerialNumber != target.dwVolumeSerialNumber || link.nFileIndexHigh != target.nFileIndexHigh ||
         link.nFileIndexLow != target.nFileIndexLow;
}

uint32_t Win32FileSystem::Remove(const std::string& path, Removal removal) {
  switch (removal) {
    case Removal::kRecycle: {
      const std::string full = FullPath(path);
      const DWORD attributes = GetFileAttributesW(SystemPath(full).c_str());
      if (attributes == INVALID_FILE_ATTRIBUTES) return GetLastError();
      // Only a plain file goes through the shell, which would take a folder or a link's target whole.
      if (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) return ERROR_ACCESS_DENIED;
      std::wstring from = Utf8ToWide(full);
      // The shell deletes outright, and says nothing, a file its bin does not keep (a bin that is full or
      // cannot be written): only a bin that holds one item more afterwards has taken the file. A count reads
      // the whole bin, so the count after one file is the count before the next.
      const std::wstring root = VolumeRoot(from);
      const auto counted = bin_items_.find(root);
      const int64_t items_before = root.empty()                 ? -1
                                   : counted != bin_items_.end() ? counted->second
                                                                 : RecycleBinItems(root);
      bin_items_.erase(root);
      from.push_back(L'\0');  // the list of names ends in two
      SHFILEOPSTRUCTW operation{};
      operation.wFunc = FO_DELETE;
      operation.pFrom = from.c_str();
      operation.fFlags = FOF_ALLOWUNDO | FOF_NOCONFIRMATION | FOF_SILENT | FOF_NOERRORUI;
      static const auto shell_operation =
          SystemFunction<decltype(&SHFileOperationW)>("shell32.dll", "SHFileOperationW");
      if (!shell_operation) return ERROR_PROC_NOT_FOUND;
      const int result = shell_operation(&operation);
      if (result != 0) return static_cast<uint32_t>(result);
      if (operation.fAnyOperationsAborted) return ERROR_CANCELLED;
      if (GetFileAttributesW(SystemPath(full).c_str()) != INVALID_FILE_ATTRIBUTES) return ERROR_ACCESS_DENIED;
      const int64_t items_after = items_before < 0 ? -1 : RecycleBinItems(root);
      if (items_after >= 0) bin_items_[root] = items_after;
      return items_before >= 0 && items_after > items_before ? 0 : fs_error::kDeletedOutright;
    }
    case Removal::kDelete: {
      const std::wstring system = SystemPath(path);
      const DWORD attributes = GetFileAttributesW(system.c_str());
      if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY))
        SetFileAttributesW(system.c_str(), attributes & ~FILE_ATTRIBUTE_READONLY);
      return DeleteFileW(system.c_str()) ? 0 : GetLastError();
    }
    case Removal::kEmptyFolder:
      return RemoveDirectoryW(SystemPath(path, true).c_str()) ? 0 : GetLastError();
    case Removal::kLink: {
      if (!CanRemoveLinkAlone(path)) return ERROR_ACCESS_DENIED;
      const std::wstring system = SystemPath(path);
      const DWORD attributes = GetFileAttributesW(system.c_str());
      const BOOL removed = (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
                               ? RemoveDirectoryW(system.c_str())
                               : DeleteFileW(system.c_str());
      return removed ? 0 : GetLastError();
    }
  }
  return ERROR_INVALID_PARAMETER;
}
