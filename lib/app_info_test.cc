/*
 * Checks the version-string reader and the start-up facts against real files. Some tests call the
 * code in this process, on the test program itself or on probe programs in its folder. The
 * StartUpFacts tests copy a probe to another name or folder, run it, and parse the lines it
 * prints, because a program's own path can only be varied by running it from there. Both routes
 * end in maps from field name to text, so one comparison covers a whole version table and a
 * failure shows every differing field.
 */
#include "app_info.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "../tests/support/scoped_temp_dir.h"
#include "lumarix_version.h"
#include "program_path.h"
#include "text.h"

namespace {

using Facts = std::map<std::string, std::string>;

// The folder of this test executable, where the probes are built beside it.
std::string BinFolder() { return FolderPart(ProgramFileName()); }

// Runs a program (its path UTF-8, any character) and returns the "Name=value" lines it prints.
Facts RunProbe(const std::string& program, const ScopedTempDir& temp) {
  // Each run with the same temp folder reuses this file; CREATE_ALWAYS empties it first, so no
  // lines of an earlier probe remain.
  std::string out_path = temp / "probe_output.txt";
  // The TRUE makes the handle inheritable. The child gets it only because CreateProcessW is also
  // told to inherit handles; with either one missing its output would not reach the file.
  SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
  HANDLE out = CreateFileA(out_path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS, 0, nullptr);
  EXPECT_NE(out, INVALID_HANDLE_VALUE);
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdOutput = out;
  startup.hStdError = out;
  PROCESS_INFORMATION process = {};
  // CreateProcessW may write into the command line, so it needs a buffer that can be changed, not
  // a literal. The program to run is named by the first argument; this text is only what the child
  // sees as its command line.
  std::wstring command_line = L"probe";
  BOOL started = CreateProcessW(WideOf(program).c_str(), command_line.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                nullptr, &startup, &process);
  // Taken before CloseHandle, which could replace the error code that the message below reports.
  DWORD error = GetLastError();
  CloseHandle(out);
  EXPECT_TRUE(started) << "CreateProcessW failed with " << error;
  if (!started) return {};
  WaitForSingleObject(process.hProcess, INFINITE);
  // Starts as a failure, so the check below also fails if the exit code cannot be fetched.
  DWORD exit_code = 1;
  GetExitCodeProcess(process.hProcess, &exit_code);
  EXPECT_EQ(exit_code, 0u);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);

  Facts facts;
  std::string output = ReadFileBytes(out_path);
  size_t start = 0;
  while (start < output.size()) {
    size_t end = output.find('\n', start);
    // A last line without a line break runs to the end of the output; start then lands past the
    // end and the loop stops.
    if (end == std::string::npos) end = output.size();
    std::string line = output.substr(start, end - start);
    size_t equals = line.find('=');
    // Split at the first equals sign, so a value may hold further ones. A line without any is
    // skipped, and an empty value is still stored, which keeps it apart from a field that was not
    // printed.
    if (equals != std::string::npos) facts[line.substr(0, equals)] = line.substr(equals + 1);
    start = end + 1;
  }
  return facts;
}

// The fields of a TAppInfo by key name, to compare whole tables at once.
Facts VersionFields(const TAppInfo& info) {
  // Language and FileName are left out: they are what a read starts from, not what it fills.
  return {{"CompanyName", info.CompanyName},         {"FileDescription", info.FileDescription},
          {"FileVersion", info.FileVersion},         {"InternalName", info.InternalName},
          {"LegalCopyright", info.LegalCopyright},   {"LegalTradeMarks", info.LegalTradeMarks},
          {"OriginalFilename", info.OriginalFilename}, {"ProductName", info.ProductName},
          {"ProductVersion", info.ProductVersion},   {"Comments", info.Comments}};
}

Facts VersionFieldsOf(const Facts& probe_output) {
  Facts fields;
  // The blank TAppInfo serves only for its ten key names. Start-up facts in the probe's output are
  // thereby dropped, and a missing line gets a text that cannot pass for an empty field.
  for (const auto& [name, unused] : VersionFields(TAppInfo())) {
    auto found = probe_output.find(name);
    fields[name] = found == probe_output.end() ? "<not printed>" : found->second;
  }
  return fields;
}

// Puts a marker in all ten fields before a read, so a test can tell a field that was overwritten
// with empty text from one that was left alone.
void FillVersionFields(TAppInfo& info, const std::string& text) {
  for (std::string* field : {&info.CompanyName, &info.FileDescription, &info.FileVersion, &info.InternalName,
                             &info.LegalCopyright, &info.LegalTradeMarks, &info.OriginalFilename,
                             &info.ProductName, &info.ProductVersion, &info.Comments}) {
    *field = text;
  }
}

