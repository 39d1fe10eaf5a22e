// What reaches the program while engine or file work runs: paint, and the busy dialog's 取消.
#pragma once

#include <functional>

#include <QList>
#include <QObject>
#include <QPointer>
#include <QWidget>

namespace tabulor {

// While it lives, the user's input reaches only the busy dialog; no handler of another
// window runs inside the work. The busy dialog's own handlers and every event that is not
// input (paint, layout, timers, queued calls) go on as usual: the window stays painted, and
// work posted from the window waits by itself (EngineWatch::whenEngineFree).
//
// Held input is dropped, not replayed: a click or key aimed at the screen as it was before
// the work ended would run a command on a screen the work has since changed. What the user
// asked of a whole window is kept instead: a close request (the window's ×, Alt+F4) is
// carried out, and a window's destruction takes place, once the work is over.
//
// Threads: the window's thread only; it filters that thread's events.
class InputGuard : public QObject {
 public:
  // dismiss is what Esc and × on the busy dialog mean: 取消 where it is offered, else
  // nothing. later runs the held closes and destructions once no work runs.
  InputGuard(std::function<void()> dismiss, std::function<void(std::function<void()>)> later);
  ~InputGuard() override;
  InputGuard(const InputGuard&) = delete;
  InputGuard& operator=(const InputGuard&) = delete;

  // The busy dialog, once it is shown: the one window that takes input.
  void letThrough(QWidget* busyDialog) { busyDialog_ = busyDialog; }

 protected:
  bool eventFilter(QObject* receiver, QEvent* event) override;

 private:
  bool isBusyDialog(const QObject* receiver) const;
  void holdClose(QWidget* receiver);

  std::function<void()> dismiss_;
  std::function<void(std::function<void()>)> later_;
  QPointer<QWidget> busyDialog_;
  QList<QPointer<QWidget>> closes_;
  QList<QPointer<QWidget>> deletions_;
};

}  // namespace tabulor
