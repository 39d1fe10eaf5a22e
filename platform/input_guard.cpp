// What reaches the program while engine or file work runs: paint, and the busy dialog's 取消.

#include "platform/input_guard.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWindow>

namespace tabulor {
namespace {

// Everything the user does with the mouse, the keyboard, a pen, a touch screen or a drag;
// the focus leaving a widget belongs here too, since an open cell editor commits on it.
bool isUserInput(QEvent::Type type) {
  switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonRelease:
    case QEvent::NonClientAreaMouseButtonDblClick:
    case QEvent::NonClientAreaMouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::InputMethod:
    case QEvent::ContextMenu:
    case QEvent::ToolTip:
    case QEvent::WhatsThis:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::DragLeave:
    case QEvent::Drop:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
    case QEvent::Gesture:
    case QEvent::NativeGesture:
    case QEvent::FocusOut:
      return true;
    default:
      return false;
  }
}

}  // namespace

InputGuard::InputGuard(std::function<void()> dismiss,
                       std::function<void(std::function<void()>)> later)
    : dismiss_(std::move(dismiss)), later_(std::move(later)) {
  qApp->installEventFilter(this);
}

InputGuard::~InputGuard() {
  qApp->removeEventFilter(this);
  for (const QPointer<QWidget>& window : closes_)
    later_([window] {
      if (window) window->close();
    });
  for (const QPointer<QWidget>& window : deletions_)
    later_([window] {
      if (window) window->deleteLater();
    });
}

bool InputGuard::isBusyDialog(const QObject* receiver) const {
  if (!busyDialog_) return false;
  // A widget's own objects count as the widget: the dialog's Esc comes as an event to its
  // QShortcut, which calls 取消.
  for (const QObject* object = receiver; object; object = object->parent())
    if (object->isWidgetType()) return static_cast<const QWidget*>(object)->window() == busyDialog_;
  return receiver == busyDialog_->windowHandle();
}

void InputGuard::holdClose(QWidget* receiver) {
  QWidget* window = receiver->window();
  if (!closes_.contains(window)) closes_.push_back(window);
}

bool InputGuard::eventFilter(QObject* receiver, QEvent* event) {
  const QEvent::Type type = event->type();
  if (type == QEvent::DeferredDelete) {
    // A window closed during the work may still be on the stack below it.
    auto* widget = qobject_cast<QWidget*>(receiver);
    if (!widget || !widget->isWindow() || widget == busyDialog_) return false;
    if (!deletions_.contains(widget)) deletions_.push_back(widget);
    return true;
  }
  const bool toBusyDialog = isBusyDialog(receiver);
  if (type == QEvent::Close) {
    // The program's own closes go ahead; the user's wait for the work, or mean 取消. Only the
    // widget's event tells them apart: Qt sends every close of a window to its QWindow as
    // spontaneous, the program's accept() and close() too.
    if (!event->spontaneous() || !receiver->isWidgetType()) return false;
    if (toBusyDialog)
      dismiss_();
    else
      holdClose(static_cast<QWidget*>(receiver));
    event->ignore();
    return true;
  }
  if (!isUserInput(type)) return false;
  if (!toBusyDialog) return true;
  if (type == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
    dismiss_();
    return true;
  }
  return false;
}

}  // namespace tabulor