// The ten version strings the program's own resource carries.
const Facts kProgramVersion = {
    {"CompanyName", "Quendalith"},   {"FileDescription", "Lumarix"},
    {"FileVersion", LUMARIX_VERSION_TEXT}, {"InternalName", ""},
    {"LegalCopyright", ""},          {"LegalTradeMarks", ""},
    {"OriginalFilename", ""},        {"ProductName", "Lumarix"},
    {"ProductVersion", LUMARIX_VERSION_TEXT}, {"Comments", "https://www.example.com/lumarix"},
};

TEST(TAppInfo, ReadsTheSwedishTableOfTheProgramResource) {
  TAppInfo info;
  info.Language = "041D";
  info.FileName = ProgramFileName();
  info.ReadVersionInfo();
  EXPECT_EQ(VersionFields(info), kProgramVersion);
}

// The text versions must equal the fixed numbers, which the shell shows in the file's properties.
TEST(TAppInfo, TextVersionsEqualTheFixedVersion) {
  std::string file = ProgramFileName();
  DWORD unused = 0;
  DWORD size = GetFileVersionInfoSizeA(file.c_str(), &unused);
  ASSERT_GT(size, 0u);
  std::string block(size, '\0');
  ASSERT_TRUE(GetFileVersionInfoA(file.c_str(), 0, size, block.data()));
  // Will point into block, as translation does below, so block must stay alive and unchanged while
  // they are used.
  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT length = 0;
  ASSERT_TRUE(VerQueryValueA(block.data(), "\\", reinterpret_cast<void**>(&fixed), &length));
  // Each DWORD holds two parts of the version, the high word first: 0x00010002 and 0x00030004 give
  // 1.2.3.4.
  auto text = [](DWORD ms, DWORD ls) {
    return std::to_string(HIWORD(ms)) + "." + std::to_string(LOWORD(ms)) + "." + std::to_string(HIWORD(ls)) + "." +
           std::to_string(LOWORD(ls));
  };
  EXPECT_EQ(text(fixed->dwFileVersionMS, fixed->dwFileVersionLS), LUMARIX_VERSION_TEXT);
  EXPECT_EQ(text(fixed->dwProductVersionMS, fixed->dwProductVersionLS), LUMARIX_VERSION_TEXT);

  // One translation: Swedish with code page 1252.
  WORD* translation = nullptr;
  ASSERT_TRUE(VerQueryValueA(block.data(), "\\VarFileInfo\\Translation", reinterpret_cast<void**>(&translation),
                             &length));
  // The length is in bytes: four are two WORDs, one language and one code page, so a second
  // translation would fail here. 1252 is 04E4 in hexadecimal, the ending ReadVersionInfo gives
  // every table name.
  ASSERT_EQ(length, 4u);
  EXPECT_EQ(translation[0], 0x041D);
  EXPECT_EQ(translation[1], 1252);
}

// A new TAppInfo names the English table, which the program's resource does not have.
TEST(TAppInfo, NewInfoReadsOnlyTheTableOfItsLanguage) {
  TAppInfo info;
  EXPECT_EQ(info.Language, "0409");
  EXPECT_EQ(info.FileName, "");
  for (const auto& [name, value] : VersionFields(info)) EXPECT_EQ(value, "") << name;
  info.FileName = ProgramFileName();
  // The file does have a resource, so the read goes on to look up each key, and each failed lookup
  // must replace the marker with empty text.
  FillVersionFields(info, "stale");
  info.ReadVersionInfo();
  for (const auto& [name, value] : VersionFields(info)) EXPECT_EQ(value, "") << name;
}

// The texts come in UTF-8, whatever the code page holds: "Svensk produkt åäö Łódź".
const std::string kSwedishProduct = "Svensk produkt \xC3\xA5\xC3\xA4\xC3\xB6 \xC5\x81\xC3\xB3" "d\xC5\xBA";

