#pragma once

#include <string>

namespace platform {

// Frees a large buffer and gives its whole pages back to the system at once.
// The C allocator keeps freed blocks for reuse, and once large blocks have
// come and gone it stops mapping them on their own, so a one-off buffer of
// megabytes would otherwise stay resident for the rest of the process.
void releaseLargeBuffer(std::string&& buffer);

} // namespace platform
