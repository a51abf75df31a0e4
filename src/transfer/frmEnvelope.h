#pragma once

#include "ui/FormBase.h"

#include <QDialog>
#include <QLabel>
#include <QPushButton>

// Chooses the envelope feed position (stored at once in config.ini) and
// previews the envelope of the contact shown in the main window.
class frmEnvelope : public FormBase<QDialog>
{
    Q_OBJECT

  public:
    explicit frmEnvelope(QWidget *parent = nullptr);

    // Back colours of the feed buttons (colour references).
    static constexpr qint32 Escolhido = 15838582; // light blue: the current feed position
    static constexpr qint32 Normal = 14215660;    // the normal button face

    void cmdLeft_Click();
    void cmdCenter_Click();
    void cmdRight_Click();
    void cmdImprimir_Click();
    void cmdCancelar_Click();

    // The template the envelope prints with: the stored feed position when it
    // names one of the three, otherwise the centre one.
    static QString templateName();

    // A button's back colour as a colour reference.
    static qint32 backColour(const QPushButton *button);

    QLabel *lblNome;
    QPushButton *cmdLeft;
    QPushButton *cmdCenter;
    QPushButton *cmdRight;
    QLabel *lblLeft;
    QLabel *lblCenter;
    QLabel *lblRight;
    QPushButton *cmdImprimir;
    QPushButton *cmdCancelar;

  protected:
    void Form_Load() override;
    void Form_QueryUnload(bool &cancel) override;

  private:
    // Colours the buttons for that feed position ("" or an unknown one: none chosen).
    void showFeed(const QString &feed);
    void chooseFeed(const QString &feed);
};
