/*
 * Tests sqlCompletionAt and sqlNameForText against a fixed catalogue of five objects. Each case
 * writes the SQL with a "|" where the caret stands; completeAt removes that character and passes
 * its position as the caret, so the caret and wordStart count UTF-8 bytes of what precedes it.
 * offered returns the names of the completion, or an empty list when there is no completion, and
 * offers looks for one name among them. The asked flag stands for an explicit request, which the
 * tests show lifts the two-character threshold but not the silence inside strings and comments.
 */
#include "console/core/sql_completion.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace tabulor {
namespace {

// The catalogue holds a name with a space, one with full-width parentheses and an all-lowercase
// ASCII view, so quoting, bracketing and case folding each have a case to resolve against.
const std::vector<SqlObjectNames> kObjects = {
    {"订单", {"编号", "客户编号", "金额"}},  {"客户", {"编号", "姓名"}},
    {"order details", {"订单编号", "数量"}}, {"明细（旧）", {"a"}},
    {"v_sales", {"total", "region"}},
};

// The completion with the caret where "|" stands.
std::optional<SqlCompletion> completeAt(std::string sql, bool asked = false) {
  // Every case must contain "|": find would return npos, and erase at npos throws
  // std::out_of_range instead of giving a completion.
  const std::size_t caret = sql.find('|');
  sql.erase(caret, 1);
  return sqlCompletionAt(sql, caret, kObjects, asked);
}

std::vector<std::string> offered(const std::string& sql, bool asked = false) {
  const auto completion = completeAt(sql, asked);
  return completion ? completion->names : std::vector<std::string>{};
}

bool offers(const std::string& sql, const std::string& name) {
  const auto names = offered(sql);
  return std::find(names.begin(), names.end(), name) != names.end();
}

// Both lists are sorted, so the order columns are offered in does not matter. The qualifier is
// resolved as a table name, as an alias given before or after the caret, with or without AS,
// inside a join or a comma list, as a double-quoted or bracketed name, and in a different ASCII
// case; a partial word after the dot narrows the columns by prefix.
TEST(SqlCompletion, ColumnsAfterATableOrAnAliasAndADot) {
  struct Case {
    const char* sql;
    std::vector<std::string> columns;
  };
  const Case cases[] = {
      {"select 订单.| from 订单", {"编号", "金额", "客户编号"}},
      {"select 订单.金| from 订单", {"金额"}},
      {"select * from 订单 o where o.|", {"编号", "金额", "客户编号"}},
      {"select o.| from 订单 as o", {"编号", "金额", "客户编号"}},  // alias given after the caret
      {"select * from 订单 o join 客户 c on c.| = o.客户编号", {"编号", "姓名"}},
      {"select * from 订单 o, 客户 k where k.姓|", {"姓名"}},
      {"select \"order details\".数| from \"order details\"", {"数量"}},
      {"select d.| from [order details] d", {"订单编号", "数量"}},
      {"select V_SALES.to| from v_sales", {"total"}},  // ASCII case ignored
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sql);
    std::vector<std::string> expected = c.columns;
    std::vector<std::string> got = offered(c.sql);
    std::sort(expected.begin(), expected.end());
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, expected);
  }
}

TEST(SqlCompletion, TheWordIsReplacedFromItsStart) {
  // wordStart is where the completed word begins: after "select * from " it is 14, and after
  // "select o." it is 9 whether or not part of the column has been typed.
  EXPECT_EQ(completeAt("select * from 订单|")->wordStart, std::string("select * from ").size());
  EXPECT_EQ(completeAt("select o.金| from 订单 o")->wordStart, std::string("select o.").size());
  EXPECT_EQ(completeAt("select o.| from 订单 o")->wordStart, std::string("select o.").size());
}

