// What the SQL box offers to complete at the caret: keywords, functions, tables, views, columns.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tabulor {

// A table or view the completion knows, with its columns in column order. UTF-8.
struct SqlObjectNames {
  std::string name;
  std::vector<std::string> columns;
};

// The names offered for the word before the caret, which they replace from wordStart on.
struct SqlCompletion {
  std::size_t wordStart = 0;
  std::vector<std::string> names;  // UTF-8, each once, as shown (unquoted)

  bool operator==(const SqlCompletion&) const = default;
};

// The completion at byte position caret of UTF-8 SQL text. After "name." the columns of that
// table or view, the name also being an alias given in the statement ("from 订单 o"); else the
// keywords, the engine's functions and the tables and views, those starting with the word
// typed (ASCII case ignored). Nothing inside a string, a quoted name or a comment, and,
// unless asked for (Ctrl+Space), nothing before the word has two characters or after a
// dot that names nothing known.
std::optional<SqlCompletion> sqlCompletionAt(std::string_view sql, std::size_t caret,
                                             const std::vector<SqlObjectNames>& objects,
                                             bool asked);

// A name as it goes into the text: as it is when the engine reads it as a plain word,
// otherwise in double quotes (inner ones doubled): a name with a blank, punctuation, Chinese
// punctuation included, a leading digit, or one that is a keyword.
std::string sqlNameForText(std::string_view name);

// The SQL keywords, upper case, and the engine's built-in functions, lower case.
const std::vector<std::string_view>& sqlKeywords();
const std::vector<std::string_view>& sqlFunctions();

}  // namespace tabulor
