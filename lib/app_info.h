#pragma once
#include <string>
#include <string_view>

/// Version strings of a program file, read from its version resource by the wide calls. FileName and the
/// fields are UTF-8.
class TAppInfo {
 public:
  TAppInfo();  // Language "0409", every other field empty

  /// Fills the ten version fields from the string table Language + "04E4" of FileName's version resource.
  /// Without a resource the fields keep their values; a key missing from the table gives the empty text.
  void ReadVersionInfo();

  std::string Language;
  std::string FileName;
  std::string CompanyName;
  std::string FileDescription;
  std::string FileVersion;
  std::string InternalName;
  std::string LegalCopyright;
  std::string LegalTradeMarks;
  std::string OriginalFilename;
  std::string ProductName;
  std::string ProductVersion;
  std::string Comments;
};

// Start-up facts of the running program, written once by ULibStart and cleared by ULibStop; UTF-8, read
// by the wide calls, whatever folder the program lies in.
extern std::string ExeFileName;  // full path of the program file
extern std::string ExeFolder;    // its folder, absolute, ending in a backslash, without a "\\?\" prefix
extern std::string ExeBaseName;  // its file name with the extension cut off by BaseNameOf
extern TAppInfo* AppInfo;        // its version strings; owned here

/// Computes the start-up facts; runs once, before the main window is created.
void ULibStart();
/// Frees AppInfo and clears the texts; runs once, after the main window is destroyed.
void ULibStop();

/// Holds the start-up facts for its lifetime, so that main states their order in the open.
class ULibScope {
 public:
  ULibScope() { ULibStart(); }
  ~ULibScope() { ULibStop(); }
  ULibScope(const ULibScope&) = delete;
  ULibScope& operator=(const ULibScope&) = delete;
};

/// The file-name part of a program path (UTF-8; after its last backslash or colon) with twelve characters
/// cut from the first full stop on, or everything from it when fewer remain: tool.exe gives tool,
/// my.tool.exe gives my, a.b.c.d.e.f.exe gives axe. A character beyond ASCII counts as one, however many
/// bytes it takes.
std::string BaseNameOf(std::string_view file_name);
