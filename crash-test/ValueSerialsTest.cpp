/*
 * Checks serialsIn against one text for each way a file can hold serials, from a whole value file
 * to ones cut short mid-write.
 */
#include "ValueSerials.h"

#include <gtest/gtest.h>

namespace {

struct SerialCase {
  const char* name;
  std::string fileText;
  std::set<std::string> serials;
};

TEST(ValueSerialsTest, FindsTheSerialsAsEachFileHoldsThem) {
  const SerialCase cases[] = {
      {"a value file", R"({"a":1,"pad":"xyz","serial":42})", {"42"}},
      {"a manifest", R"({"key-1":"{\"serial\":7}","key-2":"{\"a\":3,\"serial\":8}"})", {"7", "8"}},
      {"a manifest member with a long value kept apart", R"({"key-1":null})", {}},
      {"a value of an older store", R"({"older":1})", {}},
      {"a value file cut short in its serial", R"({"a":1,"serial":4)", {}},
      {"a temporary file cut short after a whole serial",
       R"({"key-1":"{\"serial\":9},"key)",
       {"9"}},
  };
  // A serial counts only when a comma or brace follows its digits: "4)" is dropped, while "9}" is
  // kept even though the text breaks off after it.
  for (const SerialCase& example : cases) {
    EXPECT_EQ(ValueSerials::serialsIn(example.fileText), example.serials) << example.name;
  }
}

} // namespace
