#pragma once

#include <string>
#include <vector>

// Carries a store that earlier versions kept in the Documents folder over
// into the storage directory. Two older folders may hold one:
//   Documents/KVSLocalStorage_V1 and Documents/HSTLocalStorage,
// and the one chosen is first moved to Documents/HSTLocalStorage_V1, from
// where it is copied into the storage directory if that does not exist yet.
// Folders are moved, copied and removed whole; only the modification dates
// of their "manifest.json" are read. An existing storage directory is never
// changed. Only real folders are carried over: a symbolic link where an
// older folder should be is left where it is, with a warning.
class StoreMigration {
public:
  // Runs every step on the folders now on the device. Failures are logged as
  // warnings and never stop the caller; nothing records that it ran, so the
  // next run picks up whatever a failed step left.
  static void run();
  // The names of the folders in Documents from which `run` may carry a store
  // over.
  static std::vector<std::string> olderFolderNames();
  // The folder in Documents from which `run` copies into the storage
  // directory, and into which it moves an older folder first.
  static std::string intermediateFolderPath();
};
