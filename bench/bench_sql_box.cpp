// A 20 MB SQL file in the console's SQL box: 从文件导入 to the first paint, Ctrl+End and
// Ctrl+Home, the longest step of the background styling that follows, and a key typed at
// the end, each to its paint. "assistive" repeats it with the accessibility bridge active and a
// screen reader's questions after every step (the text's length, the caret, its line).
#include <benchmark/benchmark.h>
#include <time.h>

#include <QAccessible>
#include <QAccessibleTextInterface>
#include <QElapsedTimer>
#include <QTest>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>

#include "app/app_state.h"
#include "app/main_window.h"
#include "bench/bench_folder.h"
#include "bench/offscreen_main.h"
#include "console/sql_console_window.h"
#include "console/sql_editor.h"
#include "platform/prompts.h"

namespace {

using namespace tabulor;
namespace fs = std::filesystem;

constexpr std::size_t kFileBytes = 20 * 1024 * 1024;
constexpr int kKeysTyped = 20;

const fs::path& benchFolder() { return bench::benchFolder("sql-box-"); }

// Lines as a dump holds them, with Chinese text, comments and quoted names.
const fs::path& sqlFile() {
  static const fs::path path = [] {
    const fs::path file = benchFolder() / "big.sql";
    std::ofstream out(file, std::ios::binary);
    std::size_t written = 0;
    for (int i = 0; written < kFileBytes; ++i) {
      const std::string line = "insert into \"订单 明细\" (编号, 客户, 金额, 备注) values (" +
                               std::to_string(i) + ", '客户" + std::to_string(i % 977) + "', " +
                               std::to_string(i % 10000) + ".5, 'ok'); -- 第" + std::to_string(i) +
                               "行\r\n";
      out << line;
      written += line.size();
    }
    return file;
  }();
  return path;
}

// Answers the open-file dialog with the big file.
class FileAnswer : public Prompts {
 public:
  using Prompts::messageBox;
  Answer messageBox(const QString&, const QString&, int) override { return Answer::Ok; }
  std::optional<QString> inputBox(const QString&, const QString&, const QString&) override {
    return std::nullopt;
  }
  std::optional<QString> openFileName(const FileDialogRequest&) override {
    return QString::fromStdString(sqlFile().string());
  }
  std::optional<QString> saveFileName(const FileDialogRequest&) override { return std::nullopt; }
  void popupMenu(QMenu&, const QPoint&) override {}
};

// This thread's processor time: what a step costs whatever else the machine is doing.
double threadMilliseconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

double millisecondsOf(QElapsedTimer& timer) {
  return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

struct Screen {
  SqlEditor& box;
  QAccessibleTextInterface* reader;  // null without a screen reader

  // Paints what the user sees, then lets a screen reader ask what it asks.
  void show() {
    box.viewport()->repaint();
    if (!reader) return;
    benchmark::DoNotOptimize(reader->characterCount());
    int start = 0;
    int end = 0;
    benchmark::DoNotOptimize(
        reader->textAtOffset(reader->cursorPosition(), QAccessible::LineBoundary, &start, &end));
  }

  // The longest single step of the event loop while the background work goes on.
  double longestIdleStep(int milliseconds) {
    double longest = 0;
    QElapsedTimer total;
    total.start();
    while (total.elapsed() < milliseconds) {
      QElapsedTimer step;
      step.start();
      QCoreApplication::processEvents();
      show();
      longest = std::max(longest, millisecondsOf(step));
    }
    return longest;
  }
};

void measureBigFile(benchmark::State& state, bool assistive) {
  FileAnswer answers;
  setPrompts(&answers);
  QAccessible::setActive(assistive);
  sqlFile();
  for (auto _ : state) {
    AppState app;
    app.displayLimit = 1000;
    MainWindow window(app);
    window.action(Command::RunSql)->trigger();
    auto* console = window.findChild<SqlConsoleWindow*>();
    if (!console) throw std::runtime_error("the console did not open");
    SqlEditor& box = *console->编辑框_SQL语句;
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&box);
    Screen screen{box, assistive ? accessible->textInterface() : nullptr};
    box.setFocus();

    QElapsedTimer timer;
    timer.start();
    const double loadStart = threadMilliseconds();
    console->importSqlFromFile();
    screen.show();
    const double load = millisecondsOf(timer);
    const double loadProcessor = threadMilliseconds() - loadStart;
    const double loadIdle = screen.longestIdleStep(1500);

    timer.restart();
    QTest::keyClick(&box, Qt::Key_End, Qt::ControlModifier);
    screen.show();
    const double toEnd = millisecondsOf(timer);
    const double endIdle = screen.longestIdleStep(1500);

    double typingTotal = 0;
    double typingLongest = 0;
    for (int i = 0; i < kKeysTyped; ++i) {
      timer.restart();
      QTest::keyClick(&box, static_cast<char>('a' + i % 26));
      screen.show();
      typingTotal += millisecondsOf(timer);
      typingLongest = std::max(typingLongest, millisecondsOf(timer));
    }

    timer.restart();
    QTest::keyClick(&box, Qt::Key_Home, Qt::ControlModifier);
    screen.show();
    const double toHome = millisecondsOf(timer);

    state.SetIterationTime(load / 1000);
    state.counters["MB"] = static_cast<double>(box.length()) / 1e6;
    state.counters["load_to_paint_ms"] = load;
    state.counters["load_to_paint_cpu_ms"] = loadProcessor;
    state.counters["load_idle_step_ms"] = loadIdle;
    state.counters["ctrl_end_ms"] = toEnd;
    state.counters["end_idle_step_ms"] = endIdle;
    state.counters["ctrl_home_ms"] = toHome;
    state.counters["key_at_end_ms"] = typingTotal / kKeysTyped;
    state.counters["key_at_end_max_ms"] = typingLongest;
  }
  QAccessible::setActive(false);
  setPrompts(nullptr);
}

void BM_BigSqlFile(benchmark::State& state) { measureBigFile(state, false); }
void BM_BigSqlFileAssistive(benchmark::State& state) { measureBigFile(state, true); }

BENCHMARK(BM_BigSqlFile)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BigSqlFileAssistive)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return tabulor::bench::runOffscreenBenchmarks(argc, argv, benchFolder(),
                                                bench::benchFolderIsKept());
}
