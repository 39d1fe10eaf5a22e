// The CSV commands: "导入CSV文件..." and "导出为CSV文件..." of the menu "表", and the export of
// the console's query; "导出为SQL文件..." and "执行SQL文件..." of the menu "其它操作".
#pragma once

#include <functional>
#include <string>

#include <QString>

class QMenu;
class QWidget;

namespace tabulor {

class HostWindow;

// Asks for a file, sets the import up in its dialog and runs it under the busy dialog.
void importCsvFile(HostWindow& window);
// The table or view selected in the tree, every row of it.
void exportSelectedObjectToCsv(HostWindow& window);
// Every row of a query that only reads (program text); what names it in the dialog. The
// rows of countedTable, when given, are counted first for the bar.
void exportQueryToCsv(HostWindow& window, QWidget* parent, const std::string& sql,
                      const QString& what, const std::string& countedTable = {});
// Asks for a file and what to write (the whole database, or the table or view selected in
// the tree), and writes it as SQL text under the busy dialog.
void exportDatabaseToSql(HostWindow& window);
// Asks for a file of SQL statements and runs it against the database as one unit of work.
void runSqlFile(HostWindow& window);
// Adds "导出查询结果为CSV文件..." to the console SQL box's context menu: the query the box
// holds when chosen, its dialogs over parent; offered while the box holds more than blanks.
void addQueryExportItem(HostWindow& window, QMenu& menu, QWidget* parent,
                        const std::function<QString()>& sqlText);

}  // namespace tabulor
