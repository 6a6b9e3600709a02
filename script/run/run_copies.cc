// The copies of a run: single files, patterns and trees, and the targets they refuse.
#include "../../lib/ansi.h"
#include "../../lib/text.h"
#include "../../lib/utf8.h"
#include "../format/tree_line.h"
#include "../fs/name_rules.h"
#include "run_of_script.h"

void RunOfScript::RunCopyLine(std::string_view line) {
  Announce(true);
  ResolveFolders();
  // The fields go to the file system, and to the status line, in UTF-8 with slashes turned (ParseCopyLine);
  // a field too long for any path only as what a message shows of it, never copied whole.
  const CopyLineView fields = SplitCopyLine(line);
  const bool pattern = FindEitherByte(fields.source, '*', '?') != std::string_view::npos;
  const RunField source = RunFieldOf(fields.source, encoding_);
  const RunField dest = fields.dest_field.empty() ? source : RunFieldOf(fields.dest_field, encoding_);
  if (encoding_ == ScriptEncoding::kUtf8 && !(FoldersAreUtf8() && source.utf8 && dest.utf8)) {
    // Bytes that are not UTF-8 name no file that could be told: the line fails, shown as near as can be.
    events_.WorkBegins(line_number_,
                       IsTreeSource(source.text) ? LineRecord::Kind::kTree
                       : pattern       ? LineRecord::Kind::kPattern
                                       : LineRecord::Kind::kCopy,
                       ForReport(line_text_));
    bool too_long = false;
    events_.CopyFailed(ValidUtf8(source.Shown()), ValidUtf8(JoinPath(source_folder_, source, too_long)),
                        ValidUtf8(JoinPath(dest_folder_, dest, too_long)), kNotUtf8);
    return;
  }
  if (!pattern) {
    CopySingleFile(source, dest);
    return;
  }
  // A tree's files go below the target field's folder, each at its own path.
  if (IsTreeSource(source.text)) {
    CopyTree(source, fields.dest_field.empty() ? RunField() : dest);
    return;
  }
  // Of a pattern's destination only the folder part counts.
  const std::string_view dest_bytes = fields.dest_field.empty() ? fields.source : fields.dest_field;
  CopyPattern(source, RunFieldOf(FolderPartOf(dest_bytes, encoding_), encoding_));
}

void RunOfScript::CopySingleFile(const RunField& source_field, const RunField& dest_field) {
  events_.WorkBegins(line_number_, LineRecord::Kind::kCopy, ForReport(line_text_));
  bool source_too_long = false, target_too_long = false;
  const std::string source = JoinPath(source_folder_, source_field, source_too_long);
  const std::string target = JoinPath(dest_folder_, dest_field, target_too_long);
  if (source_field.empty()) {
    events_.CopyFailed(dest_field.Shown(), source, target,
                        "the line names no source file (its text before the first blank is empty)");
    return;
  }
  if (source_too_long || target_too_long) {
    events_.CopyFailed(source_field.Shown(), source, target, files_.ErrorText(fs_error::kNameTooLong));
    return;
  }
  // Both fields fit in a path from here on, and are whole.
  const std::string& source_name = source_field.text;
  const std::string& dest_name = dest_field.text;
  // The source must be an existing file. A path that ends in a backslash names a folder, never a file,
  // though the system would drop the backslash and find the file.
  FileInfo info;
  uint32_t error = files_.Stat(source, info);
  if (error == fs_error::kNone && (info.IsFolder() || Utf8EndsWithBackslash(source))) {
    events_.CopyFailed(source_name, source, target,
                        info.IsFolder() ? "is a folder; a Copy line copies files" : "not found");
    return;
  }
  if (error != fs_error::kNone) {
    const bool missing = error == fs_error::kFileNotFound || error == fs_error::kPathNotFound;
    events_.CopyFailed(source_name, source, target, missing ? "not found" : files_.ErrorText(error));
    return;
  }
  // A single file: the destination field names the target file itself.
  ShowFile(dest_name, info.size);
  if (Refused(dest_name, source, target)) return;
  std::string folder = Utf8FolderPart(target);
  // Single-file lines in a row mostly go to one folder: the folder that the line before made or found is
  // not looked at again. Should the copy then fail (the folder gone in the meantime), the folder is made
  // as it would have been, and the copy tried once more.
  if (folder == single_file_folder_) {
    const uint32_t error = CopyOrSkip(source, target, info);
    if (error == fs_error::kNone) return;
    if (error == fs_error::kStopped) StopWhenAsked();
    // A file another program holds has been waited for already: its folder is there.
    if (fs_error::HeldByAnother(error)) {
      events_.CopyFailed(dest_name, source, target, files_.CopyErrorText(error, source, target));
      return;
    }
    single_file_folder_.clear();
  }
  if (MakeFolders(folder)) single_file_folder_ = std::move(folder);
  CopyFile(dest_name, source, target, info);
}

