// Keeping the window answering through any long engine or file work, and what 取消 holds back.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include <QObject>
#include <QString>

class QWidget;

namespace tabulor {

class BusyProgress;
class SqliteDB;
class WithheldFailureReports;

// The one mechanism of long work. Whatever command started it, engine work that lasts (the
// connection's progress handler) and the program's own long work (a file copy, a workbook,
// a CSV transfer) keep the window answering through one BusyProgress: a busy cursor, then
// after half a second one dialog, whose 取消 is offered wherever stopping loses nothing.
//
// What can run while a statement runs: paint, and the busy dialog's 取消; nothing else.
// The BusyProgress's InputGuard holds back every other input (it is dropped; close
// requests and a window's destruction wait for the end of the work), and work posted
// from the window goes through whenEngineFree. So no handler ever runs inside another,
// and no second call starts on the connection.
//
// 取消 stops the statement running at that moment, once: it fails and undoes its own work,
// and what the program reads afterwards runs. The work it belonged to is then cancelled:
// the log says "已取消：" and its name, and its failure boxes and failure lines are held
// back until it ends.
//
// Threads: the window's thread, but for the progress handler. A step run beside the window
// (SqliteDB::runLongStep, Work::runBeside) runs on a thread of its own; the progress handler
// called there only says whether 取消 stopped the step, while the window's thread keeps the
// dialog and, on 取消, interrupts the connection.
class EngineWatch : public QObject {
 public:
  // How 取消 stops a piece of work.
  enum class Cancelling {
    // 取消 interrupts the statement running at that moment, which undoes that statement
    // alone: offered outside a transaction and outside the program's own reads.
    Statement,
    // The piece undoes its own work (its own rollback, a file not yet put in place): 取消
    // is offered until endCancelling, the piece hears it from keepGoing and reports it
    // itself (it knows what it left undone), and a statement running then is interrupted
    // only outside a transaction.
    OwnChecks,
  };

  // One named piece of work, from its start to its end (a command, a show, an edit).
  // Pieces nest: an inner one (showing the table afresh after a command) names the
  // dialog while it runs and is cancelled on its own. When the outermost ends, its
  // dialog closes and the work deferred meanwhile runs. The outermost piece begins with
  // no cell editor open: one open in the focused window is committed first, as the
  // edit's own piece.
  class Work {
   public:
    ~Work();
    Work(const Work&) = delete;
    Work& operator=(const Work&) = delete;

    // For work of the piece's own (Cancelling::OwnChecks), called now and then: keeps the
    // window answering; false once 取消 stopped the piece.
    bool keepGoing();
    // How far the work has come, shown as the dialog's bar; a total of 0 is unknown.
    void setProgress(std::int64_t done, std::int64_t total);
    // From here on the work can no longer be undone: 取消 goes away.
    void endCancelling();
    // Runs a step that cannot call back (the disk copying, a library writing a file) on a
    // thread of its own; every 50 ms meanwhile the window answers, and turn is told
    // whether to go on. The step must touch no widget; an exception from it comes out here.
    void runBeside(const std::function<void()>& step,
                   const std::function<void(bool goOn)>& turn = {});

   private:
    friend class EngineWatch;
    Work(EngineWatch& watch, const QString& what, Cancelling cancelling);

    EngineWatch& watch_;
    std::size_t depth_;
  };

  EngineWatch(QWidget* window, SqliteDB& db, std::function<void(const QString&)> log);
  ~EngineWatch() override;
  EngineWatch(const EngineWatch&) = delete;
  EngineWatch& operator=(const EngineWatch&) = delete;

  [[nodiscard]] Work begin(const QString& what, Cancelling cancelling = Cancelling::Statement) {
    return Work(*this, what, cancelling);
  }
  // True once 取消 stopped a statement of the innermost work, until that work ends.
  bool cancelled() const;
  // Runs the work from the event loop once no statement runs and no work is under way.
  void whenEngineFree(std::function<void()> work);

 private:
  struct Piece {
    QString what;
    Cancelling cancelling = Cancelling::Statement;
    bool cancellable = true;  // for OwnChecks: until endCancelling
    std::int64_t done = 0;
    std::int64_t total = 0;
    std::unique_ptr<WithheldFailureReports> withheld;  // set once cancelled
  };

  bool ownsCancelling() const;
  bool statementGoesOn();
  bool answer(bool inTransaction);
  void runLongStep(const std::function<void()>& step);
  void runBeside(const std::function<void()>& step, const std::function<void()>& turn);
  void cancelInnermost();
  void leave();
  void endBusy();
  bool engineBusy() const;
  void runDeferred();
  const QString& currentWork() const;
  QString busyText() const;
  void relabel();

  QWidget* window_;
  SqliteDB& db_;
  std::function<void(const QString&)> log_;
  std::vector<Piece> pieces_;
  std::unique_ptr<BusyProgress> busy_;
  // 取消 during a step beside the window: read by the handler on the step's thread.
  std::atomic<bool> stopStep_ = false;
  bool busyInTransaction_ = false;  // the dialog's work runs in the user's transaction
  int answering_ = 0;               // inside the handler's turn of the event loop
  int stepsBeside_ = 0;             // a step runs on a thread of its own
  std::vector<std::function<void()>> deferred_;
};

}  // namespace tabulor
