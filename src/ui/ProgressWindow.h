#pragma once

#include "ui/BusyWork.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QPointer>
#include <QString>

class QLabel;
class QProgressBar;
class QPushButton;

// Work on the window's thread that a person may wait on for more than a
// moment (a print run, an export): it lives on the work's stack, and the work
// calls step() between its pieces (a page, a row). Once the work has lasted
// kShowAfterMs a small window shows over the others: what the work is, how
// much of it is done ("N of M rows"), a bar and a Cancel button; a short run
// shows nothing. While it lives the other windows are painted but take no
// input (before the window shows, input waits; once it shows, it is modal),
// so nothing can start a second run. Cancel, Esc, closing the window or a
// termination signal make step() return false: the work stops there, undoes
// what it has written and returns as if it had not run.
class ProgressWindow : public QDialog
{
    Q_OBJECT

  public:
    // What is counted, and so what the line says.
    enum class Count {
        Rows,  // "N of M rows"
        Pages, // "N of M pages"
        // Pages whose number is not known before the end, the bar by the
        // rows they hold: "Page P: N of M rows".
        PagesOfRows,
        // Rows whose number is not known before the end: "N rows read", the
        // bar moving without an end.
        RowsRead,
        // Nothing counted: the caption says what is awaited, the bar moves
        // without an end.
        Waiting,
    };

    // Whether timers and network replies run while the work goes on.
    enum class Timers {
        Run,
        // They wait for the end: the work holds the book's transaction, and
        // nothing else may write into it (nor be undone with it).
        Wait,
    };

    ProgressWindow(const QString &caption, Count count, Timers timers = Timers::Run);
    ~ProgressWindow() override;

    // Says that 'done' of 'total' are done ('page' for PagesOfRows); now and
    // then lets the windows paint and Cancel be pressed. False once the work
    // must stop.
    bool step(qint64 done, qint64 total, qint64 page = 0);
    // The work's count is complete and its result is being finished (a file
    // written out): the line says so; otherwise as step().
    bool finishing();
    // The work is about to store its change for good (the commit of its
    // transaction, then what follows it): false, with nothing changed, when
    // it was stopped before. From then on it can no longer be undone, so the
    // line says it is being finished, the Cancel button is gone and Esc and
    // the close box do nothing; the window is painted at once when shown.
    bool beyondUndo();
    bool isBeyondUndo() const { return m_beyondUndo; }
    bool cancelled() const;

    // What step() was last told, and the line it makes of it.
    qint64 done() const { return m_done; }
    qint64 total() const { return m_total; }
    QString line() const;

    static constexpr int kShowAfterMs = 500;
    // Test seam: the window shows this long after the work began (negative:
    // back to kShowAfterMs).
    static void setShowAfterMs(int ms);

    void reject() override;

  private:
    void showOverTheWindows();
    void refresh();
    // Shows the window once it is due, and lets the windows paint now and
    // then ('now': at once).
    void keepShown(bool now);

    BusyWork m_busy;
    Count m_count;
    Timers m_timers;
    QElapsedTimer m_since;
    QLabel *m_caption = nullptr;
    QLabel *m_line = nullptr;
    QProgressBar *m_bar = nullptr;
    QPushButton *m_cancel = nullptr;
    qint64 m_done = 0;
    qint64 m_total = 0;
    qint64 m_page = 0;
    bool m_cancelled = false;
    bool m_finishing = false;
    bool m_beyondUndo = false;
    bool m_shown = false;
    QPointer<QWidget> m_before; // the window that had the keyboard when this one showed
};
