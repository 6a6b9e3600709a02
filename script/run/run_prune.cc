// The prune of a run: what it kept, by the Destinations it used, and what it takes away after its end.
#include <algorithm>
#include <optional>

#include "../../lib/text.h"
#include "../../lib/utf8.h"
#include "run_of_script.h"

void RunOfScript::NoteFolders() {
  auto note = [](std::vector<std::string>& list, const std::string& value) {
    for (const std::string& known : list)
      if (known == value) return;
    list.push_back(value);
  };
  note(used_sources_, source_folder_.text);
  if (!dest_folder_.too_long &&
      std::find(used_destinations_.begin(), used_destinations_.end(), dest_folder_.text) == used_destinations_.end())
    files_.UseDestination(dest_folder_.text);
  note(used_destinations_, dest_folder_.text);
  for (kept_now_ = 0; kept_now_ < kept_.size() && kept_[kept_now_].folder != dest_folder_.text; ++kept_now_) {
  }
  if (kept_now_ == kept_.size()) kept_.push_back({dest_folder_.text, {}});
}

void RunOfScript::NoteKept(const std::string& target) {
  // Kept below the Destination as spelt, so that the prune compares them with its folders as the system
  // resolves them; a target the system would name otherwise (".", "..", a final dot) is resolved on its own.
  const std::string& folder = kept_[kept_now_].folder;
  std::string_view relative = std::string_view(target).substr(std::min(folder.size(), target.size()));
  while (!relative.empty() && (relative.front() == '\\' || relative.front() == '/')) relative.remove_prefix(1);
  if (target.compare(0, folder.size(), folder) == 0 && IsPlainRelative(relative))
    kept_[kept_now_].relative.insert(FoldedPath(relative));
  else
    kept_elsewhere_.push_back(target);
}

void RunOfScript::SetupLineForPrune(const SetupLine& setup) {
  if (SameTextIgnoreCase(setup.name, "prune")) {
    prune_line_ = line_number_;
  } else if (SameTextIgnoreCase(setup.name, "prune-limit")) {
    if (!PruneLimitOf(setup.value))
      events_.FailAt(line_number_, {}, "prune-limit=" + ForReportAlways(setup.value) + " is not a number of files",
                      kPruneLimitFix);
  } else if (SameTextIgnoreCase(setup.name, "exclude") && !setup.value.empty()) {
    // A prune keeps what any exclude value names, wherever the script sets it.
    if (std::find(exclude_values_.begin(), exclude_values_.end(), setup.value) == exclude_values_.end())
      exclude_values_.emplace_back(setup.value);
    const std::string absolute = ExcludeList(ForReportAlways(setup.value)).FullPathPattern();
    if (!absolute.empty())
      events_.FailAt(line_number_, {}, "the exclude pattern " + absolute + " is a full path", kFullPathPatternFix);
  }
}

void RunOfScript::NoteUnmatched(const std::string& searched) {
  for (const Unmatched& known : unmatched_)
    if (known.dest == dest_folder_.text) return;
  unmatched_.push_back(
      {dest_folder_.text, UnmatchedLineReason(files_, line_number_, source_folder_.text, searched)});
}

void RunOfScript::NoPruneAfterStop(const RunOutcome& outcome) {
  if (ReadSetup(setup_).prune == PruneMode::kOff) return;
  events_.PruneAsked(prune_line_);
  const size_t removed = events_.RemovedTotal();
  events_.Warn(prune_line_, {},
                removed ? "prune stopped after it removed " + std::to_string(removed) : "prune removed nothing",
                "the run stopped: " +
                    (outcome.end == RunEnd::kStoppedByUser ? std::string(kStoppedByUser) : *outcome.stop));
}

