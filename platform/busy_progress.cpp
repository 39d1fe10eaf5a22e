// The busy cursor and progress dialog of long work.

#include "platform/busy_progress.h"

#include <algorithm>

#include <QApplication>
#include <QProgressDialog>
#include <QThread>

#include "platform/environment.h"

namespace tabulor {
namespace {

constexpr std::int64_t kDialogDelayMs = 500;
// Often enough for a smooth window, rarely enough to cost the work nothing.
constexpr std::int64_t kPaintIntervalMs = 50;
// The bar counts in thousandths: its range is an int, and files pass 2 GB.
constexpr std::int64_t kProgressSteps = 1000;

}  // namespace

QString busyLabel(const QString& label, bool inTransaction) {
  return inTransaction
             ? label + QStringLiteral("\n（事务进行中：中断会撤销整个事务，所以不能取消。）")
             : label;
}

BusyProgress::BusyProgress(QWidget* parent, const QString& label, bool cancellable,
                           std::function<void(std::function<void()>)> later)
    : parent_(parent),
      label_(label),
      cancellable_(cancellable),
      guard_([this] { dismiss(); }, std::move(later)),
      startedAt_(environment().tickCount()),
      paintedAt_(startedAt_) {
  QApplication::setOverrideCursor(Qt::WaitCursor);
}

BusyProgress::~BusyProgress() {
  QApplication::restoreOverrideCursor();
  delete dialog_.data();
}

void BusyProgress::setCancellable(bool cancellable) {
  if (cancellable == cancellable_) return;
  cancellable_ = cancellable;
  if (!dialog_) return;
  if (cancellable)
    dialog_->setCancelButtonText(QStringLiteral("取消"));
  else
    dialog_->setCancelButton(nullptr);
}

void BusyProgress::setLabel(const QString& label) {
  label_ = label;
  if (dialog_) dialog_->setLabelText(label);
}

void BusyProgress::setProgress(std::int64_t done, std::int64_t total) {
  done_ = done;
  total_ = total;
  if (dialog_) showProgress();
}

bool BusyProgress::keepGoing() {
  Q_ASSERT_X(QThread::currentThread() == qApp->thread(), "BusyProgress::keepGoing",
             "called beside the window's thread");
  const std::int64_t now = environment().tickCount();
  if (now - paintedAt_ >= kPaintIntervalMs) {
    paintedAt_ = now;
    if (!dialog_ && now - startedAt_ >= kDialogDelayMs) showDialog();
    // The guard lets nothing but paint and the dialog's 取消 through.
    QCoreApplication::processEvents();
  }
  return !(dialog_ && cancellable_ && dialog_->wasCanceled());
}

// Esc and × on the dialog: 取消 where it is offered, else nothing.
void BusyProgress::dismiss() {
  if (dialog_ && cancellable_) dialog_->cancel();
}

void BusyProgress::showDialog() {
  dialog_ = new QProgressDialog(label_, QString(), 0, 0, parent_);
  dialog_->setObjectName(kBusyDialogName);
  dialog_->setWindowTitle(QStringLiteral("请稍候"));
  // Not modal: the InputGuard already keeps input from the other windows, and Qt's modality
  // would throw away their close requests, which the guard carries out after the work.
  dialog_->setWindowModality(Qt::NonModal);
  dialog_->setAutoClose(false);
  dialog_->setAutoReset(false);
  if (cancellable_)
    dialog_->setCancelButtonText(QStringLiteral("取消"));
  else
    dialog_->setCancelButton(nullptr);
  showProgress();
  guard_.letThrough(dialog_);
  dialog_->show();
}

void BusyProgress::showProgress() {
  if (total_ <= 0) return;
  dialog_->setMaximum(static_cast<int>(kProgressSteps));
  dialog_->setValue(
      static_cast<int>(std::clamp(done_, std::int64_t{0}, total_) * kProgressSteps / total_));
}

}  // namespace tabulor
