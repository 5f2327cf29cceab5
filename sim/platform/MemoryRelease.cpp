#include "MemoryRelease.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

namespace platform {

void releaseLargeBuffer(std::string&& buffer) {
  static const std::uintptr_t pageSize = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
  auto begin = reinterpret_cast<std::uintptr_t>(buffer.data());
  std::uintptr_t firstPage = (begin + pageSize - 1) & ~(pageSize - 1);
  std::uintptr_t endPage = (begin + buffer.capacity()) & ~(pageSize - 1);
  if (endPage > firstPage) {
    // Only pages that lie wholly inside the buffer: the allocator's own
    // records about the block sit before and after it, and it writes new
    // ones only once the block is freed below.
    ::madvise(reinterpret_cast<void*>(firstPage), endPage - firstPage, MADV_DONTNEED);
  }
  std::string().swap(buffer);
}

} // namespace platform
