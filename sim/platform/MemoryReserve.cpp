#include "MemoryReserve.h"

#include <sys/mman.h>

#include <cstddef>
#include <mutex>
#include <new>

namespace platform {

namespace {

// Enough for the bookkeeping of many small frees; mapped without access, so
// it takes no memory, only address space, which is what a bound on a
// process's memory counts.
constexpr std::size_t ReserveSize = std::size_t{4} << 20;

std::mutex reserveMutex;
void* reserve = nullptr;

void giveUpReserveAndFail() {
  {
    std::lock_guard lock(reserveMutex);
    if (reserve != nullptr) {
      ::munmap(reserve, ReserveSize);
      reserve = nullptr;
    }
  }
  throw std::bad_alloc();
}

} // namespace

void MemoryReserve::keep() noexcept {
  std::lock_guard lock(reserveMutex);
  if (reserve == nullptr) {
    void* room =
        ::mmap(nullptr, ReserveSize, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    reserve = room == MAP_FAILED ? nullptr : room;
  }
  std::set_new_handler(giveUpReserveAndFail);
}

bool MemoryReserve::isKept() noexcept {
  std::lock_guard lock(reserveMutex);
  return reserve != nullptr;
}

} // namespace platform
