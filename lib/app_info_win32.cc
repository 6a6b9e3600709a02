#include <windows.h>

#include <string>
#include <vector>

#include "app_info.h"
#include "program_path.h"
#include "wide.h"

std::string ExeFileName;
std::string ExeFolder;
std::string ExeBaseName;
TAppInfo* AppInfo = nullptr;

TAppInfo::TAppInfo() : Language("0409") {}

void TAppInfo::ReadVersionInfo() {
  // Read wide: the file may lie in a folder whose name the code page lacks, and the texts come whole.
  const std::wstring file = Utf8ToWide(FileName);
  DWORD unused = 0;
  DWORD size = GetFileVersionInfoSizeW(file.c_str(), &unused);
  if (size == 0) return;  // no version resource, or no readable file: the fields stay as they are
  std::vector<char> block(size, '\0');
  // Not tested: a block that stays zero-filled gives the empty text for every key.
  GetFileVersionInfoW(file.c_str(), 0, size, block.data());

  struct Key { const char* name; std::string TAppInfo::*field; };
  static const Key keys[] = {
      {"CompanyName", &TAppInfo::CompanyName},       {"FileDescription", &TAppInfo::FileDescription},
      {"FileVersion", &TAppInfo::FileVersion},       {"InternalName", &TAppInfo::InternalName},
      {"LegalCopyright", &TAppInfo::LegalCopyright}, {"LegalTradeMarks", &TAppInfo::LegalTradeMarks},
      {"OriginalFilename", &TAppInfo::OriginalFilename}, {"ProductName", &TAppInfo::ProductName},
      {"ProductVersion", &TAppInfo::ProductVersion}, {"Comments", &TAppInfo::Comments},
  };
  // The code page is always 1252 (04E4); only the language comes from Language.
  const std::string table = "StringFileInfo\\" + Language + "04E4\\";
  for (const Key& key : keys) {
    // A fresh address for each key, so a key missing from the table gives the empty text rather than
    // the text found for the key before it.
    void* text = nullptr;
    UINT length = 0;
    std::string value;
    if (VerQueryValueW(block.data(), Utf8ToWide(table + key.name).c_str(), &text, &length) && text != nullptr) {
      value = WideToUtf8(static_cast<const wchar_t*>(text));
    }
    this->*key.field = value;
  }
}

void ULibStart() {
  ExeFileName = ProgramFileName();
  ExeFolder = ProgramFolderOf(ExeFileName);
  delete AppInfo;
  AppInfo = new TAppInfo;
  AppInfo->Language = "041D";
  AppInfo->FileName = ExeFileName;
  AppInfo->ReadVersionInfo();
  ExeBaseName = BaseNameOf(ExeFileName);
}

void ULibStop() {
  delete AppInfo;
  AppInfo = nullptr;
  ExeFileName.clear();
  ExeFolder.clear();
  ExeBaseName.clear();
}
