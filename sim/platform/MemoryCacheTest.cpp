/*
 * Tests the least-recently-used cache: one test traces eviction, replacement and removal by cost;
 * the other has four threads set, read and clear overlapping keys, then checks the limit holds.
 */
#include "MemoryCache.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

using Cache = platform::MemoryCache<std::string>;

TEST(MemoryCacheTest, DropsLeastRecentlyUsedEntriesBeyondTheCostLimit) {
  Cache cache(10);
  cache.setObject("a", "A", 4);
  cache.setObject("b", "B", 4);
  EXPECT_EQ(cache.object("a"), "A"); // now "b" is the least recently used
  // The total would be 12, over the limit of 10, so "b" at the back of the list is dropped,
  // leaving 8.
  cache.setObject("c", "C", 4);
  EXPECT_EQ(cache.object("b"), std::nullopt);
  EXPECT_EQ(cache.object("a"), "A");
  EXPECT_EQ(cache.totalCost(), 8u);

  cache.setObject("a", "A2", 1); // replacing an entry replaces its cost
  EXPECT_EQ(cache.totalCost(), 5u);
  // The total of 16 passes 10, so eviction from the back removes "c", then "a", then "huge"
  // itself, ending at 0.
  cache.setObject("huge", "H", 11);
  EXPECT_EQ(cache.object("huge"), std::nullopt);

  cache.removeObject("a");
  EXPECT_EQ(cache.object("a"), std::nullopt);
  cache.removeAllObjects();
  EXPECT_EQ(cache.totalCost(), 0u);
}

TEST(MemoryCacheTest, IsSafeFromManyThreads) {
  Cache cache(100);
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < 2000; ++i) {
        std::string key = std::to_string((i + t) % 50);
        cache.setObject(key, key, 3);
        if (auto value = cache.object(key)) {
          EXPECT_EQ(*value, key);
        }
        if (i % 97 == 0) {
          cache.removeAllObjects();
        }
      }
    });
  }
  for (auto& thread : threads) {
    thread.join();
  }
  EXPECT_LE(cache.totalCost(), 100u);
}

} // namespace
