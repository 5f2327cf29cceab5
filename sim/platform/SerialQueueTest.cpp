#include "SerialQueue.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

TEST(SerialQueueTest, RunsWorkFromManyThreadsOneAtATimeInEachSendersOrder) {
  platform::SerialQueue queue("test");
  std::vector<std::vector<int>> seen(4);
  int running = 0;
  bool overlapped = false;
  std::vector<std::thread> senders;
  for (int t = 0; t < 4; ++t) {
    senders.emplace_back([&, t] {
      for (int i = 0; i < 500; ++i) {
        queue.async([&, t, i] {
          overlapped = overlapped || ++running != 1;
          seen[t].push_back(i);
          EXPECT_TRUE(queue.isCurrent());
          --running;
        });
      }
    });
  }
  for (auto& sender : senders) {
    sender.join();
  }
  queue.sync([] {});
  EXPECT_FALSE(overlapped);
  for (const auto& order : seen) {
    ASSERT_EQ(order.size(), 500u);
    EXPECT_TRUE(std::is_sorted(order.begin(), order.end()));
  }
}
