#pragma once

#include "platform/PlatformError.h"

#include <optional>

// Clears the store from the device so that a crash cannot leave part of it:
// at the next start the store is the whole old one or an empty one.
//
// Everything that may hold a stored value goes: the storage directory, the
// older folders in Documents from which the migration would carry a store
// back, the manifests kept aside as damaged, and what a copy of the
// migration left when it was cut short. The storage directory is renamed
// aside in one step, which is the moment the store becomes empty; only then
// is it removed. Whatever a clear cut short left aside, the next start
// removes.
class StoreClearing {
public:
  // Removes all of the above, and answers the first failure; an item that
  // is not there is no failure.
  static std::optional<platform::PlatformError> clearAll();
  // Removes what a clear cut short left aside.
  static void removeWhatWasLeftAside();
};