TEST(TAppInfo, KeysMissingFromThePresentTableGiveEmptyText) {
  TAppInfo info;
  info.FileName = BinFolder() + "app_info_probe_partial.exe";
  info.Language = "041D";
  FillVersionFields(info, "stale");
  info.ReadVersionInfo();
  const Facts swedish = {
      {"CompanyName", ""},       {"FileDescription", "Svensk beskrivning"}, {"FileVersion", "9.8.7.6"},
      {"InternalName", ""},      {"LegalCopyright", ""},    {"LegalTradeMarks", ""},
      {"OriginalFilename", ""},  {"ProductName", kSwedishProduct},          {"ProductVersion", ""},
      {"Comments", ""},
  };
  EXPECT_EQ(VersionFields(info), swedish);

  // The same file read in English: every key, LegalTrademarks found under the spelling LegalTradeMarks.
  info.Language = "0409";
  // Reads into the same object without clearing it. CompanyName and InternalName were empty after
  // the Swedish read, so their texts can only come from this one.
  info.ReadVersionInfo();
  EXPECT_EQ(info.CompanyName, "English company");
  EXPECT_EQ(info.InternalName, "English internal");
  EXPECT_EQ(info.LegalTradeMarks, "English trademarks");
  EXPECT_EQ(info.Comments, "English comments");
}

TEST(TAppInfo, FilesWithoutAResourceLeaveTheFieldsAsTheyWere) {
  ScopedTempDir temp;
  ASSERT_TRUE(WriteFileBytes(temp / "notes.txt", "no resource here"));
  // Four ways to have no resource: a program built without one, a file that is no program, a
  // missing file and an empty name. Each must make ReadVersionInfo return before it touches a
  // field.
  const std::string files[] = {BinFolder() + "app_info_probe_bare.exe", temp / "notes.txt", temp / "missing.exe",
                               ""};
  for (const std::string& file : files) {
    SCOPED_TRACE(file);
    TAppInfo info;
    info.Language = "041D";
    info.FileName = file;
    FillVersionFields(info, "kept");
    info.ReadVersionInfo();
    for (const auto& [name, value] : VersionFields(info)) EXPECT_EQ(value, "kept") << name;
  }
}

