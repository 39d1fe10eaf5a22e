// What the SQL box offers to complete at the caret: keywords, functions, tables, views, columns.

#include "console/core/sql_completion.h"

#include <algorithm>

#include "sqlitedb/text_scanning.h"

namespace tabulor {
namespace {

// The text is UTF-8: no byte of a multi-byte character is ASCII, so quotes, dots and line
// breaks are found byte by byte.
struct Token {
  // Begin and end are byte offsets into the scanned text, end one past the token's last byte.
  // Symbol is also the fallback kind: any byte that starts nothing else becomes a one-byte Symbol
  // token.
  enum class Kind { Word, QuotedName, String, LineComment, BlockComment, Symbol };
  Kind kind = Kind::Symbol;
  std::size_t begin = 0;
  std::size_t end = 0;
  bool open = false;  // a quote or block comment the text ends inside
};

// Every byte from 0x80 up counts as a word byte, so a run of Chinese text, its punctuation
// included, scans as one Word token. Digits may start a word too, so "12abc" is one word.
bool isWordByte(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return byte >= 0x80 || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
         (c >= '0' && c <= '9') || c == '_' || c == '$';
}

bool isBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// The end of the quoted text opened at pos; a doubled closing quote stands for itself
// (not in [...], which has no escape).
Token quoted(std::string_view sql, std::size_t pos, Token::Kind kind, char close) {
  // The scan starts past the opening quote. The first lone closing quote ends the token, and the
  // returned end includes it.
  for (std::size_t at = pos + 1; at < sql.size(); ++at) {
    if (sql[at] != close) continue;
    // For `'it''s'` the pair at "''" is skipped as one escaped quote, and the final quote closes
    // the token. In [...] the first ']' always closes it.
    if (close != ']' && at + 1 < sql.size() && sql[at + 1] == close) {
      ++at;
      continue;
    }
    return {kind, pos, at + 1, false};
  }
  // With no closing quote the token runs to the end of the text and is marked open, so a caret at
  // the very end still counts as inside it.
  return {kind, pos, sql.size(), true};
}

// Blanks make no token. Every other branch yields a token whose end lies past pos, so each pass
// moves forward and the loop ends.
std::vector<Token> tokenize(std::string_view sql) {
  std::vector<Token> tokens;
  std::size_t pos = 0;
  while (pos < sql.size()) {
    const char c = sql[pos];
    // This default stands for a single punctuation byte such as '.', ',', ';' or '(' when no
    // branch below claims the byte.
    Token token{Token::Kind::Symbol, pos, pos + 1, false};
    if (isBlank(c)) {
      ++pos;
      continue;
    }
    if (c == '\'') {
      token = quoted(sql, pos, Token::Kind::String, '\'');
    } else if (c == '"' || c == '`') {
      token = quoted(sql, pos, Token::Kind::QuotedName, c);
    } else if (c == '[') {
      token = quoted(sql, pos, Token::Kind::QuotedName, ']');
    } else if (sql.substr(pos, 2) == "--") {
      // The newline is left out of the token and is then skipped as a blank. An unended last line
      // runs to the end of the text.
      const std::size_t lineEnd = sql.find('\n', pos);
      token = {Token::Kind::LineComment, pos,
               lineEnd == std::string_view::npos ? sql.size() : lineEnd, false};
    } else if (sql.substr(pos, 2) == "/*") {
      const std::size_t commentEnd = sql.find("*/", pos + 2);
      token = commentEnd == std::string_view::npos
                  ? Token{Token::Kind::BlockComment, pos, sql.size(), true}
                  : Token{Token::Kind::BlockComment, pos, commentEnd + 2, false};
    } else if (isWordByte(c)) {
      std::size_t end = pos;
      while (end < sql.size() && isWordByte(sql[end])) ++end;
      token = {Token::Kind::Word, pos, end, false};
    }
    // Tokens come out in text order and never overlap. sqlCompletionAt relies on this when it
    // stops at the first token starting at or after the caret.
    tokens.push_back(token);
    pos = token.end;
  }
  return tokens;
}

// Symbol tokens are one byte long, so their first byte identifies them.
bool isSymbol(std::string_view sql, const Token& token, char symbol) {
  return token.kind == Token::Kind::Symbol && sql[token.begin] == symbol;
}

// Whether the caret stands where nothing is completed: in a string, a quoted name or a
// comment (a line comment runs up to its line break, the caret before it included).
bool insideText(const Token& token, std::size_t caret) {
  // A token starting at or after the caret never holds it. A caret placed just before an opening
  // quote is therefore outside the string.
  if (token.begin >= caret) return false;
  switch (token.kind) {
    case Token::Kind::LineComment:
      // The end here is the newline's offset, so a caret right before the line break is still in
      // the comment.
      return caret <= token.end;
    case Token::Kind::String:
    case Token::Kind::QuotedName:
    case Token::Kind::BlockComment:
      return caret < token.end || (caret == token.end && token.open);
    default:
      return false;
  }
}

// The name a word or quoted name stands for: quotes removed, doubled quotes undone.
std::string nameOf(std::string_view sql, const Token& token) {
  const std::string_view text = sql.substr(token.begin, token.end - token.begin);
  if (token.kind != Token::Kind::QuotedName || text.empty()) return std::string(text);
  const char close = text.front() == '[' ? ']' : text.front();
  // A closed quoted name loses its first and last byte, an open one only its first. Example:
  // `"a""b"` gives inner `a""b`, and the loop below makes it `a"b`.
  const std::string_view inner = text.substr(1, text.size() - (token.open ? 1 : 2));
  std::string name;
  for (std::size_t i = 0; i < inner.size(); ++i) {
    name += inner[i];
    // The second quote of a doubled pair is skipped, so each pair yields one quote.
    if (close != ']' && inner[i] == close && i + 1 < inner.size() && inner[i + 1] == close) ++i;
  }
  return name;
}

// Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx), which is one per character.
// "订单" is six bytes but two characters.
std::size_t characterCount(std::string_view utf8) {
  return static_cast<std::size_t>(std::count_if(utf8.begin(), utf8.end(), [](char c) {
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  }));
}

// A linear, ASCII-case-blind search, so "select" and "Select" are both keywords.
bool isKeyword(std::string_view word) {
  const auto& keywords = sqlKeywords();
  return std::any_of(keywords.begin(), keywords.end(), [word](std::string_view keyword) {
    return equalsIgnoringAsciiCase(keyword, word);
  });
}

// The first object in list order whose name matches, ASCII case ignored. Non-ASCII letters must
// match exactly. Returns null when none does.
const SqlObjectNames* objectNamed(const std::vector<SqlObjectNames>& objects,
                                  std::string_view name) {
  const auto found = std::find_if(objects.begin(), objects.end(), [name](const SqlObjectNames& o) {
    return equalsIgnoringAsciiCase(o.name, name);
  });
  return found == objects.end() ? nullptr : &*found;
}

bool isName(const Token& token) {
  return token.kind == Token::Kind::Word || token.kind == Token::Kind::QuotedName;
}

// The table or view an alias of the statement stands for: "from 订单 o", "join 订单 as o",
// ", 订单 o".
const SqlObjectNames* aliased(std::string_view sql, const std::vector<Token>& statement,
                              const std::vector<SqlObjectNames>& objects, std::string_view alias) {
  // i starts at 1 so a token before it exists. It stops before the last token because an alias
  // must follow the object name, so a table named last in the statement introduces no alias.
  for (std::size_t i = 1; i + 1 < statement.size(); ++i) {
    const Token& before = statement[i - 1];
    // Only a bare word counts as FROM or JOIN; a quoted "from" does not. A comma also introduces a
    // name, but a select-list item that names no known object is skipped at the objectNamed check.
    const bool introduced = (before.kind == Token::Kind::Word &&
                             (equalsIgnoringAsciiCase(nameOf(sql, before), "from") ||
                              equalsIgnoringAsciiCase(nameOf(sql, before), "join"))) ||
                            isSymbol(sql, before, ',');
    if (!introduced || !isName(statement[i])) continue;
    const SqlObjectNames* object = objectNamed(objects, nameOf(sql, statement[i]));
    if (!object) continue;
    // "AS" is stepped over only when a token follows it. Otherwise the AS word itself is tested as
    // the alias and fails the keyword check.
    std::size_t next = i + 1;
    if (statement[next].kind == Token::Kind::Word &&
        equalsIgnoringAsciiCase(nameOf(sql, statement[next]), "as") && next + 1 < statement.size())
      ++next;
    const Token& name = statement[next];
    if (!isName(name)) continue;
    const std::string given = nameOf(sql, name);
    // A bare keyword right after the table is not an alias: in "from 订单 where", "where" is
    // skipped. A quoted alias such as "as \"o\"" is accepted even if it spells a keyword.
    if (name.kind == Token::Kind::Word && isKeyword(given)) continue;
    if (equalsIgnoringAsciiCase(given, alias)) return object;
  }
  return nullptr;
}

// The statement around the caret: the tokens between the semicolons before and after it.
std::vector<Token> statementAt(std::string_view sql, const std::vector<Token>& tokens,
                               std::size_t caret) {
  // By default the statement is the whole token list. A ';' ending at or before the caret moves
  // its start past it, and the first ';' after the caret ends it and stops the scan.
  std::size_t first = 0;
  std::size_t last = tokens.size();
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    if (!isSymbol(sql, tokens[i], ';')) continue;
    if (tokens[i].end <= caret) {
      first = i + 1;
    } else {
      last = i;
      break;
    }
  }
  std::vector<Token> statement;
  for (std::size_t i = first; i < last; ++i)
    if (tokens[i].kind != Token::Kind::LineComment && tokens[i].kind != Token::Kind::BlockComment)
      statement.push_back(tokens[i]);
  return statement;
}

// Compares byte by byte with only ASCII capitals folded to lower case. Bytes of non-ASCII
// characters compare unchanged.
bool lessIgnoringAsciiCase(std::string_view a, std::string_view b) {
  const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                      [&](char x, char y) { return lower(x) < lower(y); });
}