void RunOfScript::Prune() {
  const SetupRecord setup = ReadSetup(setup_);
  const PruneMode mode = setup.prune;
  if (mode == PruneMode::kOff) return;
  events_.PruneAsked(prune_line_);
  std::string refused;
  for (const std::string& dest : used_destinations_) {
    const std::string reason = PruneRefusal(files_, dest, used_sources_, script_path_);
    if (reason.empty()) continue;
    events_.FailAt(prune_line_, dest, "prune refuses the Destination " + dest, reason);
    if (refused.empty()) refused = dest;
  }
  if (events_.Failures() > 0) {
    const size_t failures = events_.Failures();
    events_.Warn(prune_line_, {}, "prune removed nothing",
                  !refused.empty() ? "the Destination " + refused + " is refused"
                                   : "the run had " + std::to_string(failures) +
                                         (failures == 1 ? " failure" : " failures") +
                                         ", so what it left may be less than the mirror holds");
    return;
  }
  // What the run kept, by the folders as the system knows them (FinalPath): each Destination's targets under
  // the key of its final path, so that two spellings of one Destination (a drive letter and a path, a link)
  // keep the same files.
  struct Under {
    std::string prefix;
    const std::unordered_set<std::string>* relative;
  };
  std::vector<Under> under;
  for (const KeptUnder& kept : kept_) under.push_back({FoldedPath(files_.FinalPath(kept.folder)), &kept.relative});
  std::unordered_set<std::string> elsewhere;
  for (const std::string& target : kept_elsewhere_) elsewhere.insert(FoldedPath(files_.FinalPath(target)));
  // A file that no spelling names may still be one the run made, reached by another name (a short name, a
  // link inside a Destination): it is known by its identity. Every target's identity is asked for once,
  // and only when some file is not kept by its name.
  std::optional<std::unordered_set<std::string>> identities;
  auto kept_by_identity = [&](const std::string& path) {
    const std::string identity = files_.FileIdentity(path);
    if (identity.empty()) return false;
    if (!identities) {
      identities.emplace();
      for (const KeptUnder& kept : kept_)
        for (const std::string& relative : kept.relative)
          if (std::string id = files_.FileIdentity(kept.folder + relative); !id.empty()) identities->insert(id);
      for (const std::string& target : kept_elsewhere_)
        if (std::string id = files_.FileIdentity(target); !id.empty()) identities->insert(id);
    }
    return identities->count(identity) > 0;
  };
  // Each Destination once, by its final path; one inside another is pruned with it, and a line that matched
  // nothing keeps the prune from the Destination it fed, and from any that holds it.
  std::vector<std::string> folders, keys;
  for (const std::string& dest : used_destinations_) {
    folders.push_back(files_.FullPath(dest));
    keys.push_back(PathKey(files_.FinalPath(dest)));
  }
  auto holds = [](const std::string& outer, const std::string& inner) {
    return inner.size() > outer.size() && inner.compare(0, outer.size(), outer) == 0 &&
           (inner[outer.size()] == '\\' || outer.back() == '\\');
  };
  const std::optional<PruneLimit> limit = setup.prune_limit;
  std::vector<bool> walked(keys.size(), true);
  for (size_t i = 0; i < keys.size(); ++i) {
    for (size_t j = 0; j < keys.size() && walked[i]; ++j)
      walked[i] = j == i || !((keys[j] == keys[i] && j < i) || holds(keys[j], keys[i]));
    pruned_destinations_ += walked[i];
  }
  for (size_t i = 0; i < folders.size(); ++i) {
    if (!walked[i]) continue;
    const std::string& key = keys[i];
    const std::string dest = AsFolderPath(folders[i]);
    const Unmatched* blocked = nullptr;
    for (size_t u = 0; u < unmatched_.size() && !blocked; ++u) {
      const std::string unmatched = PathKey(files_.FinalPath(unmatched_[u].dest));
      if (unmatched == key || holds(key, unmatched)) blocked = &unmatched_[u];
    }
    if (blocked) {
      events_.FailAt(prune_line_, dest, "prune removes nothing from " + dest, blocked->reason);
      continue;
    }
    // The walk goes below the folder as written; each path it finds is keyed below the folder's final path.
    const std::function<bool(const std::string&)> kept = [&](const std::string& path) {
      const std::string relative_key = FoldedPath(std::string_view(path).substr(std::min(dest.size(), path.size())));
      const std::string path_key = key.empty() || key.back() == '\\' ? key + relative_key : key + "\\" + relative_key;
      for (const Under& folder : under)
        if (path_key.size() > folder.prefix.size() + 1 && path_key.compare(0, folder.prefix.size(), folder.prefix) == 0 &&
            (folder.prefix.back() == '\\' || path_key[folder.prefix.size()] == '\\') &&
            folder.relative->count(path_key.substr(folder.prefix.size() + (folder.prefix.back() == '\\' ? 0 : 1))))
          return true;
      return elsewhere.count(path_key) > 0 || kept_by_identity(path);
    };
    PruneDestination(dest, mode, kept, limit.value_or(PruneLimit()));
  }
}

