#include "contacts/MainPainel.h"

#include <QKeyEvent>
#include <QMouseEvent>

Main::Painel::Painel(Main *main) : QObject(main), m_main(main)
{
    setObjectName(QStringLiteral("Painel"));
}

void Main::Painel::watch()
{
    Main &w = *m_main;
    for (QWidget *surface :
         {static_cast<QWidget *>(w.txtEmail1), static_cast<QWidget *>(w.txtEmail2),
          static_cast<QWidget *>(w.txtWebsite), w.ListaNomes->viewport(), w.centralWidget()}) {
        // Moves without a button pressed reach these handlers too.
        surface->setMouseTracking(true);
        surface->installEventFilter(this);
    }
    for (QLineEdit *link : {w.txtEmail1, w.txtEmail2, w.txtWebsite}) {
        // A right-button release opens the address like any other button.
        link->setContextMenuPolicy(Qt::NoContextMenu);
    }
    w.Thumb->installEventFilter(this);
    w.txtProcura->installEventFilter(this);
}

bool Main::Painel::eventFilter(QObject *watched, QEvent *event)
{
    Main &w = *m_main;
    const bool onList = watched == w.ListaNomes->viewport();
    switch (event->type()) {
    case QEvent::MouseMove:
        if (watched == w.txtEmail1)
            w.txtEmail1_MouseMove();
        else if (watched == w.txtEmail2)
            w.txtEmail2_MouseMove();
        else if (watched == w.txtWebsite)
            w.txtWebsite_MouseMove();
        else if (onList)
            w.ListaNomes_MouseMove();
        else if (watched == w.centralWidget() &&
                 !w.centralWidget()->childAt(static_cast<QMouseEvent *>(event)->position().toPoint()))
            w.Form_MouseMove(); // the window's own surface, not a control on it
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        // The right button over the list opens the pop-up menu for the contact
        // already shown; it selects no row.
        if (onList && static_cast<QMouseEvent *>(event)->button() == Qt::RightButton)
            return true;
        break;
    case QEvent::MouseButtonRelease: {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (watched == w.txtEmail1)
            w.txtEmail1_MouseUp();
        else if (watched == w.txtEmail2)
            w.txtEmail2_MouseUp();
        else if (watched == w.txtWebsite)
            w.Website_Click();
        else if (onList)
            w.ListaNomes_MouseUp(mouse->button(), mouse->globalPosition().toPoint());
        else if (watched == w.Thumb && mouse->button() == Qt::LeftButton &&
                 w.Thumb->rect().contains(mouse->position().toPoint()))
            w.Thumb_Click();
        break;
    }
    case QEvent::FocusIn:
        if (watched == w.txtProcura)
            w.txtProcura_GotFocus();
        break;
    case QEvent::FocusOut:
        if (watched == w.txtProcura)
            w.txtProcura_LostFocus();
        break;
    case QEvent::KeyPress:
        if (watched == w.txtProcura) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            w.txtProcura_KeyDown(key);
            // The box has no use for these two; passed on, they would reach
            // the window's key preview a second time once the focus has moved.
            if (key == Qt::Key_F2 || key == Qt::Key_Escape)
                return true;
        }
        break;
    default:
        break;
    }
    return false;
}
