#pragma once

#include "contacts/ContactPhoto.h"
#include "shell/Main.h"

#include <QPointer>

class frmProcurar;

// What the contact panel, its links and the quick search keep between events,
// and the routing of the events Qt delivers to the handlers that Main names
// after them (mouse moves and releases, focus, keys).
class Main::Painel : public QObject
{
  public:
    explicit Painel(Main *main);

    // Sends the events of the panel's controls to Main's handlers.
    void watch();
    // The photo, or the no-photo picture, fitted into Thumb; the error
    // picture when it cannot be read (contacts/MainPanel.cpp).
    void showPhoto(const QString &fotografia);

    PhotoLoader photos;
    // The file whose picture Image1 stands for.
    QString image1File;
    // The no-photo picture, read again only when its file changes, since
    // every reload shows it.
    struct
    {
        QString path;
        QDateTime modified;
        QPixmap picture;
    } noPhoto;
    // The panel's pictures by name (":/icons/<name>.svg"), each drawn once:
    // every contact shown sets them again.
    QIcon icon(const char *name);
    // Sets the label's picture unless it shows that one already, which would
    // make it draw (and, scaled, scale) the picture again.
    static void setPicture(QLabel *label, const QPixmap &picture);
    // The contact the panel shows: its name as listed, for the delete question.
    QString shownName;
    // The search window, open or not: the command toggles it.
    QPointer<frmProcurar> procurar;

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

  private:
    Main *m_main;
    QHash<QByteArray, QIcon> m_icons;
};
