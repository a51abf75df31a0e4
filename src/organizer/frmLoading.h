#pragma once

#include "ui/FormBase.h"
#include "ui/Timer.h"

#include <QLabel>
#include <QProgressBar>
#include <QWidget>

// The small progress window of the Messenger synchronisation at start-up. It
// completes itself: once created, its timer raises the bar by one every 100 ms
// and the window closes and deletes itself on the tick after the bar reached
// 100, shown or not.
class frmLoading : public FormBase<QWidget>
{
    Q_OBJECT

  public:
    explicit frmLoading(QWidget *parent = nullptr);

    void Timer1_Timer();

    QLabel *Label1;
    QProgressBar *ProgressBar1;
    Timer *Timer1;
};
