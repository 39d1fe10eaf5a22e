// Writing a whole database, or one table or view of it, as SQL text that loads it again.
#pragma once

#include <filesystem>
#include <string>

#include "transfer/core/text_encoding.h"
#include "transfer/core/transfer_result.h"

namespace tabulor {
class SqliteDB;
}

namespace tabulor::transfer {

struct SqlDumpRequest {
  std::filesystem::path file;
  std::string object;  // program text: a table or view of the main database; empty for all
  FileEncoding encoding = FileEncoding::Utf8;
};

// Writes the SQL that rebuilds the database (or the object): "PRAGMA foreign_keys=OFF;", one
// "BEGIN TRANSACTION;" … "COMMIT;", each table's stored definition and its rows as INSERTs
// (generated columns left out), then views, triggers and indexes; the rows of
// sqlite_sequence and of the planner's statistics, and user_version when set. A virtual
// table's definition goes straight into the catalogue under writable_schema, its shadow
// tables' rows as rows, so it loads without its module. Read as the sqlite3 shell writes its
// own. The file is written under a temporary name and renamed at the end: a fault or 取消
// leaves no file. Progress counts the rows written against the rows of the tables.
TransferResult dumpSql(SqliteDB& db, const SqlDumpRequest& request,
                       const TransferProgress& progress);

}  // namespace tabulor::transfer