void RunOfScript::CopyPattern(const RunField& source_field, const RunField& target_folder_field) {
  events_.WorkBegins(line_number_, LineRecord::Kind::kPattern, ForReport(line_text_));
  bool too_long = false;
  const std::string pattern = JoinPath(source_folder_, source_field, too_long);
  if (too_long) {
    events_.Fail(source_field.Shown(), "cannot search " + pattern, files_.ErrorText(fs_error::kNameTooLong));
    return;
  }
  // Every match keeps its own name. A target folder longer than any path is not made, and no file is
  // copied into it.
  bool target_too_long = false;
  const std::string target_folder = JoinPath(dest_folder_, target_folder_field, target_too_long);
  std::string source = source_folder_.text + Utf8FolderPart(source_field.text);
  std::string target = target_folder;
  const size_t source_base = source.size();
  const size_t target_base = target.size();
  bool folder_made = false;
  size_t matched = 0, passed_over = 0, left_out = 0;
  std::unordered_map<std::string, std::string> names;  // the matches' names by PathKey
  files_.Search(pattern, [&](const std::string& name, const FileInfo& info) {
    if (info.attributes & kNotFiles) return;
    if (info.attributes & kHiddenOrSystem) {
      ++passed_over;
      events_.PassedOver(name);
      return;
    }
    if (exclude_.Match(name, false) != ExcludeList::kNone) {
      ++left_out;
      LeaveOut(source_folder_.text + Utf8FolderPart(source_field.text) + name);
      return;
    }
    ++matched;
    ShowFile(name, info.size);
    source.resize(source_base);
    source += name;
    target.resize(target_base);
    target += name;
    if (target_too_long) {
      // A target folder longer than any path is not made, and no file is copied into it.
      if (!folder_made)
        events_.Fail(target_folder, "cannot make folder " + target_folder, files_.ErrorText(fs_error::kNameTooLong));
      folder_made = true;
      events_.CopyFailed(name, source, target, files_.ErrorText(fs_error::kNameTooLong));
      return;
    }
    if (Refused(name, source, target) || SameTargetOtherCase(name, source, target, names)) return;
    // Making the folder once per line is enough: later matches find it made (or failing again).
    if (!folder_made) MakeFolders(target_folder);
    folder_made = true;
    CopyFile(name, source, target, info);
  });
  if (matched == 0) {
    events_.Warn(line_number_, source_field.text, "no file matches " + pattern,
                  left_out      ? "the files that match are left out by the Setup value exclude"
                  : passed_over ? "only hidden or system files match, and a pattern passes them over"
                                : "");
    NoteUnmatched(pattern);
  }
}

// A target that names no file the system would make as named (name_rules.h), or the source itself, fails
// the copy before anything is touched: true when it did.
bool RunOfScript::Refused(const std::string& name, const std::string& source, const std::string& target) {
  const NameFault fault = TargetNameFault(target);
  if (fault == NameFault::kTooLong) {
    // Named in messages by a shortened form, as a path too long to be built is.
    const std::string_view file = FileNamePart(target);
    events_.TargetRefused(name, source,
                        ShortenMiddle(std::string_view(target).substr(0, target.size() - file.size()), 120) +
                            ShortenMiddle(file, 120),
                        files_.ErrorText(fs_error::kNameTooLong));
    return true;
  }
  if (fault != NameFault::kNone) {
    events_.TargetRefused(name, source, target, NameFaultReason(fault));
    return true;
  }
  if (!files_.SameFile(source, target)) return false;
  events_.TargetRefused(name, source, target, kSameFileReason);
  return true;
}

