#pragma once

#include <string>
#include <string_view>

namespace ui {

// The MD5 digest of a text's UTF-8 bytes as 32 lower-case hexadecimal digits.
std::string md5HexDigest(std::string_view text);

} // namespace ui
