#pragma once

#include "ui/FormBase.h"

#include <QImage>
#include <QLabel>
#include <QRect>
#include <QSize>
#include <QWidget>

// The shown contact's photo on the whole screen: black, without border, the
// picture at its natural size or scaled down to the screen keeping its
// proportions, centred. Any click or key closes it. Modeless; it deletes
// itself when closed, so openers hold it in a QPointer.
class frmVerImagem : public FormBase<QWidget>
{
    Q_OBJECT

  public:
    explicit frmVerImagem(QWidget *parent = nullptr);

    // The picture to show; when none is set before the window loads, it takes
    // the full-size picture of the contact shown in the main window.
    void setPicture(const QImage &picture);

    // Where a picture of that size stands on a screen of that size.
    static QRect pictureRect(const QSize &picture, const QSize &screen);

    QLabel *Image1;

  protected:
    void Form_Load() override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

  private:
    void layoutPicture();

    QImage m_picture;
};