// Keeps the names that start with the typed text, ASCII case ignored, copies them into owned
// strings and sorts them case-blind.
std::vector<std::string> startingWith(std::vector<std::string_view> names, std::string_view typed) {
  std::vector<std::string> offered;
  for (std::string_view name : names)
    if (startsWithIgnoringAsciiCase(name, typed)) offered.emplace_back(name);
  std::sort(offered.begin(), offered.end(), lessIgnoringAsciiCase);
  // Repeats of the same spelling that the sort puts side by side are dropped. Names differing only
  // in ASCII case, such as the keyword REPLACE and the function replace, are not equal here, so
  // both stay.
  offered.erase(std::unique(offered.begin(), offered.end()), offered.end());
  return offered;
}

// A character that makes a name need quotes though the engine would read it in a word:
// a blank or punctuation beyond ASCII (Latin-1's, general punctuation, symbols, CJK and
// full-width punctuation).
bool isPunctuation(char32_t c) {
  return (c >= 0x80 && c <= 0xBF) || c == 0xD7 || c == 0xF7 || (c >= 0x2000 && c <= 0x2BFF) ||
         (c >= 0x3000 && c <= 0x303F) || (c >= 0xFE10 && c <= 0xFE1F) ||
         (c >= 0xFE30 && c <= 0xFE6F) || c == 0xFEFF || (c >= 0xFF00 && c <= 0xFF0F) ||
         (c >= 0xFF1A && c <= 0xFF20) || (c >= 0xFF3B && c <= 0xFF40) ||
         (c >= 0xFF5B && c <= 0xFF65);
}

