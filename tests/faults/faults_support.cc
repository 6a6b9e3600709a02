/*
 * Gives the fault tests child processes, a file held by a second process, and folder trees turned
 * into text that can be compared. HeldFile talks to hold_file.exe over two pipes: the first line
 * of output becomes the state, and closing the input ends the hold. Listing and RemoveLongTree
 * both go through Walk; Written takes a Listing made before a run and one made after it and words
 * the difference. Folder arguments need their closing backslash, because names are appended to
 * them directly.
 */
#include "faults_support.h"

#include <algorithm>

namespace faults {

namespace {

// Wide forms of ANSI paths, with the prefix that lifts the 260-character limit, and back.
std::wstring LongPath(const std::string& path) {
  std::wstring wide(path.size() + 1, L'\0');
  int n = MultiByteToWideChar(CP_ACP, 0, path.data(), static_cast<int>(path.size()), wide.data(),
                              static_cast<int>(wide.size()));
  wide.resize(n);
  // The prefix also turns off path normalization, so path must be a full one with backslashes and
  // no "." or ".." parts.
  return L"\\\\?\\" + wide;
}

std::string Ansi(const wchar_t* wide) {
  char buffer[4 * MAX_PATH];
  int n = WideCharToMultiByte(CP_ACP, 0, wide, -1, buffer, sizeof buffer, nullptr, nullptr);
  // With length -1 the count includes the closing null, which is dropped: "a.htm" gives n = 6 and
  // 5 characters are kept.
  return std::string(buffer, n > 0 ? n - 1 : 0);
}

std::string ReadLong(const std::string& path) {
  FileHandle file(CreateFileW(LongPath(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, 0, nullptr));
  return file ? ReadAllBytes(file.get()) : "<unreadable>";
}

// Calls visit(relative path, is folder) for every entry under folder, folders before what they hold.
void Walk(const std::string& folder, const std::string& prefix,
          const std::function<void(const std::string&, bool)>& visit) {
  WIN32_FIND_DATAW found;
  SearchHandle search(FindFirstFileW((LongPath(folder + prefix) + L"*").c_str(), &found));
  if (!search) return;
  do {
    std::string name = Ansi(found.cFileName);
    if (name == "." || name == "..") continue;
    bool is_folder = found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY;
    visit(prefix + name, is_folder);
    if (is_folder) Walk(folder, prefix + name + "\\", visit);
  } while (FindNextFileW(search.get(), &found));
}

}  // namespace

std::string BinFolder() { return TestBinFolder(); }

ChildResult RunChild(const std::string& exe, const std::vector<std::string>& args, const std::string& cwd,
                     const std::function<void(HANDLE)>& while_running) {
  // The leading :: picks the function of child_process.h; without it the call would find this one
  // again and never end.
  return ::RunChild(BinFolder() + exe, args, cwd, while_running);
}

HeldFile::HeldFile(const std::string& path, const char* access, const char* share, unsigned hold_ms) {
  // All four pipe ends start out inheritable. The child must not keep input_, the writing end of
  // its own standard input, or it would never see that input end and Release would wait forever.
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  KernelHandle child_in, child_out, output;
  if (!CreatePipe(child_in.Put(), input_.Put(), &inherit, 0) || !CreatePipe(output.Put(), child_out.Put(), &inherit, 0)) {
    state_ = "no pipe";
    return;
  }
  // Only the child's ends are inherited.
  SetHandleInformation(input_.get(), HANDLE_FLAG_INHERIT, 0);
  SetHandleInformation(output.get(), HANDLE_FLAG_INHERIT, 0);
  std::string exe = BinFolder() + "hold_file.exe";
  std::vector<std::string> args = {path, access, share};
  if (hold_ms) args.push_back(std::to_string(hold_ms));
  std::string command = CommandLineOf(exe, args);
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = child_in.get();
  startup.hStdOutput = child_out.get();
  startup.hStdError = child_out.get();
  PROCESS_INFORMATION process{};
  if (CreateProcessA(exe.c_str(), command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process)) {
    process_.Reset(process.hProcess);
    KernelHandle thread(process.hThread);  // unused: closed at once
  } else {
    state_ = "cannot start hold_file.exe: error " + std::to_string(GetLastError());
  }
  // Closing the child's ends here lets the read below see the end of the pipe when the child ends.
  child_in.Reset();
  child_out.Reset();
  // The other process says whether it holds the file; until then it has not opened it.
  char c;
  // Reading byte by byte up to the newline turns "failed 32\n" into the state "failed 32". Without
  // a process the loop is skipped and the start error stays in state_.
  DWORD got = 0;
  while (process_ && ReadFile(output.get(), &c, 1, &got, nullptr) && got == 1 && c != '\n') state_ += c;
}

void HeldFile::Release() {
  // The input must close before the wait, since a child without hold_ms ends only then. A second
  // call, as from the destructor, finds no process and does not wait.
  input_.Reset();
  if (process_) WaitForSingleObject(process_.get(), INFINITE);
  process_.Reset();
}

std::vector<std::string> Listing(const std::string& folder) {
  std::vector<std::string> rows;
  Walk(folder, "", [&](const std::string& path, bool is_folder) {
    if (is_folder) return rows.push_back(path + "\\");
    std::string content = ReadLong(folder + path);
    // 64 bytes are still shown whole, 65 become "<65 bytes>"; beyond the limit two contents
    // compare by size alone.
    if (content.size() > 64) content = "<" + std::to_string(content.size()) + " bytes>";
    rows.push_back(path + "=" + content);
  });
  // The order of a directory search depends on the file system; sorting lets tests compare
  // listings with ==.
  std::sort(rows.begin(), rows.end());
  return rows;
}

void MakeLongFolders(const std::string& path) {
  // Starting at 3 skips the root's backslash: "C:\a\b\" makes "C:\a", then "C:\a\b". The call
  // fails for a folder that exists, and the loop simply goes on.
  for (size_t at = path.find('\\', 3); at != std::string::npos; at = path.find('\\', at + 1))
    CreateDirectoryW(LongPath(path.substr(0, at)).c_str(), nullptr);
}

// The folder must exist already, as CreateFileW makes none; MakeLongFolders can make it first.
void WriteLongFile(const std::string& path, const std::string& bytes) {
  FileHandle file(CreateFileW(LongPath(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
  DWORD written = 0;
  WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
}

void RemoveLongTree(const std::string& folder) {
  // Collected before anything is deleted, so the tree does not change while Walk is still
  // searching it.
  std::vector<std::pair<std::string, bool>> entries;
  Walk(folder, "", [&](const std::string& path, bool is_folder) { entries.emplace_back(path, is_folder); });
  // The innermost entries first, so that each folder is empty when its turn comes.
  for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
    std::wstring path = LongPath(folder + it->first);
    // A read-only attribute would make the removal fail, so it is cleared first.
    SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    if (it->second) RemoveDirectoryW(path.c_str());
    else DeleteFileW(path.c_str());
  }
}

std::string Written(const std::vector<std::string>& before, const std::vector<std::string>& after) {
  // Folder entries have no "=", so find gives npos and the whole entry is the path.
  auto path_of = [](const std::string& entry) { return entry.substr(0, entry.find('=')); };
  auto has_path = [&](const std::vector<std::string>& entries, const std::string& path) {
    return std::any_of(entries.begin(), entries.end(), [&](const std::string& e) { return path_of(e) == path; });
  };
  std::string wrote, changed, lost;
  for (const std::string& entry : after) {
    if (std::find(before.begin(), before.end(), entry) != before.end()) continue;
    // With "held.htm=old" before and "a.htm=A", "held.htm=H" after, the result is "wrote a.htm;
    // changed held.htm".
    std::string& list = has_path(before, path_of(entry)) ? changed : wrote;
    list += (list.empty() ? "" : ", ") + path_of(entry);
  }
  for (const std::string& entry : before)
    if (!has_path(after, path_of(entry))) lost += (lost.empty() ? "" : ", ") + path_of(entry);
  std::string text;
  if (!wrote.empty()) text += "wrote " + wrote;
  if (!changed.empty()) text += (text.empty() ? "" : "; ") + std::string("changed ") + changed;
  if (!lost.empty()) text += (text.empty() ? "" : "; ") + std::string("lost ") + lost;
  return text.empty() ? "nothing written" : text;
}

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  // Moving on by to.size() passes over the inserted text, so a replacement that contains from is
  // not replaced again. An empty from would match everywhere without end, hence the check.
  for (size_t at = 0; !from.empty() && (at = text.find(from, at)) != std::string::npos; at += to.size())
    text.replace(at, from.size(), to);
  return text;
}

std::string MissingDrive() {
  DWORD drives = GetLogicalDrives();
  // Bit 0 of the mask stands for A, so Y is bit 24. The search runs down from Y to D and leaves
  // out A, B, C and Z.
  for (char letter = 'Y'; letter >= 'D'; --letter)
    if (!(drives & (1u << (letter - 'A')))) return std::string(1, letter) + ":";
  return "";
}

}  // namespace faults
