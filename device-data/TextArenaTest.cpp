#include "TextArena.h"

#include <gtest/gtest.h>

#include <utility>

namespace {

// An arena that was moved away from holds nothing and keeps texts in blocks
// of its own, never in the free room of the blocks it handed over.
TEST(TextArenaTest, AMovedFromArenaIsEmptyAndKeepsTextsApart) {
  TextArena first;
  std::string_view kept = first.keep("kept before the move");
  TextArena second(std::move(first));
  TextArena third;
  third = std::move(second);
  for (TextArena* movedFrom : {&first, &second}) {
    EXPECT_EQ(movedFrom->keptBytes(), 0u);
  }
  std::string_view fromFirst = first.keep("kept by the first");
  std::string_view fromSecond = second.keep("kept by the second");
  std::string_view fromThird = third.keep("kept by the third");
  EXPECT_EQ(kept, "kept before the move");
  EXPECT_EQ(fromFirst, "kept by the first");
  EXPECT_EQ(fromSecond, "kept by the second");
  EXPECT_EQ(fromThird, "kept by the third");
  EXPECT_EQ(third.keptBytes(), kept.size() + fromThird.size());
}

} // namespace