// The code point of the UTF-8 character at pos, and the position after it.
char32_t decode(std::string_view utf8, std::size_t& pos) {
  // ASCII bytes are their own code point. Any other byte is taken as a lead byte whose value alone
  // sets the number of continuation bytes.
  const auto byte = static_cast<unsigned char>(utf8[pos++]);
  if (byte < 0x80) return byte;
  const int more = byte >= 0xF0 ? 3 : byte >= 0xE0 ? 2 : 1;
  // The lead byte keeps its low 5, 4 or 3 bits. Example: "é" is C3 A9, giving 0x03, then (0x03 <<
  // 6) | 0x29 = 0xE9.
  char32_t c = byte & (0x3F >> more);
  // Stops at the end of the text, so a cut-off character yields a partial code point and no read
  // past the end.
  for (int i = 0; i < more && pos < utf8.size(); ++i)
    c = (c << 6) | (static_cast<unsigned char>(utf8[pos++]) & 0x3F);
  return c;
}

bool isPlainName(std::string_view name) {
  // An empty name, a name starting with a digit, or a keyword in any ASCII case needs quotes. The
  // empty name therefore comes out as `""`.
  if (name.empty() || (name[0] >= '0' && name[0] <= '9') || isKeyword(name)) return false;
  for (std::size_t pos = 0; pos < name.size();) {
    const char32_t c = decode(name, pos);
    // ASCII allows only letters, digits and '_', so '$', blanks and other ASCII punctuation force
    // quotes. Beyond ASCII, only the ranges isPunctuation lists do.
    const bool plain = c >= 0x80 ? !isPunctuation(c)
                                 : (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                                       (c >= '0' && c <= '9') || c == '_';
    if (!plain) return false;
  }
  return true;
}

}  // namespace

