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
// is it removed. Each clear puts its items aside under names of their own, so
// that nothing an earlier clear left aside can stand in its way; every clear
// and every start removes whatever is aside.
class StoreClearing {
public:
  struct Outcome {
    // The store is empty on the device: its storage directory was put aside,
    // or was not there. Until then the store is as it was, also after a
    // failure.
    bool storeEmptied = false;
    // The first failure; an item that is not there is no failure. After the
    // store was emptied, a failure means that cleared data is still on the
    // device, aside, until a later clear or start removes it.
    std::optional<platform::PlatformError> failure;
  };

  static Outcome clearAll();
  // Removes what earlier clears left aside.
  static void removeWhatWasLeftAside();
};
