// A database as SQL text and back, against the sqlite3 shell in the same run: a table of
// TABULOR_BENCH_ROWS rows (10^6 by default) by 10 columns written out (ours, the shell's
// .dump) and the same dump run into a new database (ours, `sqlite3 new.db < dump.sql`). Peak
// resident memory of this process is reported as peak_MiB: streaming keeps it flat.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench/bench_folder.h"
#include "bench/resident_memory.h"
#include "bench/sqlite_shell.h"
#include "sqlitedb/sqlite_db.h"
#include "transfer/core/sql_dump.h"
#include "transfer/core/sql_script.h"

namespace {

using namespace tabulor;
namespace fs = std::filesystem;

// Same rule as the CSV bench: TABULOR_BENCH_ROWS or 1000000, read on every call.
long rows() {
  const char* given = std::getenv("TABULOR_BENCH_ROWS");
  return given ? std::atol(given) : 1000000;
}

const fs::path& folder() { return bench::benchFolder("sql"); }

// Progress callback shared by every dump and script run; it never cancels.
bool goOn(std::int64_t, std::int64_t) { return true; }

// The database every dump reads: integers, reals, Chinese text, quotes, NULL and a blob.
const fs::path& sourceDatabase() {
  // Built once and reused if source.db exists. For i = 3 a row is 3, '003', '张三3', 3.03, 21, 0.25,
  // note 备注 '第3行'; every tenth note is NULL, and the embedded quotes and random 8-byte blob make
  // the dump escape text and write blob literals.
  static const fs::path db = [] {
    const fs::path path = folder() / "source.db";
    if (fs::exists(path)) return path;
    SqliteDB connection;
    connection.open(path.string(), true);
    connection.execute(
        "CREATE TABLE t(id INTEGER PRIMARY KEY, code TEXT, name TEXT, city TEXT, price REAL, "
        "amount INTEGER, rate REAL, note TEXT, day TEXT, picture BLOB);"
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
        std::to_string(rows()) +
        ") INSERT INTO t SELECT i, '00' || (i % 9973), '张三' || (i % 100), '北京市海淀区', "
        "(i % 1000) + 0.01 * (i % 100), i * 7, 1.0 / (i % 997 + 1), "
        "CASE WHEN i % 10 = 0 THEN NULL ELSE '备注 ''第' || i || '行''' END, "
        "'2024-05-' || (10 + i % 20), randomblob(8) FROM n");
    return path;
  }();
  return db;
}

void BM_DumpShell(benchmark::State& state) {
  const fs::path db = sourceDatabase();
  const fs::path out = folder() / "shell.sql";
  // Paths are single-quoted for the shell command; stdout is redirected into shell.sql on each
  // iteration.
  for (auto _ : state)
    bench::runSqliteShell("'" + db.string() + "' .dump > '" + out.string() + "'");
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(fs::file_size(out)));
}

void BM_DumpOwn(benchmark::State& state) {
  const fs::path out = folder() / "own.sql";
  SqliteDB connection;
  connection.open(sourceDatabase().string());
  for (auto _ : state) {
    transfer::SqlDumpRequest request;
    request.file = out;
    if (transfer::dumpSql(connection, request, goOn).status !=
        transfer::TransferResult::Status::Done)
      state.SkipWithError("failed");
  }
  // Counted as bytes of SQL written, taken from the last own.sql.
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(fs::file_size(out)));
  state.counters["peak_MiB"] = static_cast<double>(bench::peakResidentKiB()) / 1024.0;
}

// Our dump, read back by both; made once.
const fs::path& dumpFile() {
  // Written once to dump.sql, separate from own.sql, so the run benchmarks read a script that
  // BM_DumpOwn never rewrites; without it neither run benchmark can work, hence the abort.
  static const fs::path file = [] {
    const fs::path path = folder() / "dump.sql";
    SqliteDB connection;
    connection.open(sourceDatabase().string());
    transfer::SqlDumpRequest request;
    request.file = path;
    if (transfer::dumpSql(connection, request, goOn).status !=
        transfer::TransferResult::Status::Done)
      std::abort();
    return path;
  }();
  return file;
}

// Only deletes loaded.db; the shell or the open call creates it again, so each run loads into an
// empty database.
fs::path freshDatabase() {
  const fs::path db = folder() / "loaded.db";
  fs::remove(db);
  return db;
}

void BM_RunShell(benchmark::State& state) {
  const fs::path script = dumpFile();
  for (auto _ : state) {
    state.PauseTiming();
    const fs::path db = freshDatabase();
    state.ResumeTiming();
    // The shell reads the whole dump from stdin into the new file.
    bench::runSqliteShell("'" + db.string() + "' < '" + script.string() + "'");
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(fs::file_size(script)));
}

void BM_RunOwn(benchmark::State& state) {
  const fs::path script = dumpFile();
  for (auto _ : state) {
    state.PauseTiming();
    const fs::path db = freshDatabase();
    SqliteDB connection;
    connection.open(db.string(), true);
    state.ResumeTiming();
    // The script is read from the file by path, not loaded into memory here.
    if (transfer::runSqlScript(connection, script, goOn).status !=
        transfer::TransferResult::Status::Done)
      state.SkipWithError("failed");
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(fs::file_size(script)));
  state.counters["peak_MiB"] = static_cast<double>(bench::peakResidentKiB()) / 1024.0;
}

// Real time, because the shell benchmarks spend their time in child processes.
BENCHMARK(BM_DumpShell)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();
BENCHMARK(BM_DumpOwn)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();
BENCHMARK(BM_RunShell)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();
BENCHMARK(BM_RunOwn)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // The folder and its databases are removed unless the bench folder is kept.
  if (!tabulor::bench::benchFolderIsKept()) fs::remove_all(folder());
}