std::optional<SqlCompletion> sqlCompletionAt(std::string_view sql, std::size_t caret,
                                             const std::vector<SqlObjectNames>& objects,
                                             bool asked) {
  // A caret past the end is treated as being at the end.
  caret = std::min(caret, sql.size());
  const std::vector<Token> tokens = tokenize(sql);
  std::size_t wordStart = caret;
  const Token* beforeWord = nullptr;  // the token just before the typed word
  // This scans up to the caret. It finds the word the caret is in or right after, and the token
  // before that word; a later word overwrites an earlier one.
  for (const Token& token : tokens) {
    // This is checked before the break because insideText is false for tokens starting at or after
    // the caret. Only a token that began earlier can hold it.
    if (insideText(token, caret)) return std::nullopt;
    if (token.begin >= caret) break;
    // A word ending exactly at the caret counts as the one being typed. Any other earlier token,
    // blanks aside, becomes the one before the word.
    if (token.kind == Token::Kind::Word && token.end >= caret)
      wordStart = token.begin;
    else
      beforeWord = &token;
  }
  // Only the part before the caret is matched. With the caret inside "selec|t" the text is
  // "selec", and the offered name replaces from wordStart on.
  const std::string_view typed = sql.substr(wordStart, caret - wordStart);

  // The dot must touch the typed word, or the caret when nothing is typed. In "o. na" the space
  // breaks this and ordinary completion runs.
  const bool afterDot = beforeWord && beforeWord->end == wordStart && wordStart > 0 &&
                        isSymbol(sql, *beforeWord, '.');
  if (afterDot) {
    const auto dot = std::find_if(tokens.begin(), tokens.end(),
                                  [&](const Token& t) { return &t == beforeWord; });
    // The qualifier must be a name directly against the dot. "o .x", ").x" or a leading dot give
    // nothing, whether or not completion was asked for.
    if (dot == tokens.begin() || !isName(*(dot - 1)) || (dot - 1)->end != dot->begin)
      return std::nullopt;
    const std::string qualifier = nameOf(sql, *(dot - 1));
    // An alias in the caret's statement is tried first. A real table whose name equals some alias
    // therefore yields the aliased object's columns.
    const SqlObjectNames* object =
        aliased(sql, statementAt(sql, tokens, caret), objects, qualifier);
    if (!object) object = objectNamed(objects, qualifier);
    if (!object) return std::nullopt;
    std::vector<std::string> columns =
        startingWith({object->columns.begin(), object->columns.end()}, typed);
    // After a dot only columns are offered. Asking for completion does not widen the list, and no
    // match means no completion.
    if (columns.empty()) return std::nullopt;
    return SqlCompletion{wordStart, std::move(columns)};
  }

  // Unless asked, one character is not enough: "s" gives nothing and "se" gives candidates.
  // Counting characters makes one Chinese character count as one. When asked, even an empty word
  // is looked up.
  if (!asked && characterCount(typed) < 2) return std::nullopt;
  // Both begin and end come from separate calls. This works because sqlKeywords returns the same
  // static vector each time. The views point into static literals and into objects, and they live
  // only for this call.
  std::vector<std::string_view> names(sqlKeywords().begin(), sqlKeywords().end());
  names.insert(names.end(), sqlFunctions().begin(), sqlFunctions().end());
  for (const SqlObjectNames& object : objects) names.emplace_back(object.name);
  std::vector<std::string> offered = startingWith(std::move(names), typed);
  if (offered.empty()) return std::nullopt;
  return SqlCompletion{wordStart, std::move(offered)};
}

