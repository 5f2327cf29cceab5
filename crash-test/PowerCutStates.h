#pragma once

#include "DiskImage.h"
#include "RecordingSystemCalls.h"

#include <cstddef>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

// The states of the disk that a power cut may leave of a recorded run (see
// RecordingSystemCalls), as a file system that keeps only what was synced:
// - data written to a file is on the device once the file was synced after
//   it; data written later may be missing or partly there;
// - a name made, renamed or removed in a folder stays so once the folder was
//   synced after it; before that the change may be undone, and so may a
//   change whose folder was synced while a later one of the same name was
//   kept (the names of one folder change in the order they were made).
// A file synced is not thereby named, nor is a folder's content named by its
// own sync: a folder whose making is undone takes its content with it.
class PowerCutStates {
public:
  // How a state treats what was not yet on the device at the cut.
  enum class Loss { Everything, Nothing, Some };

  // `before` is what lay below `home` when the recording began, all on the
  // device; every change recorded lies below `home`.
  PowerCutStates(DiskImage before, const std::string& home, const std::vector<FileCall>& calls);

  // What lies below `home` after a power cut that came when the first `cut`
  // recorded calls had been made; `random` picks what `Loss::Some` keeps.
  DiskImage stateAt(std::size_t cut, Loss loss, std::mt19937& random) const;

private:
  // A change of one name, or of two for a rename, in a folder.
  struct NameChange {
    enum class Kind { Link, Unlink, Move } kind;
    std::size_t at;     // its index in the recorded calls
    int folder;         // the folder's node
    std::string name;   // the name changed in `folder`
    int toFolder = -1;  // a move's target folder
    std::string toName; // and name
    int node = -1;      // what a link or move puts at its name
    // The changes before this one of the same names, which must be kept if
    // this one is; and the index of the first sync of a folder it changed.
    std::vector<std::size_t> after;
    std::size_t syncedAt;
  };
  struct DataChange {
    std::size_t at;
    bool truncate;
    std::size_t offset;
    std::string bytes;
  };
  // A file or a folder.
  struct Node {
    bool isFolder;
    std::string dataBefore;
    std::map<std::string, int> entriesBefore;
    std::vector<DataChange> changes;
    std::vector<std::size_t> syncs;
  };

  int resolve(const std::string& path) const;
  int nodeAt(const std::vector<std::string>& components) const;
  std::pair<int, std::string> parentAndName(const std::string& path) const;
  int makeNode(bool isFolder);
  void addNameChange(NameChange change);
  void replay(const FileCall& call, std::size_t at);
  // Sets `lastChange` to the index of the last change kept, if any.
  std::string dataAt(const Node& node, std::size_t cut, Loss loss, std::mt19937& random,
                     std::optional<std::size_t>& lastChange) const;

  std::string home_;
  std::vector<Node> nodes_;
  // The folders' entries as the run saw them, while the calls are replayed.
  std::vector<std::map<std::string, int>> entries_;
  std::map<int, int> openFiles_;
  std::map<int, std::size_t> offsets_;
  std::vector<NameChange> nameChanges_;
  std::map<std::pair<int, std::string>, std::size_t> lastChangeOfName_;
};
