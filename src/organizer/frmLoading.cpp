/*
 * Shows a frameless white window with a label and a progress bar that runs to its end by itself. A
 * timer made in the constructor drives Timer1_Timer, which raises the bar by one on each tick.
 * Once the bar is at 100, it stops the timer, closes the window and schedules its deletion.
 */
#include "organizer/frmLoading.h"

#include "shell/core/Texts.h"
#include "ui/Twips.h"

#include <QGuiApplication>
#include <QScreen>

frmLoading::frmLoading(QWidget *parent) : FormBase<QWidget>(parent, Qt::Tool | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("frmLoading"));
    setAttribute(Qt::WA_DeleteOnClose);
    Twips::useDesignFont(this);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    setAutoFillBackground(true);

    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAlignment(Qt::AlignCenter);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    ProgressBar1->setTextVisible(false);

    // In twips, the label and the bar span the window's full 4200 width, and the bar's bottom edge
    // (480 + 255) meets the 735 height.
    Label1->setGeometry(Twips::rect(0, 120, 4200, 255));
    ProgressBar1->setGeometry(Twips::rect(0, 480, 4200, 255));
    setFixedSize(Twips::size(4200, 735));
    // The window is centred on the primary screen's available area; with no primary screen it
    // keeps its default place.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    Label1->setText(textOrEmpty(242));
    Timer1 = new Timer(this, 100, true);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    connect(Timer1, &Timer::tick, this, &frmLoading::Timer1_Timer);
}

void frmLoading::Timer1_Timer()
{
    // From 0, it takes 100 ticks to reach 100, and the 101st tick ends the window.
    if (ProgressBar1->value() < 100) {
        ProgressBar1->setValue(ProgressBar1->value() + 1);
        return;
    }
    Timer1->setEnabled(false);
    close();
    // Never shown, the window is not closed by close(): it goes all the same.
    deleteLater();
}