// A name that needs no quotes comes back unchanged, e.g. "订单". Otherwise it is wrapped in double
// quotes, e.g. "订单 明细" becomes "\"订单 明细\"".
std::string sqlNameForText(std::string_view name) {
  if (isPlainName(name)) return std::string(name);
  return '"' + doubledQuotes(name, '"') + '"';
}

// Built once on first use and then shared. It holds views of string literals, so callers may keep
// references and views for the life of the program.
const std::vector<std::string_view>& sqlKeywords() {
  static const std::vector<std::string_view> keywords = {"ABORT",
                                                         "ACTION",
                                                         "ADD",
                                                         "AFTER",
                                                         "ALL",
                                                         "ALTER",
                                                         "ALWAYS",
                                                         "ANALYZE",
                                                         "AND",
                                                         "AS",
                                                         "ASC",
                                                         "ATTACH",
                                                         "AUTOINCREMENT",
                                                         "BEFORE",
                                                         "BEGIN",
                                                         "BETWEEN",
                                                         "BY",
                                                         "CASCADE",
                                                         "CASE",
                                                         "CAST",
                                                         "CHECK",
                                                         "COLLATE",
                                                         "COLUMN",
                                                         "COMMIT",
                                                         "CONFLICT",
                                                         "CONSTRAINT",
                                                         "CREATE",
                                                         "CROSS",
                                                         "CURRENT",
                                                         "CURRENT_DATE",
                                                         "CURRENT_TIME",
                                                         "CURRENT_TIMESTAMP",
                                                         "DATABASE",
                                                         "DEFAULT",
                                                         "DEFERRABLE",
                                                         "DEFERRED",
                                                         "DELETE",
                                                         "DESC",
                                                         "DETACH",
                                                         "DISTINCT",
                                                         "DO",
                                                         "DROP",
                                                         "EACH",
                                                         "ELSE",
                                                         "END",
                                                         "ESCAPE",
                                                         "EXCEPT",
                                                         "EXCLUDE",
                                                         "EXCLUSIVE",
                                                         "EXISTS",
                                                         "EXPLAIN",
                                                         "FAIL",
                                                         "FILTER",
                                                         "FIRST",
                                                         "FOLLOWING",
                                                         "FOR",
                                                         "FOREIGN",
                                                         "FROM",
                                                         "FULL",
                                                         "GENERATED",
                                                         "GLOB",
                                                         "GROUP",
                                                         "GROUPS",
                                                         "HAVING",
                                                         "IF",
                                                         "IGNORE",
                                                         "IMMEDIATE",
                                                         "IN",
                                                         "INDEX",
                                                         "INDEXED",
                                                         "INITIALLY",
                                                         "INNER",
                                                         "INSERT",
                                                         "INSTEAD",
                                                         "INTERSECT",
                                                         "INTO",
                                                         "IS",
                                                         "ISNULL",
                                                         "JOIN",
                                                         "KEY",
                                                         "LAST",
                                                         "LEFT",
                                                         "LIKE",
                                                         "LIMIT",
                                                         "MATCH",
                                                         "MATERIALIZED",
                                                         "NATURAL",
                                                         "NO",
                                                         "NOT",
                                                         "NOTHING",
                                                         "NOTNULL",
                                                         "NULL",
                                                         "NULLS",
                                                         "OF",
                                                         "OFFSET",
                                                         "ON",
                                                         "OR",
                                                         "ORDER",
                                                         "OTHERS",
                                                         "OUTER",
                                                         "OVER",
                                                         "PARTITION",
                                                         "PLAN",
                                                         "PRAGMA",
                                                         "PRECEDING",
                                                         "PRIMARY",
                                                         "QUERY",
                                                         "RAISE",
                                                         "RANGE",
                                                         "RECURSIVE",
                                                         "REFERENCES",
                                                         "REGEXP",
                                                         "REINDEX",
                                                         "RELEASE",
                                                         "RENAME",
                                                         "REPLACE",
                                                         "RESTRICT",
                                                         "RETURNING",
                                                         "RIGHT",
                                                         "ROLLBACK",
                                                         "ROW",
                                                         "ROWS",
                                                         "SAVEPOINT",
                                                         "SELECT",
                                                         "SET",
                                                         "TABLE",
                                                         "TEMP",
                                                         "TEMPORARY",
                                                         "THEN",
                                                         "TIES",
                                                         "TO",
                                                         "TRANSACTION",
                                                         "TRIGGER",
                                                         "UNBOUNDED",
                                                         "UNION",
                                                         "UNIQUE",
                                                         "UPDATE",
                                                         "USING",
                                                         "VACUUM",
                                                         "VALUES",
                                                         "VIEW",
                                                         "VIRTUAL",
                                                         "WHEN",
                                                         "WHERE",
                                                         "WINDOW",
                                                         "WITH",
                                                         "WITHOUT"};
  return keywords;
}

