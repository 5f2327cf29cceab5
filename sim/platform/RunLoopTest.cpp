#include "RunLoop.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <unistd.h>

using platform::RunLoop;

namespace {

// A pipe whose read end is the loop's input.
struct Input {
  int fds[2];
  Input() { EXPECT_EQ(::pipe(fds), 0); }
  ~Input() { ::close(fds[0]); }
  void write(const std::string& text) {
    ASSERT_EQ(::write(fds[1], text.data(), text.size()), ssize_t(text.size()));
  }
  void close() { ::close(fds[1]); }
};

} // namespace

TEST(RunLoopTest, HandlesLinesInOrderAndReturnsWhenInputEnds) {
  Input input;
  input.write("first\nsecond\nlast without end");
  input.close();
  std::vector<std::string> lines;
  RunLoop::main().run(input.fds[0], [&](const std::string& line) { lines.push_back(line); });
  EXPECT_EQ(lines, (std::vector<std::string>{"first", "second", "last without end"}));
}

TEST(RunLoopTest, RunsWorkPostedFromOtherThreadsOnItsOwnThread) {
  Input input;
  std::thread::id loopThread = std::this_thread::get_id();
  std::vector<std::thread::id> ranOn;
  std::thread poster([&] {
    for (int i = 0; i < 3; ++i) {
      RunLoop::main().post([&] { ranOn.push_back(std::this_thread::get_id()); });
    }
    RunLoop::main().post([&] { input.close(); });
  });
  RunLoop::main().run(input.fds[0], [](const std::string&) {});
  poster.join();
  ASSERT_EQ(ranOn.size(), 3u);
  for (auto id : ranOn) {
    EXPECT_EQ(id, loopThread);
  }
}

TEST(RunLoopTest, EndingInputFinishesQueuedWorkAndIgnoresLaterLines) {
  Input input;
  input.write("quit\n");
  bool queuedWorkRan = false;
  std::vector<std::string> lines;
  RunLoop::main().run(input.fds[0], [&](const std::string& line) {
    lines.push_back(line);
    RunLoop::main().post([&] { queuedWorkRan = true; });
    RunLoop::main().endInput();
  });
  input.close();
  EXPECT_EQ(lines, std::vector<std::string>{"quit"});
  EXPECT_TRUE(queuedWorkRan);
}

TEST(RunLoopTest, EndingInputDropsLinesAlreadyRead) {
  Input input;
  input.write("quit\nlater\nlast");
  input.close();
  std::vector<std::string> lines;
  RunLoop::main().run(input.fds[0], [&](const std::string& line) {
    lines.push_back(line);
    // Lets the reader queue the later lines before the input ends.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    RunLoop::main().endInput();
  });
  EXPECT_EQ(lines, std::vector<std::string>{"quit"});
}

TEST(RunLoopTest, WaitsAfterTheInputHasEndedUntilPendingWorkIsFinished) {
  Input input;
  input.close();
  bool answerRan = false;
  auto pending = RunLoop::main().beginPendingWork();
  std::thread worker([&answerRan, pending]() mutable {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    RunLoop::main().post([&answerRan, pending] {
      EXPECT_TRUE(pending->finish());
      EXPECT_FALSE(pending->finish());
      answerRan = true;
    });
    pending.reset();
  });
  pending.reset();
  RunLoop::main().run(input.fds[0], [](const std::string&) {});
  worker.join();
  EXPECT_TRUE(answerRan);
}

TEST(RunLoopTest, AbandonedPendingWorkLetsTheLoopReturn) {
  Input input;
  input.close();
  auto pending = RunLoop::main().beginPendingWork();
  std::thread worker([pending]() mutable {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    pending.reset();
  });
  pending.reset();
  RunLoop::main().run(input.fds[0], [](const std::string&) {});
  worker.join();
}
