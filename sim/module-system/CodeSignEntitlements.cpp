/*
 * Parses entitlement text into the entitlements struct. It accepts only a JSON object whose
 * app-groups member is absent, null or a list of texts, and logs one error otherwise.
 */
#include "CodeSignEntitlements.h"

#include "platform/Value.h"
#include "ui-runtime/NativeLog.h"

namespace modules {

namespace {

constexpr const char* AppGroupsKey = "appGroups";

bool isListOfTexts(const platform::Value& value) {
  if (!value.is_array()) {
    return false;
  }
  for (const platform::Value& element : value) {
    if (!element.is_string()) {
      return false;
    }
  }
  return true;
}

} // namespace

CodeSignEntitlements CodeSignEntitlements::fromJSON(std::string_view text) {
  platform::Value decoded = platform::Value::parse(text, nullptr, false);
  const platform::Value* appGroups = nullptr;
  if (decoded.is_object()) {
    auto found = decoded.find(AppGroupsKey);
    // A null member counts as absent, so {"appGroups": null} gives no list and no error.
    appGroups = found == decoded.end() || found->is_null() ? nullptr : &*found;
  }
  if (!decoded.is_object() || (appGroups != nullptr && !isListOfTexts(*appGroups))) {
    ui::nativeLog(ui::LogError, __FILE_NAME__, __LINE__,
                  "Code-signing entitlements are not a JSON object with a list of texts under %@",
                  {AppGroupsKey});
    return {};
  }
  CodeSignEntitlements entitlements;
  // An empty list stays distinct from no list: {"appGroups": []} gives an empty vector, not
  // nullopt.
  if (appGroups != nullptr) {
    entitlements.appGroups = appGroups->get<std::vector<std::string>>();
  }
  return entitlements;
}

} // namespace modules
