/*
 * Tests RunLoop::main with a pipe as its input. The cases are: line order and a final line without
 * an end; posted work running on the loop's thread; endInput running queued work but dropping
 * queued lines; PendingWork keeping the loop alive after the input ends, whether finished or
 * abandoned; back-pressure on a fast writer; and refusal to run when no descriptor is free. Every
 * test runs the one process-wide loop to its end, relying on run to reset its input state each
 * time.
 */
#include "RunLoop.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>

using platform::InputLine;
using platform::RunLoop;

namespace {

// A pipe whose read end is the loop's input.
struct Input {
  // fds[0] is the loop's input and fds[1] the end the test writes to. The destructor closes only
  // fds[0], so a test must call close() for the loop to see the input end, unless it calls
  // endInput.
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
  // The last line has no newline and is delivered when the input ends.
  RunLoop::main().run(input.fds[0], 64, [&](const InputLine& line) { lines.push_back(line.text); });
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
    // Posted work runs in order, so the input ends only after the three earlier posts have run.
    RunLoop::main().post([&] { input.close(); });
  });
  RunLoop::main().run(input.fds[0], 64, [](const InputLine&) {});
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
  RunLoop::main().run(input.fds[0], 64, [&](const InputLine& line) {
    lines.push_back(line.text);
    // This post is queued before endInput, and the test checks that it still runs.
    RunLoop::main().post([&] { queuedWorkRan = true; });
    RunLoop::main().endInput();
  });
  // The write end is still open while run executes; endInput alone made run return.
  input.close();
  EXPECT_EQ(lines, std::vector<std::string>{"quit"});
  EXPECT_TRUE(queuedWorkRan);
}

TEST(RunLoopTest, EndingInputDropsLinesAlreadyRead) {
  Input input;
  input.write("quit\nlater\nlast");
  input.close();
  std::vector<std::string> lines;
  RunLoop::main().run(input.fds[0], 64, [&](const InputLine& line) {
    lines.push_back(line.text);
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
  // The pending work is begun before run, so the already-closed input cannot end the loop by
  // itself.
  auto pending = RunLoop::main().beginPendingWork();
  // The worker holds its own reference, and the posted closure holds another, so the work stays
  // unfinished until the closure calls finish.
  std::thread worker([&answerRan, pending]() mutable {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    RunLoop::main().post([&answerRan, pending] {
      EXPECT_TRUE(pending->finish());
      EXPECT_FALSE(pending->finish());
      answerRan = true;
    });
    pending.reset();
  });
  // Dropping the test's reference does not finish the work while the worker's copies exist.
  pending.reset();
  RunLoop::main().run(input.fds[0], 64, [](const InputLine&) {});
  worker.join();
  EXPECT_TRUE(answerRan);
}

TEST(RunLoopTest, AbandonedPendingWorkLetsTheLoopReturn) {
  Input input;
  input.close();
  auto pending = RunLoop::main().beginPendingWork();
  std::thread worker([pending]() mutable {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // Releasing the last reference destroys the PendingWork, whose destructor finishes it and lets
    // run return.
    pending.reset();
  });
  pending.reset();
  RunLoop::main().run(input.fds[0], 64, [](const InputLine&) {});
  worker.join();
}

TEST(RunLoopTest, StopsReadingWhileTheQueuedLinesAreNotHandled) {
  Input input;
  // While the loop is busy with its first line, a writer tries to pass far
  // more lines than the loop may hold; it must get stuck in the full pipe.
  constexpr std::size_t Total = 4 << 20;
  // Each block is 64 lines of 64 bytes, 4096 bytes in all; a Total of 4 MiB is 1024 blocks, or
  // 65536 lines.
  const std::string lines = [] {
    std::string line(63, 'x');
    line.push_back('\n');
    std::string many;
    for (int i = 0; i < 64; ++i) {
      many += line;
    }
    return many;
  }();
  std::atomic<std::size_t> written = 0;
  std::thread writer([&] {
    while (written < Total) {
      input.write(lines);
      written += lines.size();
    }
    input.close();
  });
  std::size_t writtenWhileBusy = 0;
  std::size_t handled = 0;
  // On the first line only, the handler holds the loop for up to two seconds while the writer
  // runs, and records how much was written while no line was handled.
  RunLoop::main().run(input.fds[0], 64, [&](const InputLine&) {
    if (handled++ == 0) {
      auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
      while (written < Total && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
      writtenWhileBusy = written;
    }
  });
  writer.join();
  // What the pipe holds, one read of the reader and the queued lines.
  EXPECT_LT(writtenWhileBusy, std::size_t(1) << 20);
  // Total / 64 is 65536, one per 64-byte line including its newline, so back-pressure lost no
  // line.
  EXPECT_EQ(handled, Total / 64);
}

TEST(RunLoopTest, DoesNotRunWhenItCannotBeSetUp) {
  Input input;
  input.close();
  // No descriptor is left for the loop's own use.
  rlimit saved{};
  ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &saved), 0);
  // dup returns the lowest free descriptor. Closing it and setting the limit to its number leaves
  // no free descriptor below the limit, so pipe2 fails with EMFILE.
  int lowestFree = ::dup(STDIN_FILENO);
  ::close(lowestFree);
  rlimit limited = saved;
  limited.rlim_cur = rlim_t(lowestFree);
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &limited), 0);
  bool started = false;
  bool ran = RunLoop::main().run(
      input.fds[0], 64, [](const InputLine&) {}, [&] { started = true; });
  // errno is saved before setrlimit can change it.
  int error = errno;
  ::setrlimit(RLIMIT_NOFILE, &saved);
  EXPECT_FALSE(ran);
  EXPECT_EQ(error, EMFILE);
  EXPECT_FALSE(started);
}
