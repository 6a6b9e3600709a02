#include "tree_line.h"

#include <string_view>

#include "../../lib/text.h"
#include "../fs/file_operation.h"
#include "../fs/tree_walk.h"

namespace {

constexpr uint32_t kHiddenOrSystem = attribute::kHidden | attribute::kSystem;

class TreeLineWalk : public TreeVisitor {
 public:
  // target_key: the PathKey of the line's own target folder below the base, or empty when it lies elsewhere.
  TreeLineWalk(const TreeSource& tree, const ExcludeList& exclude, std::string target_key, TreeLineSink& sink)
      : tree_(tree), exclude_(exclude), target_key_(std::move(target_key)), sink_(sink) {}

  void File(const std::string& relative, const FileInfo& info) override {
    const std::string_view name = std::string_view(relative).substr(Utf8FolderPart(relative).size());
    if (!NameMatches(name, tree_.name) || !InMatchingFolder(relative.substr(0, relative.size() - name.size())))
      return;
    if (info.attributes & kHiddenOrSystem) sink_.PassedOver(relative);
    else if (exclude_.Match(relative, false) != ExcludeList::kNone) sink_.LeftOut(relative, false);
    else sink_.Matched(relative, info);
  }

  bool Enter(const std::string& relative, const FileInfo& info) override {
    if (info.attributes & kHiddenOrSystem) return false;
    if (info.attributes & attribute::kReparsePoint) {
      sink_.LinkNotEntered(relative);
      return false;
    }
    if (exclude_.Match(std::string_view(relative).substr(0, relative.size() - 1), true) != ExcludeList::kNone) {
      sink_.LeftOut(relative, true);
      return false;
    }
    // The line's own target folder was announced before the walk (WalkTreeLine).
    if (!target_key_.empty() && PathKey(relative) == target_key_) return false;
    return true;
  }

  void Unlisted(const std::string& relative, uint32_t error) override {
    // A base that is not there matches nothing; the line says so.
    if (relative.empty() && (error == fs_error::kFileNotFound || error == fs_error::kPathNotFound)) return;
    sink_.Unlisted(relative, error);
  }

 private:
  // True when the folder (a relative path ending in a backslash, or empty) ends in folders that match the
  // components between "**" and the name; the answer for the last folder asked is kept, as a folder's files
  // come one after another.
  bool InMatchingFolder(const std::string& folder) {
    if (tree_.between.empty()) return true;
    if (folder == last_folder_) return last_answer_;
    last_folder_ = folder;
    std::vector<std::string_view> parts;
    for (size_t start = 0; start < folder.size();) {
      const size_t end = folder.find('\\', start);
      parts.push_back(std::string_view(folder).substr(start, end - start));
      start = end + 1;
    }
    last_answer_ = parts.size() >= tree_.between.size();
    const size_t offset = last_answer_ ? parts.size() - tree_.between.size() : 0;
    for (size_t k = 0; k < tree_.between.size() && last_answer_; ++k)
      last_answer_ = NameMatches(parts[offset + k], tree_.between[k]);
    return last_answer_;
  }

  const TreeSource& tree_;
  const ExcludeList& exclude_;
  const std::string target_key_;
  TreeLineSink& sink_;
  std::string last_folder_ = "?";  // no folder is named so
  bool last_answer_ = false;
};

}  // namespace

namespace {

// The part of target (ending in a backslash) that lies below base, both absolute, when target lies inside
// base, as target spells it, with its PathKey in key; else empty.
std::string PartInside(const std::string& base, const std::string& target, std::string& key) {
  const std::string base_key = PathKey(base), target_key = PathKey(target);
  const size_t inside = base_key.empty() || base_key.back() == '\\' ? base_key.size() : base_key.size() + 1;
  if (base_key.empty() || target_key.size() <= inside || target_key.compare(0, base_key.size(), base_key) != 0 ||
      (base_key.back() != '\\' && target_key[base_key.size()] != '\\'))
    return {};
  // Compared by its key: the spelling may hold runs of separators, "." or ".." that the key has not.
  key = target_key.substr(inside);
  // The target's own spelling, past as many parts as the base has.
  size_t parts = 0;
  for (char c : base_key) parts += c == '\\';
  if (base_key.back() != '\\') ++parts;
  size_t at = 0;
  for (size_t i = 0; i < parts && at != std::string::npos; ++i) {
    at = target.find('\\', at);
    if (at != std::string::npos) ++at;
  }
  if (at == std::string::npos || at >= target.size()) return {};
  std::string relative = target.substr(at);
  if (relative.back() != '\\') relative += '\\';
  return relative;
}

}  // namespace

void WalkTreeLine(FileSystem& files, const std::string& base, const TreeSource& tree, const ExcludeList& exclude,
                  const std::string& target_full, TreeLineSink& sink) {
  // A target folder inside the tree is never entered, whether it stands there yet or is made by this very
  // line on the way, and whatever name leads to it (a second drive letter, a link): said once, before the
  // walk, so that what is said does not hang on the order in which the system lists the folders.
  std::string key;
  std::string relative = PartInside(files.FullPath(base), target_full, key);
  if (key.empty()) relative = PartInside(files.FinalPath(base), files.FinalPath(target_full), key);
  if (!key.empty() && !relative.empty()) {
    // Nothing to say when exclude leaves the folder, or one it lies in, out anyway.
    bool left_out = false;
    for (size_t end = relative.find('\\'); end != std::string::npos && !left_out; end = relative.find('\\', end + 1))
      left_out = exclude.Match(std::string_view(relative).substr(0, end), true) != ExcludeList::kNone;
    if (!left_out) sink.TargetNotEntered(relative);
  }
  TreeLineWalk walk(tree, exclude, key, sink);
  WalkTree(files, base, walk);
}
