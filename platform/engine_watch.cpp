// Keeping the window answering through any long engine or file work, and what 取消 holds back.

#include "platform/engine_watch.h"

#include <chrono>
#include <future>

#include <QAbstractEventDispatcher>
#include <QThread>

#include "platform/busy_progress.h"
#include "platform/egrid.h"
#include "platform/prompts.h"
#include "sqlitedb/sqlite_db.h"

namespace tabulor {
namespace {

// Engine work that no piece names: the window's own, outside any command.
const QString kUnnamedWork = QStringLiteral("读写数据库");

// How often the window answers while a step runs beside it.
constexpr auto kTurnInterval = std::chrono::milliseconds(50);

// Counts while it lives, however the scope is left.
class Counting {
 public:
  explicit Counting(int& count) : count_(count) { ++count_; }
  ~Counting() { --count_; }
  Counting(const Counting&) = delete;
  Counting& operator=(const Counting&) = delete;

 private:
  int& count_;
};

}  // namespace

EngineWatch::Work::Work(EngineWatch& watch, const QString& what, Cancelling cancelling)
    : watch_(watch), depth_(watch.pieces_.size()) {
  if (depth_ == 0) EGrid::finishFocusedEdit();
  Piece piece;
  piece.what = what;
  piece.cancelling = cancelling;
  watch_.pieces_.push_back(std::move(piece));
  watch_.relabel();
}

EngineWatch::Work::~Work() { watch_.leave(); }

bool EngineWatch::Work::keepGoing() {
  if (watch_.pieces_[depth_].withheld) return false;
  watch_.answer(false);
  return !watch_.pieces_[depth_].withheld;
}

void EngineWatch::Work::setProgress(std::int64_t done, std::int64_t total) {
  Piece& piece = watch_.pieces_[depth_];
  piece.done = done;
  piece.total = total;
}

void EngineWatch::Work::endCancelling() {
  watch_.pieces_[depth_].cancellable = false;
  if (watch_.busy_) watch_.busy_->setCancellable(false);
}

void EngineWatch::Work::runBeside(const std::function<void()>& step,
                                  const std::function<void(bool goOn)>& turn) {
  watch_.runBeside(step, [this, &turn] {
    const bool goOn = keepGoing();
    if (turn) turn(goOn);
  });
}

EngineWatch::EngineWatch(QWidget* window, SqliteDB& db, std::function<void(const QString&)> log)
    : window_(window), db_(db), log_(std::move(log)) {
  db_.setProgressHandler([this] { return statementGoesOn(); });
  db_.setLongStepRunner([this](const std::function<void()>& step) { runLongStep(step); });
  // The event loop waits for input only once the work has returned or asks the user
  // something: no statement runs then, so the dialog goes.
  if (auto* dispatcher = QAbstractEventDispatcher::instance())
    connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, [this] {
      endBusy();
      if (pieces_.empty()) runDeferred();
    });
}

EngineWatch::~EngineWatch() {
  db_.setProgressHandler({});
  db_.setLongStepRunner({});
}

bool EngineWatch::cancelled() const { return !pieces_.empty() && pieces_.back().withheld; }

void EngineWatch::whenEngineFree(std::function<void()> work) {
  QMetaObject::invokeMethod(
      this,
      [this, work = std::move(work)]() mutable {
        if (engineBusy())
          deferred_.push_back(std::move(work));
        else
          work();
      },
      Qt::QueuedConnection);
}

bool EngineWatch::engineBusy() const {
  return answering_ > 0 || stepsBeside_ > 0 || !pieces_.empty();
}

void EngineWatch::runDeferred() {
  std::vector<std::function<void()>> ready;
  ready.swap(deferred_);
  for (auto& work : ready) whenEngineFree(std::move(work));
}

const QString& EngineWatch::currentWork() const {
  return pieces_.empty() ? kUnnamedWork : pieces_.back().what;
}

QString EngineWatch::busyText() const {
  return busyLabel(QStringLiteral("正在") + currentWork() + QStringLiteral("，请稍候……"),
                   busyInTransaction_);
}

void EngineWatch::relabel() {
  if (busy_) busy_->setLabel(busyText());
}

bool EngineWatch::ownsCancelling() const {
  return !pieces_.empty() && pieces_.back().cancelling == Cancelling::OwnChecks;
}

bool EngineWatch::statementGoesOn() {
  // On the thread of a step beside the window only the answer is given; the window is
  // kept by the thread that waits for the step.
  if (QThread::currentThread() != thread()) return !stopStep_;
  const bool inTransaction = db_.inTransaction();
  if (answer(inTransaction)) return true;
  // Interrupting a change inside a transaction would undo more than the piece's own work.
  return ownsCancelling() && inTransaction;
}

bool EngineWatch::answer(bool inTransaction) {
  const bool own = ownsCancelling();
  const bool offered = own ? pieces_.back().cancellable && !pieces_.back().withheld
                           : !inTransaction && db_.stoppable();
  const bool unstoppableTransaction = !own && inTransaction;
  if (!busy_) {
    busyInTransaction_ = unstoppableTransaction;
    // Over whichever window the user is working in (the console, the designer).
    QWidget* over = dialogParent();
    busy_ = std::make_unique<BusyProgress>(
        over ? over : window_, busyText(), offered,
        [this](std::function<void()> later) { whenEngineFree(std::move(later)); });
  } else if (busyInTransaction_ != unstoppableTransaction) {
    busyInTransaction_ = unstoppableTransaction;
    relabel();
  }
  busy_->setCancellable(offered);
  if (!pieces_.empty()) busy_->setProgress(pieces_.back().done, pieces_.back().total);
  bool goOn = true;
  {
    const Counting turn(answering_);
    goOn = busy_->keepGoing();
  }
  if (!goOn) cancelInnermost();
  return goOn;
}

void EngineWatch::runLongStep(const std::function<void()>& step) {
  // The window's thread makes no call on the connection while the step runs beside it.
  const bool inTransaction = db_.inTransaction();
  const bool own = ownsCancelling();
  struct StopStepReset {
    std::atomic<bool>& stop;
    ~StopStepReset() { stop = false; }
  } reset{stopStep_};
  runBeside(step, [this, inTransaction, own] {
    if (answer(inTransaction) || (own && inTransaction)) return;
    stopStep_ = true;
    db_.interrupt();
  });
}

void EngineWatch::runBeside(const std::function<void()>& step, const std::function<void()>& turn) {
  const Counting beside(stepsBeside_);
  std::future<void> done = std::async(std::launch::async, step);
  while (done.wait_for(kTurnInterval) != std::future_status::ready) turn();
  done.get();
}

void EngineWatch::cancelInnermost() {
  if (!ownsCancelling()) log_(QStringLiteral("已取消：") + currentWork());
  if (!pieces_.empty() && !pieces_.back().withheld)
    pieces_.back().withheld = std::make_unique<WithheldFailureReports>();
  // Each 取消 stops one statement; work after it gets a dialog of its own.
  busy_.reset();
}

void EngineWatch::leave() {
  pieces_.pop_back();
  if (!pieces_.empty()) return relabel();
  endBusy();
  runDeferred();
}

void EngineWatch::endBusy() {
  // Never under the feet of the handler's own turn of the event loop.
  if (answering_ == 0 && stepsBeside_ == 0) busy_.reset();
}

}  // namespace tabulor
