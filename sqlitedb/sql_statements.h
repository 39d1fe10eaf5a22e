// Telling statements apart in SQL text: where one ends, and the word it starts with.
#pragma once

#include <string_view>

namespace tabulor {

// The first word of a statement, past blanks and comments, as written; empty when the text
// starts with no word.
std::string_view firstSqlWord(std::string_view sql);

// Whether NUL-terminated UTF-8 text ends with a whole statement: the engine's own test, so a
// ';' inside quotes, a comment or a trigger's body ends nothing.
bool endsWholeStatement(const char* utf8);

}  // namespace tabulor
