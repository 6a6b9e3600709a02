// The base-name rule of the start-up facts, kept free of Windows so it is tested on the host as well.
#include <string>
#include <string_view>

#include "app_info.h"
#include "text.h"

std::string BaseNameOf(std::string_view file_name) {
  std::string name(file_name.substr(Utf8FolderPart(file_name).size()));
  // Twelve characters go from the first full stop on, not the extension after the last one: the
  // settings key and the file-type command are named by this rule, so it must not change.
  size_t stop = name.find('.');
  if (stop == std::string::npos) return name;
  // The end of the twelfth character: a byte that continues a UTF-8 character belongs to the one before.
  size_t end = stop;
  for (int characters = 0; characters < 12 && end < name.size(); ++characters) {
    ++end;
    while (end < name.size() && (static_cast<unsigned char>(name[end]) & 0xC0) == 0x80) ++end;
  }
  name.erase(stop, end - stop);
  return name;
}
