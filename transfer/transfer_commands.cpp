// The CSV commands: "导入CSV文件..." and "导出为CSV文件..." of the menu "表", and the export of
// the console's query; "导出为SQL文件..." and "执行SQL文件..." of the menu "其它操作".

#include "transfer/transfer_commands.h"

#include <QAction>
#include <QMenu>

#include "app/host_window.h"
#include "app/subsystem_commands.h"
#include "platform/engine_watch.h"
#include "platform/prompts.h"
#include "platform/qstring_conversion.h"
#include "report/message_flags.h"
#include "transfer/core/csv_export.h"
#include "transfer/core/csv_import.h"
#include "transfer/core/sql_dump.h"
#include "transfer/core/sql_script.h"
#include "transfer/csv_choices.h"
#include "transfer/csv_export_dialog.h"
#include "transfer/csv_import_dialog.h"
#include "transfer/sql_export_dialog.h"

namespace tabulor {
namespace {

// These names serve as file-dialog titles and busy-dialog labels, and begin the log lines and
// failure boxes; an import failure, for example, reads "导入CSV文件失败：" followed by the fault.
const QString kImportWork = QStringLiteral("导入CSV文件");
const QString kExportWork = QStringLiteral("导出为CSV文件");
const QString kSqlExportWork = QStringLiteral("导出为SQL文件");
const QString kSqlRunWork = QStringLiteral("执行SQL文件");

// The filter lists label and patterns in turn, split by "|": one entry for CSV-like text, one for
// all files.
FileDialogRequest openRequest() {
  FileDialogRequest request;
  request.filter = QStringLiteral("CSV文件(*.csv;*.tsv;*.txt)|*.csv;*.tsv;*.txt|所有文件(*.*)|*.*");
  request.title = kImportWork;
  return request;
}

FileDialogRequest saveRequest() {
  FileDialogRequest request;
  request.filter = QStringLiteral(
      "CSV文件(*.csv)|*.csv|制表符分隔的文本(*.tsv;*.txt)|*.tsv;*.txt|所有文件(*.*)|*.*");
  request.defaultExtension = QStringLiteral("csv");
  request.title = kExportWork;
  // Saving may name a file that does not exist yet.
  request.fileMustExist = false;
  return request;
}

// Runs the transfer as a piece of work of its own: the busy dialog shows how far it has
// come, and 取消 stops it until the work says it is past undoing (lastStep). A failure
// that 取消 caused (an interrupted read) is the cancel.
using TransferRun = std::function<transfer::TransferResult(
    const transfer::TransferProgress& progress, const std::function<void()>& lastStep)>;

transfer::TransferResult underBusyDialog(HostWindow& window, const QString& what,
                                         const TransferRun& run) {
  // work lives until this function returns, so the busy dialog covers the whole run. The progress
  // callback shows done of total and returns keepGoing(), and a false return is how the run learns
  // of 取消.
  auto work = window.beginWork(what, EngineWatch::Cancelling::OwnChecks);
  transfer::TransferResult result = run(
      [&work](std::int64_t done, std::int64_t total) {
        work.setProgress(done, total);
        return work.keepGoing();
      },
      [&work] { work.endCancelling(); });
  // A failure becomes a cancel only when the window says the work was cancelled. The row count and
  // fault are dropped, so report() writes one log line instead of an error box.
  if (result.status == transfer::TransferResult::Status::Failed && window.workCancelled())
    result = {transfer::TransferResult::Status::Cancelled, 0, {}};
  return result;
}

// The outcome for the user: 取消 is one log line; a failure a box with the line and the
// reason, and what the failure left (failedNote); success a log line and a box.
void report(HostWindow& window, const transfer::TransferResult& result, const QString& work,
            const QString& doneLine, const QString& doneText, const QString& failedNote = {}) {
  using Status = transfer::TransferResult::Status;
  if (result.status == Status::Cancelled) {
    window.appendLog(QStringLiteral("已取消：") + work);
    return;
  }
  if (result.status == Status::Failed) {
    window.appendLog(QStringLiteral("[×]") + work + QStringLiteral("失败"));
    // failedNote follows the reason. Of the callers here, only runSqlFile passes one, saying the
    // statements were undone.
    prompts().messageBox(work + QStringLiteral("失败：") + faultText(result.fault) + failedNote,
                         MessageFlags::ErrorIcon);
    return;
  }
  window.appendLog(doneLine);
  prompts().messageBox(doneText, MessageFlags::InformationIcon);
}

// A new table's name that the program's cursor cannot open is the user's to keep, once
// warned.
bool nameAccepted(SqliteDB& db, const transfer::CsvImportRequest& request) {
  // Existing tables, an empty name, or a name openableTableName accepts pass with no question.
  // Only a new table with an unopenable name reaches the warning.
  if (!request.newTable || request.table.empty() || transfer::openableTableName(db, request.table))
    return true;
  // No is the default button, so Enter declines the import; only Yes returns true.
  return prompts().messageBox(
             QStringLiteral("表名称“") + fromProgramText(request.table) +
                 QStringLiteral("”中有字母、数字、下划线和汉字以外的字符，或以数字开头，或是SQL"
                                "的关键字：导入后“打开表”打不开这个表。\n\n仍要用这个名称导入吗？"),
             MessageFlags::WarningIcon | MessageFlags::YesNo | MessageFlags::SecondButtonDefault) ==
         Answer::Yes;
}

}  // namespace

void importCsvFile(HostWindow& window) {
  SqliteDB& db = window.state().db;
  const std::optional<QString> path = prompts().openFileName(openRequest());
  if (!path) return;
  CsvImportDialog dialog(&window, *path, db.listTables(true, false, false));
  if (dialog.exec() != QDialog::Accepted) return;
  const transfer::CsvImportRequest request = dialog.request();
  // The check comes after the dialog, so it judges the name finally chosen. Declining ends the
  // command before the database is touched.
  if (!nameAccepted(db, request)) return;
  const auto result = underBusyDialog(
      window, kImportWork,
      [&](const transfer::TransferProgress& progress, const std::function<void()>& lastStep) {
        return transfer::importCsv(db, request, progress, lastStep);
      });
  // Only a finished import reloads the tree, since the import may have made a new table.
  if (result.status == transfer::TransferResult::Status::Done) window.reloadStructureTree();
  const QString table = fromProgramText(request.table);
  // result.rows fills %1: 250 rows into 客户 gives "已导入 250 条记录到表 客户。".
  report(window, result, kImportWork,
         QStringLiteral("已导入CSV文件：") + *path + QStringLiteral(" → 表 ") + table,
         QStringLiteral("已导入 %1 条记录到表 ").arg(result.rows) + table + QStringLiteral("。"));
}

void exportSelectedObjectToCsv(HostWindow& window) {
  // Without a selected table or view, the box asks for one and the command ends.
  if (!window.isTableSelected() && !window.isViewSelected()) {
    prompts().messageBox(QStringLiteral("请先在左侧的数据库结构中选中要导出的表或视图。"),
                         MessageFlags::InformationIcon);
    return;
  }
  const std::string name = window.selectedObjectName();
  const bool table = window.isTableSelected();
  // Only a table is passed as countedTable. A view's export therefore runs with a total of 0 for
  // the bar.
  exportQueryToCsv(
      window, &window, transfer::wholeTableQuery(name),
      (table ? QStringLiteral("表 ") : QStringLiteral("视图 ")) + fromProgramText(name),
      table ? name : std::string());
}

void exportQueryToCsv(HostWindow& window, QWidget* parent, const std::string& sql,
                      const QString& what, const std::string& countedTable) {
  SqliteDB& db = window.state().db;
  // A refused query is reported as a failure with no rows before any file is asked for. The empty
  // done texts are never shown on this path.
  if (const auto refusal = transfer::queryRefusal(db, sql)) {
    report(window, transfer::TransferResult::failed(0, *refusal), kExportWork, {}, {});
    return;
  }
  const std::optional<QString> path = prompts().saveFileName(saveRequest());
  if (!path) return;
  CsvExportDialog dialog(parent, what, *path);
  if (dialog.exec() != QDialog::Accepted) return;
  transfer::CsvExportRequest request = dialog.request();
  // The query is set after the dialog and replaces whatever sql the dialog's request held.
  request.sql = sql;
  const auto result = underBusyDialog(
      window, kExportWork,
      [&](const transfer::TransferProgress& progress, const std::function<void()>&) {
        // A table's rows are counted quickly, which gives the bar its length; a view's are not.
        const std::int64_t rows =
            countedTable.empty() ? 0 : transfer::countRows(db, countedTable).value_or(0);
        // Reporting 0 of rows first gives the bar its length before any row is read. If 取消 has
        // already been pressed, exportCsv is never called and the result is a cancel.
        if (!progress(0, rows))
          return transfer::TransferResult{transfer::TransferResult::Status::Cancelled, 0, {}};
        return transfer::exportCsv(db, request, rows, progress);
      });
  report(window, result, kExportWork,
         QStringLiteral("已导出为CSV文件：") + what + QStringLiteral(" → ") + *path,
         QStringLiteral("已导出 %1 条记录到文件 ").arg(result.rows) + *path);
}

void addQueryExportItem(HostWindow& window, QMenu& menu, QWidget* parent,
                        const std::function<QString()>& sqlText) {
  QAction* item = menu.addAction(QStringLiteral("导出查询结果为CSV文件..."));
  item->setObjectName(QStringLiteral("菜单_导出查询结果为CSV文件"));
  // Enabled is decided once, from the box's text when the menu is built. A box of only blanks
  // gives a disabled item.
  item->setEnabled(!sqlText().trimmed().isEmpty());
  // sqlText is copied into the handler and called again when the item is chosen, so the export
  // uses the box's text at that moment. The menu is the connection's context object.
  QObject::connect(item, &QAction::triggered, &menu, [&window, parent, sqlText] {
    // This piece of work spans the whole command, file and option dialogs included.
    // underBusyDialog begins its own for the transfer alone.
    const auto work = window.beginWork(QStringLiteral("导出查询结果为CSV文件"));
    exportQueryToCsv(window, parent, toProgramText(sqlText()), QStringLiteral("查询结果"));
  });
}

void exportDatabaseToSql(HostWindow& window) {
  FileDialogRequest request;
  request.filter = QStringLiteral("SQL文件(*.sql)|*.sql|所有文件(*.*)|*.*");
  request.defaultExtension = QStringLiteral("sql");
  request.title = kSqlExportWork;
  request.fileMustExist = false;
  const std::optional<QString> path = prompts().saveFileName(request);
  if (!path) return;
  // With nothing selected, name is empty and the dialog offers only the whole database. The shown
  // text is still built but is not added.
  const bool selected = window.isTableSelected() || window.isViewSelected();
  const std::string name = selected ? window.selectedObjectName() : std::string();
  SqlExportDialog dialog(
      &window, *path, name,
      (window.isTableSelected() ? QStringLiteral("表 ") : QStringLiteral("视图 ")) +
          fromProgramText(name));
  // The dialog stays in scope past the run, because report reads dialog.what() for the log line.
  if (dialog.exec() != QDialog::Accepted) return;
  const transfer::SqlDumpRequest dump = dialog.request();
  SqliteDB& db = window.state().db;
  const auto result = underBusyDialog(
      window, kSqlExportWork,
      [&](const transfer::TransferProgress& progress, const std::function<void()>&) {
        // dumpSql receives only progress; no lastStep is passed to it.
        return transfer::dumpSql(db, dump, progress);
      });
  report(window, result, kSqlExportWork,
         QStringLiteral("已导出为SQL文件：") + dialog.what() + QStringLiteral(" → ") + *path,
         QStringLiteral("已导出 %1 条记录到文件 ").arg(result.rows) + *path);
}

void runSqlFile(HostWindow& window) {
  FileDialogRequest request;
  request.filter = QStringLiteral("SQL文件(*.sql)|*.sql|所有文件(*.*)|*.*");
  request.title = kSqlRunWork;
  const std::optional<QString> path = prompts().openFileName(request);
  if (!path) return;
  SqliteDB& db = window.state().db;
  const auto result = underBusyDialog(
      window, kSqlRunWork,
      [&](const transfer::TransferProgress& progress, const std::function<void()>& lastStep) {
        // The script receives lastStep, so 取消 can stop it only until the script calls it.
        return transfer::runSqlScript(db, nativePath(*path), progress, lastStep);
      });
  // Statements may change the schema, so a finished script reloads the tree.
  if (result.status == transfer::TransferResult::Status::Done) window.reloadStructureTree();
  // Here result.rows counts statements: 12 gives "…中的 12 条语句。". The failure note tells the user
  // the database is unchanged.
  report(
      window, result, kSqlRunWork, QStringLiteral("已执行SQL文件：") + *path,
      QStringLiteral("已执行文件 ") + *path + QStringLiteral(" 中的 %1 条语句。").arg(result.rows),
      QStringLiteral("\n\n文件中的语句都已撤销，数据库没有改变。"));
}

// Each handler captures the window by reference and calls the command's function with it.
void connectTransferCommands(HostWindow& window) {
  window.onCommand(Command::ImportCsv, [&window] { importCsvFile(window); });
  window.onCommand(Command::ExportCsv, [&window] { exportSelectedObjectToCsv(window); });
  window.onCommand(Command::ExportSql, [&window] { exportDatabaseToSql(window); });
  window.onCommand(Command::RunSqlFile, [&window] { runSqlFile(window); });
}

}  // namespace tabulor
