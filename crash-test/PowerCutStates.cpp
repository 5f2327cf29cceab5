/*
 * Builds, from a recorded run of file calls, what a power cut at any point of it could leave below
 * home. The constructor turns the starting image into nodes (folders and files) reached through
 * per-folder name maps. It replays each call to collect every file's data changes and syncs and
 * one list of name changes, then finds the sync that makes each name change durable. stateAt
 * picks, for a cut index and a loss mode, which name changes survive. It rebuilds the folder
 * entries from the starting state plus those, and fills each reachable file with dataAt.
 */
#include "PowerCutStates.h"

#include <algorithm>
#include <fcntl.h>
#include <limits>
#include <sstream>
#include <stdexcept>

namespace {

using Kind = FileCall::Kind;

// As the largest size_t, Never is never below a cut, so a name change that is never synced stays
// at risk in every state.
constexpr std::size_t Never = std::numeric_limits<std::size_t>::max();

std::vector<std::string> componentsOf(const std::string& relativePath) {
  std::vector<std::string> components;
  std::istringstream parts(relativePath);
  // Empty parts from a leading or doubled slash are dropped, so "/a//b" gives a and b.
  for (std::string part; std::getline(parts, part, '/');) {
    if (!part.empty()) {
      components.push_back(part);
    }
  }
  return components;
}

// The first of the sorted `indexes` that is greater than `at`.
std::size_t firstAfter(const std::vector<std::size_t>& indexes, std::size_t at) {
  // upper_bound finds the first index strictly greater than at: with syncs {3, 7}, at 5 gives 7,
  // and at 7 gives Never.
  auto found = std::upper_bound(indexes.begin(), indexes.end(), at);
  return found == indexes.end() ? Never : *found;
}

void apply(std::string& data, std::size_t offset, std::string_view bytes) {
  if (data.size() < offset + bytes.size()) {
    data.resize(offset + bytes.size()); // a gap left by a lost write reads as zeros
  }
  data.replace(offset, bytes.size(), bytes);
}

} // namespace

PowerCutStates::PowerCutStates(DiskImage before, const std::string& home,
                               const std::vector<FileCall>& calls)
    : home_(home) {
  // Node 0 is the home folder itself; nodeAt and resolve start every walk from it.
  makeNode(true);
  // The image's map puts each folder before what lies in it, so parentAndName always finds the
  // parent already made.
  for (auto& [path, content] : before.items) {
    auto [folder, name] = parentAndName(home_ + "/" + path);
    int node = makeNode(!content.has_value());
    nodes_[node].dataBefore = content.value_or("");
    entries_[folder][name] = node;
    // entries_ follows the replay to the end of the run, while entriesBefore keeps the starting
    // state that stateAt rebuilds from.
    nodes_[folder].entriesBefore[name] = node;
  }
  for (std::size_t at = 0; at < calls.size(); ++at) {
    replay(calls[at], at);
  }
  // A name change becomes durable at the first sync of its folder after it; for a move, a sync of
  // either folder counts, whichever comes first.
  for (NameChange& change : nameChanges_) {
    change.syncedAt = firstAfter(nodes_[change.folder].syncs, change.at);
    if (change.toFolder >= 0) {
      change.syncedAt =
          std::min(change.syncedAt, firstAfter(nodes_[change.toFolder].syncs, change.at));
    }
  }
}

int PowerCutStates::makeNode(bool isFolder) {
  // nodes_ and entries_ are parallel vectors indexed by node number.
  nodes_.push_back({isFolder, "", {}, {}, {}});
  entries_.emplace_back();
  return int(nodes_.size() - 1);
}

int PowerCutStates::nodeAt(const std::vector<std::string>& components) const {
  int node = 0;
  for (const std::string& component : components) {
    auto found = entries_[node].find(component);
    if (found == entries_[node].end()) {
      return -1;
    }
    node = found->second;
  }
  return node;
}

