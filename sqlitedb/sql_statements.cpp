// Telling statements apart in SQL text: where one ends, and the word it starts with.

#include "sqlitedb/sql_statements.h"

#include <sqlite3.h>

#include <cctype>

namespace tabulor {

std::string_view firstSqlWord(std::string_view sql) {
  std::size_t at = 0;
  while (at < sql.size()) {
    if (std::isspace(static_cast<unsigned char>(sql[at]))) {
      ++at;
    } else if (sql.substr(at, 2) == "--") {
      const std::size_t end = sql.find('\n', at);
      at = end == std::string_view::npos ? sql.size() : end + 1;
    } else if (sql.substr(at, 2) == "/*") {
      const std::size_t end = sql.find("*/", at + 2);
      at = end == std::string_view::npos ? sql.size() : end + 2;
    } else {
      break;
    }
  }
  std::size_t end = at;
  while (end < sql.size() && std::isalpha(static_cast<unsigned char>(sql[end]))) ++end;
  return sql.substr(at, end - at);
}

bool endsWholeStatement(const char* utf8) { return sqlite3_complete(utf8) != 0; }

}  // namespace tabulor