void RunOfScript::PruneDestination(const std::string& dest, PruneMode mode,
                                   const std::function<bool(const std::string&)>& kept, const PruneLimit& limit) {
  StopWhenAsked();
  std::vector<ExcludeList> excludes;
  for (const std::string& value : exclude_values_) excludes.emplace_back(ValueInUtf8(value));
  const PruneList list = ListPrune(files_, dest, kept, excludes, mode);
  if (const std::string passed = PruneLimitPassed(limit, list.files_taken, list.files_held); !passed.empty()) {
    events_.FailAt(prune_line_, dest, "prune removes nothing from " + dest, passed);
    return;
  }
  for (const std::string& folder : list.unlisted)
    events_.Warn(prune_line_, folder, "prune keeps the folder " + folder, "it cannot be listed");
  for (const std::string& link : list.links_kept)
    events_.Warn(prune_line_, link, "prune keeps the link " + link,
                  "this system cannot remove the link without reaching what it leads to");
  if (!list.no_bin.empty())
    events_.Warn(prune_line_, list.no_bin.front(),
                  "prune keeps " + std::to_string(list.no_bin.size()) +
                      (list.no_bin.size() == 1 ? " file in " : " files in ") + dest + ", first " +
                      list.no_bin.front(),
                  "they cannot go to a Recycle Bin (their volume has none, its Recycle Bin is set to remove "
                  "files at once or takes no file so big, or the path is too long for it); prune=delete deletes "
                  "such files outright");
  std::vector<std::string> failed, not_kept;
  for (const PruneEntry& entry : list.entries) {
    // A stop is taken between two removals: what has gone is counted, and everything still there stays.
    if (host_.StopWanted()) throw UserStop(StoppedDuringPrune(events_.RemovedTotal()));
    // A folder whose contents could not all go stays, without a word more.
    if (entry.removal == FileSystem::Removal::kEmptyFolder) {
      bool holds_failed = false;
      for (const std::string& path : failed) holds_failed |= path.compare(0, entry.path.size(), entry.path) == 0;
      if (holds_failed) continue;
    }
    // Below the Destination, unless the run pruned more than one: then whole, so that it says which.
    events_.RemovalBegins(entry.path, pruned_destinations_ > 1 ? std::string_view(entry.path)
                                                                : std::string_view(entry.path).substr(dest.size()));
    const uint32_t error = files_.Remove(entry.path, entry.removal);
    if (error == fs_error::kNone || error == fs_error::kDeletedOutright) {
      if (error == fs_error::kDeletedOutright) not_kept.push_back(entry.path);
      events_.Removed(entry.path,
                      entry.removal == FileSystem::Removal::kDelete || error == fs_error::kDeletedOutright);
      continue;
    }
    failed.push_back(entry.path);
    events_.Warn(prune_line_, entry.path, "prune cannot remove " + entry.path, files_.ErrorText(error));
  }
  if (!not_kept.empty())
    events_.Warn(prune_line_, not_kept.front(),
                  "prune deleted " + std::to_string(not_kept.size()) +
                      (not_kept.size() == 1 ? " file in " : " files in ") + dest + " outright, first " +
                      not_kept.front(),
                  "the Recycle Bin did not keep them (it may be full, or its folder cannot be written), and the "
                  "system deleted them instead");
}