// Built once like the keywords. Some of these, such as glob, like and replace, also appear upper
// case among the keywords.
const std::vector<std::string_view>& sqlFunctions() {
  static const std::vector<std::string_view> functions = {
      // scalar
      "abs", "changes", "char", "coalesce", "format", "glob", "hex", "ifnull", "iif", "instr",
      "last_insert_rowid", "length", "like", "likelihood", "likely", "load_extension", "lower",
      "ltrim", "max", "min", "nullif", "printf", "quote", "random", "randomblob", "replace",
      "round", "rtrim", "sign", "soundex", "sqlite_compileoption_get", "sqlite_compileoption_used",
      "sqlite_offset", "sqlite_source_id", "sqlite_version", "substr", "substring", "total_changes",
      "trim", "typeof", "unicode", "unlikely", "upper", "zeroblob",
      // aggregate
      "avg", "count", "group_concat", "sum", "total",
      // date and time
      "date", "time", "datetime", "julianday", "unixepoch", "strftime",
      // mathematics
      "acos", "acosh", "asin", "asinh", "atan", "atan2", "atanh", "ceil", "ceiling", "cos", "cosh",
      "degrees", "exp", "floor", "ln", "log", "log10", "log2", "mod", "pi", "pow", "power",
      "radians", "sin", "sinh", "sqrt", "tan", "tanh", "trunc",
      // window
      "row_number", "rank", "dense_rank", "percent_rank", "cume_dist", "ntile", "lag", "lead",
      "first_value", "last_value", "nth_value",
      // JSON
      "json", "json_array", "json_array_length", "json_each", "json_extract", "json_group_array",
      "json_group_object", "json_insert", "json_object", "json_patch", "json_quote", "json_remove",
      "json_replace", "json_set", "json_tree", "json_type", "json_valid"};
  return functions;
}

}  // namespace tabulor