bool RunOfScript::MakeFolders(const std::string& folder) {
  std::string failed;
  const uint32_t error =
      MakeFolderPath(files_, folder, &failed, [this](std::string_view made) { events_.FolderMade(made); });
  if (error == fs_error::kNone) return true;
  events_.Fail(failed, "cannot make folder " + failed, files_.ErrorText(error));
  return false;
}

void RunOfScript::CopyFile(const std::string& name, const std::string& source, const std::string& target,
                            const FileInfo& info) {
  const uint32_t error = CopyOrSkip(source, target, info);
  if (error == fs_error::kStopped) StopWhenAsked();
  if (error == fs_error::kNone) return;
  std::string reason = files_.CopyErrorText(error, source, target);
  // "Access denied" stands for more than one cause; the one the target shows is told after it.
  FileInfo existing;
  if (error == fs_error::kAccessDenied && files_.Stat(target, existing) == fs_error::kNone) {
    if (existing.IsFolder()) reason += ": a folder of that name is in the way";
    else if (existing.attributes & attribute::kReadOnly) reason += ": the file is read-only";
  }
  events_.CopyFailed(name, source, target, reason);
}

bool RunOfScript::UpToDate(const std::string& target, const FileInfo& source, bool* exists) {
  FileInfo info;
  const bool found = files_.Stat(target, info) == fs_error::kNone;
  if (exists) *exists = found;
  if (!found || info.IsFolder() || info.size != source.size) return false;
  const uint64_t apart = info.write_time > source.write_time ? info.write_time - source.write_time
                                                             : source.write_time - info.write_time;
  return apart <= kSameWriteTime;
}

uint32_t RunOfScript::CopyOrSkip(const std::string& source, const std::string& target, const FileInfo& info) {
  uint32_t error;
  if (!update_) {
    error = files_.Copy(source, target);
  } else if (!targets_new_) {
    // Targets have been there lately: looked at first, and copied only when not up to date.
    bool exists = false;
    if (UpToDate(target, info, &exists)) {
      events_.LeftUpToDate(source, target, info.size);
      return fs_error::kNone;
    }
    targets_new_ = !exists;
    error = files_.Copy(source, target);
  } else {
    // Targets have been missing lately: copied as new, and looked at only when one turns out to exist.
    error = files_.CopyNew(source, target);
    if (error == fs_error::kFileExists || error == fs_error::kAlreadyExists) {
      targets_new_ = false;
      if (UpToDate(target, info)) {
        events_.LeftUpToDate(source, target, info.size);
        return fs_error::kNone;
      }
      error = files_.Copy(source, target);
    }
  }
  if (error == fs_error::kNone) events_.Copied(source, target, info.size);
  return error;
}

void RunOfScript::LeaveOut(const std::string& source) {
  events_.LeftOut(source);
}

