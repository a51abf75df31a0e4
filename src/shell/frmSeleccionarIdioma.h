#pragma once

#include "ui/FormBase.h"

#include <QDialog>
#include <QLabel>
#include <QPushButton>

// The first-run language window: the chosen language seeds the empty database
// with its starter rows (settings row, repetition kinds, six shared groups, a
// memo and a few sample contacts), all in one transaction. German, Spanish and
// Italian are offered but not available. Closing it without a choice seeds
// nothing.
class frmSeleccionarIdioma : public FormBase<QDialog>
{
    Q_OBJECT

  public:
    explicit frmSeleccionarIdioma(QWidget *parent = nullptr);

    void cmdPT_Click();
    void cmdBR_Click();
    void cmdUK_Click();
    void cmdFR_Click();
    void cmdDE_Click();
    void cmdES_Click();
    void cmdIT_Click();

    QLabel *Label1;
    QPushButton *cmdPT;
    QPushButton *cmdBR;
    QPushButton *cmdUK;
    QPushButton *cmdFR;
    QPushButton *cmdDE;
    QPushButton *cmdES;
    QPushButton *cmdIT;

  protected:
    void Form_Load() override;
    void Form_Unload(bool &cancel) override;

  private:
    enum Seed { Portuguese, English, French };
    void seed(const QString &language, Seed which);
    void notAvailable();
};
