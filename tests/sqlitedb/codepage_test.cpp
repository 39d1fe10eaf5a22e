/*
 * Checks the program's code-page conversions. setProgramCodePage chooses the code page in which
 * program text is held, and toUtf8, fromUtf8, fromUtf8Escaping and the file-text readers convert
 * between that code page and UTF-8. Each of them returns nullopt where the bytes do not convert.
 * The fixture sets UTF-8 before and after each test, because the code page is program-wide and
 * would otherwise carry over from one test into the next.
 */
#include "sqlitedb/codepage.h"

#include <gtest/gtest.h>

#include "support/code_page_scope.h"

namespace tabulor {
namespace {

class CodePageTest : public ::testing::Test {
 protected:
  // ASSERT in SetUp stops the test outright if even UTF-8 cannot be set.
  void SetUp() override { ASSERT_TRUE(setProgramCodePage("UTF-8")); }
  void TearDown() override { setProgramCodePage("UTF-8"); }
};

struct Utf8Case {
  const char* label;
  std::string bytes;
  bool valid;
};

// Under UTF-8 both directions only validate. Valid input comes back byte for byte, and each
// invalid case named by its label gives nullopt in both directions.
TEST_F(CodePageTest, FromUtf8AcceptsExactlyStandardUtf8) {
  const Utf8Case cases[] = {
      {"ascii", "select 1", true},
      {"two-byte", "caf\xC3\xA9", true},
      {"three-byte chinese", "\xE4\xB8\xAD\xE6\x96\x87", true},
      {"four-byte emoji", "\xF0\x9F\x98\x80", true},
      {"highest code point", "\xF4\x8F\xBF\xBF", true},
      {"stray continuation", "a\x80", false},
      {"overlong slash", "\xC0\xAF", false},
      {"overlong three-byte", "\xE0\x80\xAF", false},
      {"utf-16 surrogate half", "\xED\xA0\x80", false},
      {"cut at end", "\xE4\xB8", false},
      {"continuation out of range", "\xE4\x41\x41", false},
      {"above U+10FFFF", "\xF4\x90\x80\x80", false},
      {"invalid lead", "\xFF", false},
      {"latin-1 text", "caf\xE9", false},
  };
  for (const auto& c : cases) {
    const auto converted = fromUtf8(c.bytes);
    EXPECT_EQ(converted.has_value(), c.valid) << c.label;
    if (c.valid) {
      EXPECT_EQ(*converted, c.bytes) << c.label;
    }
    EXPECT_EQ(toUtf8(c.bytes).has_value(), c.valid) << c.label;
  }
}

// Input is read up to its first zero byte: the bytes after it are dropped, not converted, and
// empty input gives an empty string, not nullopt.
TEST_F(CodePageTest, ConversionStopsAtTheFirstZeroByte) {
  const std::string withZero("ab\0cd", 5);
  EXPECT_EQ(toUtf8(withZero), "ab");
  EXPECT_EQ(fromUtf8(withZero), "ab");
  EXPECT_EQ(toUtf8(""), "");
  EXPECT_EQ(fromUtf8(""), "");
}

TEST_F(CodePageTest, GbkTextConvertsBothWays) {
  ASSERT_TRUE(setProgramCodePage("GBK"));
  const std::string gbk = "\xD6\xD0\xCE\xC4 ok";  // 中文 ok
  const std::string utf8 = "\xE4\xB8\xAD\xE6\x96\x87 ok";
  EXPECT_EQ(toUtf8(gbk), utf8);
  EXPECT_EQ(fromUtf8(utf8), gbk);
  EXPECT_EQ(toUtf8("\xA1\xA1"), "\xE3\x80\x80");  // full-width blank
  // A cut-off lead byte, and a character that GBK cannot hold, both give nullopt rather than a
  // partial or substituted result.
  EXPECT_FALSE(toUtf8("\xD6").has_value()) << "a lead byte cut off";
  EXPECT_FALSE(fromUtf8("\xF0\x9F\x98\x80").has_value()) << "GBK has no emoji";
  EXPECT_FALSE(fromUtf8("\xE4\xB8").has_value());
}

TEST_F(CodePageTest, CharactersOutsideTheBmpAreOneFourByteSequence) {
  ASSERT_TRUE(setProgramCodePage("GB18030"));
  const std::string emojiGb18030 = "\x94\x39\xFC\x36";  // U+1F600
  // A four-byte sequence for a character outside the BMP is checked only where this system's
  // converter offers one.
  if (!testing::fourByteGb18030Offered()) GTEST_SKIP() << "no four-byte GB18030 on this system";
  EXPECT_EQ(toUtf8(emojiGb18030), "\xF0\x9F\x98\x80");
  EXPECT_EQ(fromUtf8("\xF0\x9F\x98\x80"), emojiGb18030);
}

// A refused name returns false and leaves the previous code page in force, both in what
// programCodePage reports and in how fromUtf8 converts.
TEST_F(CodePageTest, UnknownCodePageIsRefusedAndTheOldOneKept) {
  ASSERT_TRUE(setProgramCodePage("GBK"));
  EXPECT_FALSE(setProgramCodePage("NO-SUCH-CHARSET"));
  EXPECT_FALSE(setProgramCodePage(""));
  EXPECT_EQ(programCodePage(), "GBK");
  EXPECT_FALSE(programCodePageIsUtf8());
  EXPECT_EQ(fromUtf8("\xE4\xB8\xAD"), "\xD6\xD0");
}

// The engine quotes bytes of a damaged file in its messages: they are marked, and the
// rest of the message still reaches the user.
TEST_F(CodePageTest, EscapingConversionMarksOnlyWhatDoesNotConvert) {
  struct Case {
    const char* codePage;
    std::string utf8;
    std::string expected;
  };
  // Only bytes that do not convert become \xHH escapes, one per byte, and the valid text around
  // them is kept. A zero byte ends the input, as in the plain conversion. Under GBK a valid
  // character that GBK lacks, as in the emoji case, is escaped byte by byte too.
  const Case cases[] = {
      {"UTF-8", "near \"TABLE\": syntax error", "near \"TABLE\": syntax error"},
      {"UTF-8", "near \"TA\xEFLE\": syntax error", "near \"TA\\xEFLE\": syntax error"},
      {"UTF-8", "\xE4\xB8\xAD\xE4\xB8x", "\xE4\xB8\xAD\\xE4\\xB8x"},
      {"UTF-8", "(\xE4\xB8)", "(\\xE4\\xB8)"},
      {"UTF-8", "\xC0\xAF\xFF", "\\xC0\\xAF\\xFF"},
      {"UTF-8", std::string("a\xFF\0b", 4), "a\\xFF"},
      {"UTF-8", "", ""},
      {"GBK", "\xE4\xB8\xAD\xEF!", "\xD6\xD0\\xEF!"},
      {"GBK", "\xE4\xB8\xAD\xF0\x9F\x98\x80", "\xD6\xD0\\xF0\\x9F\\x98\\x80"},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(setProgramCodePage(c.codePage));
    EXPECT_EQ(fromUtf8Escaping(c.utf8), c.expected) << c.codePage << " " << c.utf8;
  }
}

// A text file (an SQL file, the template list, a field's text) in UTF-8, in the program code
// page or in GB18030, on a UTF-8 system and on a Chinese one; the file's UTF-8 text is not
// misread as GBK there.
TEST_F(CodePageTest, FileTextIsReadInWhicheverEncodingItIsIn) {
  // Each case gives the result of both readers. fileTextAsUtf8 drops a UTF-8 byte order mark and
  // turns GBK text into UTF-8, and fileTextAsProgramText gives the same text in the current code
  // page. Bytes that read as no encoding give nullopt, and under GBK so does a UTF-8 file holding
  // an emoji, even for fileTextAsUtf8.
  const std::string utf8 = "select '\xE8\xAE\xA2\xE5\x8D\x95'";  // select '订单'
  const std::string gbk = "select '\xB6\xA9\xB5\xA5'";
  struct Case {
    const char* codePage;
    std::string file;
    std::optional<std::string> asUtf8;
    std::optional<std::string> asProgramText;
  };
  const Case cases[] = {
      {"UTF-8", utf8, utf8, utf8},
      {"UTF-8", "\xEF\xBB\xBF" + utf8, utf8, utf8},
      {"UTF-8", gbk, utf8, utf8},
      {"UTF-8", "select '\x81\x20'", std::nullopt, std::nullopt},
      {"GBK", utf8, utf8, gbk},
      {"GBK", "\xEF\xBB\xBF" + utf8, utf8, gbk},
      {"GBK", gbk, utf8, gbk},
      {"GBK", "select 1", "select 1", "select 1"},
      {"GBK", "select '\xF0\x9F\x98\x80'", std::nullopt, std::nullopt},  // an emoji GBK lacks
      {"GBK", "select '\x81\x20'", std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(setProgramCodePage(c.codePage));
    EXPECT_EQ(fileTextAsUtf8(c.file), c.asUtf8) << c.codePage << " " << c.file;
    EXPECT_EQ(fileTextAsProgramText(c.file), c.asProgramText) << c.codePage << " " << c.file;
  }
}

// utf8Prefix cuts to at most the given number of bytes and backs off to the last whole character:
// with 5 it keeps ab and the first three-byte character, and with 4 or 3 it keeps only ab.
TEST_F(CodePageTest, Utf8PrefixNeverSplitsACharacter) {
  const std::string text = "ab\xE4\xB8\xAD\xE6\x96\x87";  // ab中文
  EXPECT_EQ(utf8Prefix(text, 100), text);
  EXPECT_EQ(utf8Prefix(text, 5), "ab\xE4\xB8\xAD");
  EXPECT_EQ(utf8Prefix(text, 4), "ab");
  EXPECT_EQ(utf8Prefix(text, 3), "ab");
  EXPECT_EQ(utf8Prefix(text, 2), "ab");
}

}  // namespace
}  // namespace tabulor
