/*
 * Shows one picture alone on a black, borderless window that fills the screen. The constructor
 * sizes the window, and Form_Load falls back to the main window's full-size picture when
 * setPicture was not called first. Each setPicture or resize places the label through pictureRect.
 * Any mouse press or key closes the window, which then deletes itself.
 */
#include "contacts/frmVerImagem.h"

#include "shell/Main.h"
#include "shell/core/Texts.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPixmap>
#include <QScreen>

frmVerImagem::frmVerImagem(QWidget *parent) : FormBase<QWidget>(parent)
{
    setObjectName(QStringLiteral("frmVerImagem"));
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_DeleteOnClose);
    // Maximised is only a wish a window manager grants; without one the
    // window keeps the size it was given, so it is given the whole screen.
    if (const QScreen *shown = parent ? parent->screen() : QGuiApplication::primaryScreen())
        setGeometry(shown->availableGeometry());
    setWindowState(Qt::WindowMaximized);
    QPalette black = palette();
    black.setColor(QPalette::Window, Qt::black);
    setPalette(black);
    setAutoFillBackground(true);

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    // The label stretches its pixmap to whatever geometry pictureRect gives it, so the scaled-down
    // size is what appears.
    Image1->setScaledContents(true);
    // A click on the picture closes the window as a click beside it does.
    Image1->setAttribute(Qt::WA_TransparentForMouseEvents);
}

void frmVerImagem::setPicture(const QImage &picture)
{
    m_picture = picture;
    Image1->setPixmap(QPixmap::fromImage(picture));
    layoutPicture();
}

void frmVerImagem::Form_Load()
{
    const QString tip = textOrEmpty(11);
    setToolTip(tip);
    Image1->setToolTip(tip);
    if (m_picture.isNull()) {
        if (Main *main = Main::instance())
            setPicture(main->fullSizePicture());
    }
}

// A 2000x1000 picture on a 1600x900 screen is too wide, so it is scaled to 1600x800 at (0, 50). An
// 800x600 picture keeps its size at (400, 150). An empty size gives an empty rect.
QRect frmVerImagem::pictureRect(const QSize &picture, const QSize &screen)
{
    if (picture.isEmpty() || screen.isEmpty())
        return QRect();
    QSize shown = picture;
    if (picture.width() > screen.width() || picture.height() > screen.height())
        shown = picture.scaled(screen, Qt::KeepAspectRatio);
    return QRect(QPoint((screen.width() - shown.width()) / 2, (screen.height() - shown.height()) / 2), shown);
}

void frmVerImagem::layoutPicture()
{
    Image1->setGeometry(pictureRect(m_picture.size(), size()));
}

void frmVerImagem::resizeEvent(QResizeEvent *event)
{
    // The base handler runs first, then the picture is recentred on the new size.
    FormBase<QWidget>::resizeEvent(event);
    layoutPicture();
}

void frmVerImagem::mousePressEvent(QMouseEvent *event)
{
    event->accept();
    close();
}

void frmVerImagem::keyPressEvent(QKeyEvent *event)
{
    event->accept();
    close();
}