std::pair<int, std::string> PowerCutStates::parentAndName(const std::string& path) const {
  if (!path.starts_with(home_ + "/")) {
    throw std::runtime_error("a change outside the recorded folder: " + path);
  }
  std::vector<std::string> components = componentsOf(path.substr(home_.size()));
  if (components.empty()) {
    throw std::runtime_error("a change of the recorded folder itself");
  }
  std::string name = components.back();
  components.pop_back();
  int folder = nodeAt(components);
  // The parent must exist as a folder in the state replayed so far, or the recording cannot be
  // modelled.
  if (folder < 0 || !nodes_[folder].isFolder) {
    throw std::runtime_error("a change in a folder that the run did not have: " + path);
  }
  return {folder, name};
}

int PowerCutStates::resolve(const std::string& path) const {
  if (path == home_) {
    return 0;
  }
  // Gives -1 for a path outside home or a name that the replayed state lacks.
  return path.starts_with(home_ + "/") ? nodeAt(componentsOf(path.substr(home_.size()))) : -1;
}

void PowerCutStates::addNameChange(NameChange change) {
  // Each change is ordered after the previous change of every name it touches, both source and
  // target for a move. stateAt can then never keep it without those.
  std::vector<std::pair<int, std::string>> names = {{change.folder, change.name}};
  if (change.toFolder >= 0) {
    names.emplace_back(change.toFolder, change.toName);
  }
  for (const auto& name : names) {
    auto last = lastChangeOfName_.find(name);
    if (last != lastChangeOfName_.end()) {
      change.after.push_back(last->second);
    }
    lastChangeOfName_[name] = nameChanges_.size();
  }
  nameChanges_.push_back(std::move(change));
}

void PowerCutStates::replay(const FileCall& call, std::size_t at) {
  using Change = NameChange::Kind;
  switch (call.kind) {
  case Kind::Open: {
    int node = resolve(call.path);
    // An O_CREAT open of a missing file makes a new node and links its name. An O_TRUNC open of an
    // existing one records a truncation at this index.
    if (node < 0 && (call.flags & O_CREAT)) {
      auto [folder, name] = parentAndName(call.path);
      node = makeNode(false);
      entries_[folder][name] = node;
      addNameChange({Change::Link, at, folder, name, -1, "", node, {}, Never});
    } else if (node >= 0 && (call.flags & O_TRUNC)) {
      nodes_[node].changes.push_back({at, true, 0, ""});
    }
    if (node >= 0) {
      // A descriptor's offset starts at 0, and each write advances it by its length.
      openFiles_[call.descriptor] = node;
      offsets_[call.descriptor] = 0;
    }
    break;
  }
  case Kind::Write:
    // Writes and syncs on descriptors that this replay did not open are ignored.
    if (auto open = openFiles_.find(call.descriptor); open != openFiles_.end()) {
      nodes_[open->second].changes.push_back({at, false, offsets_[call.descriptor], call.bytes});
      offsets_[call.descriptor] += call.bytes.size();
    }
    break;
  case Kind::Sync:
    if (auto open = openFiles_.find(call.descriptor); open != openFiles_.end()) {
      nodes_[open->second].syncs.push_back(at);
    }
    break;
  case Kind::Close:
    openFiles_.erase(call.descriptor);
    break;
  case Kind::MakeFolder: {
    auto [folder, name] = parentAndName(call.path);
    int node = makeNode(true);
    entries_[folder][name] = node;
    addNameChange({Change::Link, at, folder, name, -1, "", node, {}, Never});
    break;
  }
  case Kind::Rename: {
    auto [folder, name] = parentAndName(call.path);
    auto [toFolder, toName] = parentAndName(call.target);
    // at throws when the source name is absent from the replayed state.
    int node = entries_[folder].at(name);
    entries_[folder].erase(name);
    entries_[toFolder][toName] = node;
    addNameChange({Change::Move, at, folder, name, toFolder, toName, node, {}, Never});
    break;
  }
  case Kind::Unlink:
  case Kind::RemoveFolder: {
    auto [folder, name] = parentAndName(call.path);
    entries_[folder].erase(name);
    addNameChange({Change::Unlink, at, folder, name, -1, "", -1, {}, Never});
    break;
  }
  case Kind::CallMade:
  case Kind::CallAnswered:
    break;
  }
}