void RunOfScript::CopyTree(const RunField& source_field, const RunField& dest_field) {
  events_.WorkBegins(line_number_, LineRecord::Kind::kTree, ForReport(line_text_));
  bool too_long = false;
  const std::string whole = JoinPath(source_folder_, source_field, too_long);
  if (too_long) {
    events_.Fail(source_field.Shown(), "cannot search " + whole, files_.ErrorText(fs_error::kNameTooLong));
    return;
  }
  const TreeSource tree = ParseTreeSource(source_field.text);
  if (!tree.error.empty()) {
    events_.Fail(source_field.Shown(), "cannot copy the tree " + whole, tree.error);
    return;
  }
  // Each file goes to its own path below the target folder, as it stands below the base.
  CopyLine fields;
  fields.source = source_field.text;
  fields.dest_field = dest_field.text;
  const std::string base = source_folder_.text + tree.base;
  bool target_too_long = false;
  const std::string target_root = JoinPath(dest_folder_, RunField{TreeTargetFolder(fields)}, target_too_long);
  if (target_too_long || dest_field.too_long) {
    events_.Fail(target_root, "cannot make folder " + target_root, files_.ErrorText(fs_error::kNameTooLong));
    return;
  }

  class TreeCopy : public TreeLineSink {
   public:
    TreeCopy(RunOfScript& run, const std::string& base, const std::string& target_root)
        : run_(run), base_(base), target_root_(target_root) {}
    void Matched(const std::string& relative, const FileInfo& info) override {
      ++matched;
      run_.ShowFile(relative, info.size);
      bool source_too_long = false, target_too_long = false;
      const std::string source = JoinPath(base_, relative, source_too_long);
      const std::string target = JoinPath(target_root_, relative, target_too_long);
      if (source_too_long || target_too_long) {
        run_.events_.CopyFailed(relative, source, target, run_.files_.ErrorText(fs_error::kNameTooLong));
        return;
      }
      // A folder's files come one after another: the names met in it are kept until the next folder's.
      std::string folder = Utf8FolderPart(target);
      if (folder != names_folder_) {
        names_.clear();
        names_folder_ = folder;
      }
      if (run_.Refused(relative, source, target) || run_.SameTargetOtherCase(relative, source, target, names_)) return;
      // Its target folder is made (or found) once, at the first.
      if (folder != folder_made_) {
        run_.MakeFolders(folder);
        folder_made_ = std::move(folder);
      }
      run_.CopyFile(relative, source, target, info);
    }
    void PassedOver(const std::string& relative) override {
      ++passed_over;
      run_.events_.PassedOver(relative);
    }
    void LeftOut(const std::string& relative, bool) override {
      ++left_out;
      run_.LeaveOut(base_ + relative);
    }
    void LinkNotEntered(const std::string& relative) override {
      run_.events_.Warn(run_.line_number_, relative, "the folder " + base_ + relative + " is not entered",
                         "it is a junction or a symbolic link, which a tree line does not follow");
    }
    void TargetNotEntered(const std::string& relative) override {
      run_.events_.Warn(run_.line_number_, relative, "the folder " + base_ + relative + " is not entered",
                         "it is where the line's files go; leave it out with the Setup value exclude, or "
                         "choose a Destination outside the Source folder");
    }
    void Unlisted(const std::string& relative, uint32_t error) override {
      run_.events_.Fail(relative, "cannot list the folder " + base_ + relative, run_.files_.ErrorText(error));
    }
    size_t matched = 0, passed_over = 0, left_out = 0;

   private:
    RunOfScript& run_;
    const std::string& base_;
    const std::string& target_root_;
    std::string folder_made_;
    std::string names_folder_;
    std::unordered_map<std::string, std::string> names_;  // by PathKey, the names met in names_folder_
  } copy(*this, base, target_root);

  WalkTreeLine(files_, base, tree, exclude_, files_.FullPath(target_root), copy);
  if (copy.matched == 0) {
    events_.Warn(line_number_, source_field.text, "no file matches " + whole,
                  copy.left_out      ? "the files that match are left out by the Setup value exclude"
                  : copy.passed_over ? "only hidden or system files match, and a pattern passes them over"
                                     : "");
    NoteUnmatched(whole);
  }
}

// Two names of one folder that the Source tells apart by letter case only (a case-sensitive folder) land on
// one target: the second fails, rather than replace the first or pass for up to date. True when it did.
bool RunOfScript::SameTargetOtherCase(const std::string& name, const std::string& source, const std::string& target,
                                      std::unordered_map<std::string, std::string>& names) {
  const std::string_view file = FileNamePart(source);
  const auto [first, added] = names.try_emplace(PathKey(file), file);
  if (added || first->second == file) return false;
  events_.TargetRefused(name, source, target, LandOnOneTargetReason(Utf8FolderPart(source) + first->second));
  return true;
}
