/*
 * Checks md5HexDigest against well-known MD5 values, including the one for the empty text.
 */
#include "Digest.h"

#include <gtest/gtest.h>

TEST(DigestTest, GivesLowerCaseHexOfTheUTF8Bytes) {
  EXPECT_EQ(ui::md5HexDigest(""), "d41d8cd98f00b204e9800998ecf8427e");
  EXPECT_EQ(ui::md5HexDigest("The quick brown fox jumps over the lazy dog"),
            "9e107d9d372bb6826bd81d3542a419d6");
}
