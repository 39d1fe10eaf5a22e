// Running a file of SQL statements of any size against the open database, as one unit of work.
#pragma once

#include <filesystem>
#include <functional>

#include "transfer/core/transfer_result.h"

namespace tabulor {
class SqliteDB;
}

namespace tabulor::transfer {

// Runs every statement of the file in one unit of work (inside the user's transaction a
// savepoint), reading it in pieces and splitting it where the engine finds a statement's
// end, so memory stays the same whatever its size. The encoding is found as for a CSV file.
// A script's own BEGIN [TRANSACTION] and COMMIT/END (a dump's) mark that unit, and are not
// run; a ROLLBACK of the whole transaction stops the run. A failing statement stops it and
// undoes everything, with the line the statement starts on and the engine's text; so does
// 取消. Progress counts the bytes read; commitStarts is called once the work is past
// undoing. The result's rows count the statements run.
TransferResult runSqlScript(SqliteDB& db, const std::filesystem::path& file,
                            const TransferProgress& progress,
                            const std::function<void()>& commitStarts = {});

}  // namespace tabulor::transfer
