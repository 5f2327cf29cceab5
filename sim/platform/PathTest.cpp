/*
 * Checks appendingPathComponent against a table of path, component and expected join, covering
 * doubled, missing and root slashes.
 */
#include "Path.h"

#include <gtest/gtest.h>

TEST(PathTest, JoinsWithOneSlashAndNoneAtTheEnd) {
  struct Case {
    const char* path;
    const char* component;
    const char* joined;
  };
  for (const Case& c : std::vector<Case>{{"/a", "b", "/a/b"},
                                         {"/a/", "b", "/a/b"},
                                         {"/a", "/b/", "/a/b"},
                                         {"/a/", "", "/a"},
                                         {"a", "b/c", "a/b/c"},
                                         {"", "b", "b"},
                                         {"/", "b", "/b"}}) {
    // The streamed operands name the failing case, since all cases share this one assertion.
    EXPECT_EQ(platform::appendingPathComponent(c.path, c.component), c.joined)
        << c.path << " + " << c.component;
  }
}
