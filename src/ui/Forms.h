#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>

// Showing windows. Every opener shows its window through here, so tests can
// take the place of the user of a modal window.
namespace Forms {

// Shows the window application-modal and returns when it has been closed or
// hidden (or deleted). Works for QDialog and plain QWidget windows alike.
void showModal(QWidget *window);

// Shows the window without waiting; it stops being modal if it was before.
void showModeless(QWidget *window);

// Test double. While installed, showModal() does not wait: it records the
// window, shows it (so its load and activation run) and then runs the modal
// handler on it, if one is set, in place of the user; then it returns.
// Installing or removing clears the handler and the record.
void setTestDouble(bool installed);
void setModalHandler(std::function<void(QWidget *)> handler);
const QList<QPointer<QWidget>> &modalWindows();

} // namespace Forms