TEST(ProgramFolderOf, MakesTheFolderPartAbsoluteWithoutTheLongPathPrefix) {
  struct Case { const char* path; const char* want; } cases[] = {
      {"C:\\Programs\\Lumarix\\lumarix.exe", "C:\\Programs\\Lumarix\\"},
      {"C:\\tool.exe", "C:\\"},  // a drive's root keeps its backslash
      {"\\\\?\\C:\\Programs\\Lumarix\\lumarix.exe", "C:\\Programs\\Lumarix\\"},
      {"\\\\?\\C:\\tool.exe", "C:\\"},
      {"C:\\Programs\\old\\..\\.\\Lumarix\\lumarix.exe", "C:\\Programs\\Lumarix\\"},  // normalised
      {"\\\\server\\share\\Lumarix\\lumarix.exe", "\\\\server\\share\\Lumarix\\"},
      {"\\\\?\\UNC\\server\\share\\Lumarix\\lumarix.exe", "\\\\server\\share\\Lumarix\\"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(ProgramFolderOf(c.path), c.want);
  }
}

TEST(ProgramFolderOf, TakesFoldersLongerThanMaxPathWhole) {
  // Each added name is 41 characters with its backslash, so eight of them take the folder from 3
  // to 331 characters, well past the 260 of MAX_PATH.
  std::string folder = "C:\\";
  while (folder.size() <= 300) folder += "a_folder_name_of_forty_characters_long_x\\";
  EXPECT_EQ(ProgramFolderOf(folder + "tool.exe"), folder);
  EXPECT_EQ(ProgramFolderOf("\\\\?\\" + folder + "tool.exe"), folder);
}

TEST(ULibScope, HoldsTheStartUpFactsForItsLifetime) {
  char own[MAX_PATH];
  DWORD n = GetModuleFileNameA(nullptr, own, MAX_PATH);
  // A path that does not fit is cut and MAX_PATH returned, so a smaller result proves that own
  // holds the whole path.
  ASSERT_TRUE(n > 0 && n < MAX_PATH);
  {
    ULibScope ulib;
    EXPECT_EQ(ExeFileName, std::string(own, n));
    EXPECT_EQ(ExeFolder, FolderPart(ExeFileName));
    EXPECT_EQ(ExeBaseName, "app_info_test");
    ASSERT_NE(AppInfo, nullptr);
    EXPECT_EQ(AppInfo->Language, "041D");
    EXPECT_EQ(AppInfo->FileName, ExeFileName);
    EXPECT_EQ(VersionFields(*AppInfo), kProgramVersion);
  }
  EXPECT_EQ(ExeFileName, "");
  EXPECT_EQ(ExeFolder, "");
  EXPECT_EQ(ExeBaseName, "");
  EXPECT_EQ(AppInfo, nullptr);
}

// Takes a copy because operator[] is not const and adds a missing key. FileName is compared with
// ExeFileName, which the callers check against the path they ran.
void ExpectProgramVersion(Facts facts) {
  EXPECT_EQ(VersionFieldsOf(facts), kProgramVersion);
  EXPECT_EQ(facts["Language"], "041D");
  EXPECT_EQ(facts["FileName"], facts["ExeFileName"]);
}

TEST(StartUpFacts, CopiesUnderOtherNamesReportTheirOwnBaseName) {
  ScopedTempDir temp;
  // In a.b.c.d.e.f.exe the twelve characters from the first full stop are ".b.c.d.e.f.e", which
  // leaves axe; one more letter pair moves the cut to just before ".exe". The name without an
  // extension can run because CreateProcessW takes the program's path as given.
  struct Case { const char* name; const char* base; } cases[] = {
      {"tool.exe", "tool"}, {"my.tool.exe", "my"}, {"a.b.c.d.e.f.exe", "axe"}, {"a.b.c.d.e.f.g.exe", "a.exe"},
      {"lumarix", "lumarix"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string copy = temp / c.name;
    ASSERT_TRUE(CopyFileA((BinFolder() + "app_info_probe.exe").c_str(), copy.c_str(), FALSE));
    Facts facts = RunProbe(copy, temp);
    EXPECT_EQ(facts["ExeFileName"], copy);
    EXPECT_EQ(facts["ExeFolder"], temp.path());
    EXPECT_EQ(facts["ExeBaseName"], c.base);
    ExpectProgramVersion(facts);
  }
}

// A program in a folder whose name the code page lacks knows its whole path, folder and base name, all
// UTF-8, and reads its version strings from its own file there.
TEST(StartUpFacts, AFolderTheCodePageLacksComesWhole) {
  ScopedTempDir temp;
  const std::string programs = "\xD0\x9F\xD1\x80\xD0\xBE\xD0\xB3\xD1\x80\xD0\xB0\xD0\xBC\xD0\xBC\xD1\x8B";  // Программы
  // The literal is broken before the d, which is a hexadecimal digit and would otherwise be read
  // as part of the escape \xB3.
  const std::string lodz = "\xC5\x81\xC3\xB3" "d\xC5\xBA";  // Łódź
  struct Case { std::string folder, name, base; } cases[] = {
      {programs + "\\Lumarix\\", "lumarix.exe", "lumarix"},
      {lodz + "\\", lodz + ".tool.exe", lodz},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.folder + c.name);
    // CreateDirectoryW makes one level at a time, so the path is cut at each backslash in turn:
    // first the outer folder, then Lumarix inside it. A failure here shows up in the copy below.
    for (size_t at = c.folder.find('\\'); at != std::string::npos; at = c.folder.find('\\', at + 1))
      CreateDirectoryW(WideOf(temp / c.folder.substr(0, at)).c_str(), nullptr);
    const std::string copy = temp / (c.folder + c.name);
    ASSERT_TRUE(CopyFileW(WideOf(BinFolder() + "app_info_probe.exe").c_str(), WideOf(copy).c_str(), FALSE));
    Facts facts = RunProbe(copy, temp);
    EXPECT_EQ(facts["ExeFileName"], copy);
    EXPECT_EQ(facts["ExeFolder"], temp / c.folder);
    EXPECT_EQ(facts["ExeBaseName"], c.base);
    ExpectProgramVersion(facts);
  }
}

TEST(StartUpFacts, ProgramInADrivesRootHasTheRootAsFolder) {
  ScopedTempDir temp;
  // The process id keeps test programs running at the same time from using the same file in the
  // shared root.
  std::string copy = "C:\\lmx_probe_" + std::to_string(GetCurrentProcessId()) + ".exe";
  if (!CopyFileA((BinFolder() + "app_info_probe.exe").c_str(), copy.c_str(), FALSE)) {
    // Writing to the root often needs rights the test lacks, so a refused copy skips the test
    // instead of failing it.
    GTEST_SKIP() << "cannot write to C:\\ (" << GetLastError() << ")";
  }
  Facts facts = RunProbe(copy, temp);
  // RunProbe has waited for the program to end, so its file is no longer in use and can be
  // deleted.
  DeleteFileA(copy.c_str());
  EXPECT_EQ(facts["ExeFileName"], copy);
  EXPECT_EQ(facts["ExeFolder"], "C:\\");
  EXPECT_EQ(facts["ExeBaseName"], "lmx_probe_" + std::to_string(GetCurrentProcessId()));
}

}  // namespace
