/*
 * Checks platform::SerialQueue through async, sync and isCurrent. Four threads each send 500
 * items, which must run one at a time and in each sender's order. A queue whose last owner is its
 * own queued work must still run the work queued after it. Creating queues must start no thread
 * until work arrives, and isCurrent is true only inside that queue's work.
 */
#include "SerialQueue.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <future>
#include <iterator>
#include <memory>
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
          // running passes 1 only when two items run at once; once overlapped is set, it stays
          // set.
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
  // An empty sync returns only after the items queued before it, so the checks below see all 2000
  // items.
  queue.sync([] {});
  EXPECT_FALSE(overlapped);
  for (const auto& order : seen) {
    ASSERT_EQ(order.size(), 500u);
    EXPECT_TRUE(std::is_sorted(order.begin(), order.end()));
  }
}

TEST(SerialQueueTest, QueueReleasedByItsOwnWorkFinishesTheRestWithoutWaitingForItself) {
  auto queue = std::make_shared<platform::SerialQueue>("self-released");
  std::promise<void> othersReleased;
  std::promise<void> laterWorkRan;
  // Once the test drops its own pointer, this item holds the queue's last reference; it waits for
  // that, then releases it, so the queue is destroyed from its own thread.
  queue->async([held = queue, released = othersReleased.get_future().share()]() mutable {
    released.wait();
    held.reset();
  });
  queue->async([&] { laterWorkRan.set_value(); });
  queue.reset();
  othersReleased.set_value();
  // A queue that waited for its own thread would never run the second item; the ten-second bound
  // turns that into a failure.
  EXPECT_EQ(laterWorkRan.get_future().wait_for(std::chrono::seconds(10)), std::future_status::ready);
}

namespace {

// On Linux, /proc/self/task has one entry per thread of the process.
std::ptrdiff_t threadsOfThisProcess() {
  return std::distance(std::filesystem::directory_iterator("/proc/self/task"),
                       std::filesystem::directory_iterator());
}

} // namespace

TEST(SerialQueueTest, AQueueStartsItsThreadOnlyWithItsFirstWork) {
  const auto before = threadsOfThisProcess();
  std::vector<std::unique_ptr<platform::SerialQueue>> idle;
  for (int i = 0; i < 100; ++i) {
    idle.push_back(std::make_unique<platform::SerialQueue>("idle"));
  }
  // LE rather than EQ, since other threads of the process may end meanwhile.
  EXPECT_LE(threadsOfThisProcess(), before);

  platform::SerialQueue busy("busy");
  EXPECT_FALSE(busy.isCurrent());
  bool current = false;
  bool otherCurrent = true;
  busy.sync([&] {
    current = busy.isCurrent();
    otherCurrent = idle.front()->isCurrent();
  });
  EXPECT_TRUE(current);
  EXPECT_FALSE(otherCurrent);
}
