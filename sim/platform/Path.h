#pragma once

#include <string>
#include <string_view>

namespace platform {

// `path` joined with `component`: one "/" between the two and none at the
// end. An empty component gives `path` itself, without a trailing "/".
std::string appendingPathComponent(std::string_view path, std::string_view component);

} // namespace platform
