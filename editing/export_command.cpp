// The command "导出表格": the main grid's shown cells into the spreadsheet export.

#include "editing/export_command.h"

#include "app/host_window.h"
#include "app/subsystem_commands.h"
#include "platform/egrid.h"
#include "platform/prompts.h"
#include "platform/qstring_conversion.h"

namespace tabulor {

// Every grid cell, fixed rows and columns included, is copied through toProgramText. keepGoing is
// asked after each whole row, so a cancel lands between rows and gives nullopt; a grid of no rows
// never asks and gives an empty table.
std::optional<TextTable> shownGridCells(const EGrid& grid, const std::function<bool()>& keepGoing) {
  TextTable cells(grid.rowCount(), grid.columnCount());
  for (int row = 0; row < cells.rowCount(); ++row) {
    for (int column = 0; column < cells.columnCount(); ++column)
      cells.cell(row, column) = toProgramText(grid.cellText(row, column));
    if (!keepGoing()) return std::nullopt;
  }
  return cells;
}

void exportMainGrid(HostWindow& window, ExportEnvironment environment) {
  const EGrid& grid = window.grid();
  // A grid too large for a workbook is refused before it is copied.
  std::optional<Notice> message = exportSizeRefusal(grid.rowCount(), grid.columnCount());
  if (!message) {
    auto work = window.beginWork(QStringLiteral("导出表格"), EngineWatch::Cancelling::OwnChecks);
    // Both functions hold work by reference, so they serve only inside this block, where work
    // lives.
    environment.keepGoing = [&work] { return work.keepGoing(); };
    // From the handover on, the step can no longer be cancelled; it runs beside the window's
    // thread under the same work.
    environment.handOver = [&work](const std::function<void()>& step) {
      work.endCancelling();
      work.runBeside(step);
    };
    const std::optional<TextTable> cells = shownGridCells(grid, environment.keepGoing);
    // A cancelled copy ends quietly, with no notice.
    if (!cells) return;
    message = exportGridToSpreadsheet(*cells, environment);
  }
  // No message: the export said nothing to show.
  if (!message) return;
  showNotice(*message);
}

void connectExportCommands(HostWindow& window) {
  window.onCommand(Command::ExportTable,
                   [&window] { exportMainGrid(window, ExportEnvironment()); });
}

}  // namespace tabulor
