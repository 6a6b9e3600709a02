#pragma once
#include <stdexcept>
#include <string>

/// The program's one error kind: a message for the user. Raised where a run, a read or a write cannot go
/// on, and caught in exactly one place per boundary (the window's event dispatch, the console's main).
class Error : public std::runtime_error {
 public:
  explicit Error(const std::string& message) : std::runtime_error(message) {}
};

/// The text the error box shows for a message: a full stop is added when the last character's code is
/// above that of the full stop (46), so messages ending in ". '),-" or a blank are shown as they are.
inline std::string ErrorBoxText(const std::string& message) {
  if (!message.empty() && static_cast<unsigned char>(message.back()) > 46) return message + ".";
  return message;
}