std::string PowerCutStates::dataAt(const Node& node, std::size_t cut, Loss loss,
                                   std::mt19937& random,
                                   std::optional<std::size_t>& lastChange) const {
  std::string data = node.dataBefore;
  // Data written before the file's last sync ahead of the cut is on the
  // device; the rest may be lost whole or in part.
  auto syncsBefore = std::lower_bound(node.syncs.begin(), node.syncs.end(), cut);
  // synced is the index of the file's last sync before the cut, or 0 when there is none. With
  // syncs {4, 9} and cut 9 it is 4: changes from index 4 up to the cut may be lost, and earlier
  // ones are kept.
  std::size_t synced = syncsBefore == node.syncs.begin() ? 0 : *std::prev(syncsBefore);
  for (const DataChange& change : node.changes) {
    if (change.at >= cut) {
      break;
    }
    if (change.at >= synced && loss != Loss::Nothing) {
      // Fate 0 drops the change, 1 keeps a random prefix of its bytes, and 2 keeps it whole;
      // Everything always gives 0.
      int fate = loss == Loss::Everything ? 0 : std::uniform_int_distribution<int>(0, 2)(random);
      if (fate == 0) {
        continue;
      }
      if (fate == 1) {
        std::size_t kept =
            std::uniform_int_distribution<std::size_t>(0, change.bytes.size())(random);
        apply(data, change.offset, std::string_view(change.bytes).substr(0, kept));
        // lastChange holds the index of the last change applied even in part, which write uses to
        // date the file.
        lastChange = change.at;
        continue;
      }
    }
    if (change.truncate) {
      data.clear();
    } else {
      apply(data, change.offset, change.bytes);
    }
    lastChange = change.at;
  }
  return data;
}

DiskImage PowerCutStates::stateAt(std::size_t cut, Loss loss, std::mt19937& random) const {
  std::vector<bool> kept(nameChanges_.size(), false);
  // Only name changes recorded before the cut count. A synced one is always kept; an unsynced one
  // is kept always under Nothing, by a fair coin under Some, and never under Everything.
  for (std::size_t index = 0; index < nameChanges_.size() && nameChanges_[index].at < cut;
       ++index) {
    bool chosen =
        loss == Loss::Nothing || (loss == Loss::Some && std::bernoulli_distribution(0.5)(random));
    kept[index] = nameChanges_[index].syncedAt < cut || chosen;
  }
  // Walking backwards, a kept change keeps every earlier change on its names. Those lie earlier in
  // the list and are visited later, so the rule passes down whole chains.
  for (std::size_t index = nameChanges_.size(); index-- > 0;) {
    if (kept[index]) {
      for (std::size_t earlier : nameChanges_[index].after) {
        kept[earlier] = true;
      }
    }
  }
  // The entries start from the state before the run, and kept changes are then applied in recorded
  // order.
  std::vector<std::map<std::string, int>> entries;
  for (const Node& node : nodes_) {
    entries.push_back(node.entriesBefore);
  }
  for (std::size_t index = 0; index < nameChanges_.size(); ++index) {
    if (!kept[index]) {
      continue;
    }
    const NameChange& change = nameChanges_[index];
    // Every kept change first drops the old name. A link then puts its node back under that name,
    // and a move puts it under the target name.
    entries[change.folder].erase(change.name);
    if (change.kind == NameChange::Kind::Link) {
      entries[change.folder][change.name] = change.node;
    } else if (change.kind == NameChange::Kind::Move) {
      entries[change.toFolder][change.toName] = change.node;
    }
  }
  DiskImage image;
  // A walk from the root with relative paths: only nodes reachable through kept entries appear, so
  // a file whose link was lost is absent.
  std::vector<std::pair<int, std::string>> pending = {{0, ""}};
  while (!pending.empty()) {
    auto [folder, path] = pending.back();
    pending.pop_back();
    for (const auto& [name, node] : entries[folder]) {
      std::string itemPath = path.empty() ? name : path + "/" + name;
      if (nodes_[node].isFolder) {
        image.items[itemPath] = std::nullopt;
        pending.emplace_back(node, itemPath);
      } else {
        std::optional<std::size_t> lastChange;
        image.items[itemPath] = dataAt(nodes_[node], cut, loss, random, lastChange);
        if (lastChange) {
          image.lastChanges[itemPath] = *lastChange;
        }
      }
    }
  }
  return image;
}
