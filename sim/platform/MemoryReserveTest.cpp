#include "MemoryReserve.h"

#include "DeviceProcess.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <memory>
#include <new>
#include <vector>

namespace {

// Takes small blocks until an allocation fails; true when one did.
bool takeEveryBlock(std::vector<std::unique_ptr<char[]>>& blocks) {
  try {
    while (blocks.size() < blocks.capacity()) {
      blocks.emplace_back(new char[32]);
    }
  } catch (const std::bad_alloc&) {
    return true;
  }
  return false;
}

} // namespace

// Freeing a list takes a little memory of its own. Once memory has run out
// down to the last small block, only the room given back by the failure lets
// the process free a value instead of ending in std::terminate.
TEST(MemoryReserveTest, AValueCanBeFreedAfterMemoryRanOutAndTheRoomIsKeptAgain) {
  if (!platform::AddressSpaceCanBeBounded) {
    GTEST_SKIP() << "a sanitizer reserves more address space than the bound allows";
  }
  pid_t child = ::fork();
  if (child == 0) {
    platform::MemoryReserve::keep();
    auto list = std::make_unique<nlohmann::json>(nlohmann::json::array({"a", "b"}));
    std::vector<std::unique_ptr<char[]>> blocks;
    blocks.reserve(std::size_t{4} << 20);
    long pages = 0;
    std::ifstream("/proc/self/statm") >> pages;
    rlim_t limit = static_cast<rlim_t>(pages) * ::sysconf(_SC_PAGESIZE) + (std::size_t{32} << 20);
    rlimit bound{};
    ::getrlimit(RLIMIT_AS, &bound);
    rlim_t unbounded = bound.rlim_cur;
    bound.rlim_cur = limit;
    ::setrlimit(RLIMIT_AS, &bound);
    if (!takeEveryBlock(blocks)) {
      ::_exit(2);
    }
    if (platform::MemoryReserve::isKept()) {
      ::_exit(3);
    }
    list.reset();
    blocks.clear();
    bound.rlim_cur = unbounded;
    ::setrlimit(RLIMIT_AS, &bound);
    platform::MemoryReserve::keep();
    ::_exit(platform::MemoryReserve::isKept() ? 0 : 4);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status)) << "the child ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0);
}