// Matching is by prefix and ignores ASCII case, so "OR" finds both the keyword ORDER and the table
// "order details", while "sel" offers SELECT alone.
TEST(SqlCompletion, KeywordsFunctionsAndNamesStartingWithTheWord) {
  EXPECT_EQ(offered("sel|"), (std::vector<std::string>{"SELECT"}));
  EXPECT_TRUE(offers("select coun|", "count"));
  EXPECT_TRUE(offers("select * from 订单|", "订单"));
  EXPECT_TRUE(offers("select * from OR|", "ORDER"));
  EXPECT_TRUE(offers("select * from OR|", "order details"));
  EXPECT_TRUE(offers("select * from v_|", "v_sales"));
  // Columns are offered after a name and a dot only.
  EXPECT_FALSE(offers("select 金|", "金额"));
}

// Without a request, one typed character or none gives no completion at all, and 订单 counts as two
// characters. On request even an empty word gives a list, which includes the table 客户.
TEST(SqlCompletion, PopsUpAfterTwoCharactersOrWhenAsked) {
  EXPECT_FALSE(completeAt("s|").has_value());
  EXPECT_FALSE(completeAt("select * from |").has_value());
  EXPECT_TRUE(completeAt("订单|").has_value());  // two Chinese characters
  EXPECT_TRUE(completeAt("s|", true).has_value());
  const auto all = completeAt("select * from |", true);
  ASSERT_TRUE(all.has_value());
  EXPECT_TRUE(std::find(all->names.begin(), all->names.end(), "客户") != all->names.end());
}

// Each caret here sits in an open or closed string, a quoted or bracketed name, or a comment, and
// even a request gives nothing; the last case shows that "o." inside a string is not read as a
// qualifier.
TEST(SqlCompletion, NothingInsideAStringAQuotedNameOrAComment) {
  const char* cases[] = {
      "select 'se|",
      "select * from t where a = 'it''s se|",
      "-- sel|",
      "select 1 -- from 订|\nselect 2",
      "/* sel|",
      "/* sel| */ select 1",
      "select \"订单|",
      "select [order de|",
      "select * from 订单 o where o.编号 = 'o.|'",
  };
  for (const char* sql : cases) {
    SCOPED_TRACE(sql);
    EXPECT_FALSE(completeAt(sql, true).has_value());
  }
  // Past the end of a string or comment completion is back.
  EXPECT_TRUE(completeAt("select 'x' se|").has_value());
  EXPECT_TRUE(completeAt("/* x */ se|").has_value());
  EXPECT_TRUE(completeAt("-- x\nse|").has_value());
}

// A qualifier that is neither a table nor an alias gives no completion rather than an empty list,
// and an alias declared before a semicolon does not reach the next statement.
TEST(SqlCompletion, UnknownQualifierOffersNothing) {
  EXPECT_FALSE(completeAt("select x.| from 订单 o").has_value());
  // An alias of another statement does not count.
  EXPECT_FALSE(completeAt("select * from 订单 o; select o.|").has_value());
}

// Plain words come back unchanged; anything else is wrapped in double quotes with inner quotes
// doubled, so a"b becomes "a""b". Spaces, full-width punctuation, a leading digit, a hyphen and a
// keyword each force the quotes.
TEST(SqlNameForText, QuotesWhatTheEngineWouldNotReadAsAPlainWord) {
  struct Case {
    const char* name;
    const char* text;
  };
  const Case cases[] = {
      {"订单", "订单"},
      {"order_2", "order_2"},
      {"order details", "\"order details\""},
      {"明细（旧）", "\"明细（旧）\""},  // full-width parentheses
      {"客户，地址", "\"客户，地址\""},  // full-width comma
      {"单价、数量", "\"单价、数量\""},  // ideographic comma
      {"a\"b", "\"a\"\"b\""},
      {"2024年", "\"2024年\""},
      {"order", "\"order\""},  // a keyword
      {"a-b", "\"a-b\""},
  };
  for (const Case& c : cases) EXPECT_EQ(sqlNameForText(c.name), c.text) << c.name;
}

}  // namespace
}  // namespace tabulor
