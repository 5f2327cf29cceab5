/*
 * Keeps older-interface services with their priorities in one function-local registration list,
 * and orders them only when read.
 */
#include "LegacyModuleRegistry.h"

#include "ui-runtime/RegistrationList.h"

#include <algorithm>

namespace modules {

namespace {

ui::RegistrationList<LegacyModuleRegistry::Entry>& registered() {
  static ui::RegistrationList<LegacyModuleRegistry::Entry> entries;
  return entries;
}

} // namespace

void LegacyModuleRegistry::registerModule(platform::ObjectPtr module, int priority) {
  registered().add({std::move(module), priority});
}

std::vector<platform::ObjectPtr> LegacyModuleRegistry::modulesByPriority() {
  std::vector<Entry> entries = registered().snapshot();
  // Sorting the copy leaves the stored order intact, and stable sorting keeps it within equal
  // priorities. So priorities 1, 5, 1 read as 5, then both 1s as registered.
  std::stable_sort(entries.begin(), entries.end(),
                   [](const Entry& a, const Entry& b) { return a.priority > b.priority; });
  std::vector<platform::ObjectPtr> modules;
  for (Entry& entry : entries) {
    modules.push_back(std::move(entry.module));
  }
  return modules;
}

std::vector<LegacyModuleRegistry::Entry>
LegacyModuleRegistry::replaceAll(std::vector<Entry> entries) {
  return registered().replaceAll(std::move(entries));
}

} // namespace modules
