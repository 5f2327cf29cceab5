#pragma once

#include <set>
#include <string>

// The crash test's values are JSON objects with a "serial" member that no
// two values share; a file that holds a value, whole or in part, holds its
// serial.
namespace ValueSerials {

// The serial numbers of the test's values in `text`, as a file holds them:
// raw in a value file, escaped in a manifest member, where the value is a
// JSON text inside a JSON text. A number cut short by a partial write is
// not taken for another.
std::set<std::string> serialsIn(const std::string& text);

} // namespace ValueSerials
