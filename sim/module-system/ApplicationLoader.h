#pragma once

#include <string_view>

namespace modules {

// What the module system registers while the executable loads, before the
// entry function runs.
class ApplicationLoader {
public:
  // Registers the forwarding subscriber, then one new instance of each
  // subscriber class that a new instance of the provider class
  // `providerName` lists, in list order, then one new instance of each of its
  // delegate handlers, by descending package priority (equal priorities keep
  // list order). Runs once per process at load time with the application's
  // provider.
  static void registerFromModuleProvider(std::string_view providerName);

  // The priority of a package's delegate handlers; 0 for unlisted packages.
  static int packagePriority(std::string_view packageName);
};

} // namespace modules
