#include "MemoryRelease.h"

#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <vector>

namespace {

std::uintptr_t pageSize() {
  return static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
}

// Whether any page from `begin` up to `end` (both on page boundaries) is in
// memory; pages no longer mapped are not.
bool anyPageResident(std::uintptr_t begin, std::uintptr_t end) {
  std::vector<unsigned char> residency((end - begin) / pageSize());
  if (::mincore(reinterpret_cast<void*>(begin), end - begin, residency.data()) != 0) {
    return false;
  }
  for (unsigned char page : residency) {
    if (page & 1) {
      return true;
    }
  }
  return false;
}

TEST(MemoryReleaseTest, TheBuffersPagesGoBackAndTheMemoryAroundItStays) {
  std::string before(100, 'b');
  std::string buffer(16 * pageSize() + 100, 'x');
  std::string after(100, 'a');
  auto begin = reinterpret_cast<std::uintptr_t>(buffer.data());
  // The allocator may write its records for the freed block into the page
  // where the block starts.
  std::uintptr_t inside = ((begin + pageSize() - 1) & ~(pageSize() - 1)) + pageSize();
  std::uintptr_t end = (begin + buffer.size()) & ~(pageSize() - 1);
  ASSERT_TRUE(anyPageResident(inside, end));

  platform::releaseLargeBuffer(std::move(buffer));

  EXPECT_TRUE(buffer.empty());
  EXPECT_FALSE(anyPageResident(inside, end));
  EXPECT_EQ(before, std::string(100, 'b'));
  EXPECT_EQ(after, std::string(100, 'a'));
  // The allocator's own records are whole: its next block works.
  std::string next(16 * pageSize() + 100, 'y');
  EXPECT_EQ(next.back(), 'y');
}

} // namespace
