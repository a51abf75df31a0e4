#pragma once

#include "organizer/SlidingPopup.h"
#include "ui/FormBase.h"
#include "ui/Timer.h"

#include <QLabel>
#include <QWidget>

// The small window that announces a mail check: that an account is being
// checked, how many messages a check found, why it failed, or that there is
// no account. It slides up at the bottom right of the screen, stays on top,
// and slides down and goes at its time-out. A click on its text starts the
// user's mail program, or after a failure opens the options dialog. One
// window at a time; it deletes itself when it closes.
class frmPopupEmail : public FormBase<QWidget>
{
    Q_OBJECT

  public:
    // Shows the window without waiting, loading it when it is not loaded.
    static frmPopupEmail *mostrar();
    // The loaded window; nullptr when there is none.
    static frmPopupEmail *current();

    // Writes a result or a failure: the text, and the time-out started afresh
    // at 5 s. A window that had begun to slide away comes back up.
    void mostrarResultado(const QString &text);

    void TimerTimeout_Timer();
    void StatusLabel_Click();

    // Top of the window in twips, as the slide moves it.
    int Top() const { return slide->Top(); }

    QLabel *StatusLabel;
    QLabel *Image1;
    SlidingPopup *slide;
    Timer *TimerUp;   // the slide's
    Timer *TimerDown; // the slide's
    Timer *TimerTimeout;

  protected:
    void Form_Load() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

  private:
    frmPopupEmail();
    void showText(const QString &text);
};
