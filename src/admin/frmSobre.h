#pragma once

#include "ui/FormBase.h"

#include <QDialog>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QUrl>

// The About box: what the program is, the language it speaks, the systems it
// runs on, who made it, and three links (the product's site, the maker's site
// behind the maker's logo, the maker's mail address). The link targets and
// the author's name are settings (section "sobre" of the settings file) with
// defaults of the program's own. While it is open the background timers are
// paused.
class frmSobre : public FormBase<QDialog>
{
    Q_OBJECT

  public:
    explicit frmSobre(QWidget *parent = nullptr);

    void lblEmail_Click();
    void lblWebsite_Click();
    void picVarnodesia_Click();
    void cmdOk_Click();
    // Hover look: a link under the mouse is underlined (the logo framed);
    // the background and the author label put every link back to rest.
    void lblEmail_MouseMove();
    void lblWebsite_MouseMove();
    void picVarnodesia_MouseMove();
    void Form_MouseMove();

    // Where the links lead and whose name the author line shows.
    static QString website();
    static QString fabricante();
    static QString email();
    static QString autor();
    // The systems this build runs on, as the compatibility line names them.
    static QString sistemas();

    QLabel *lblPrograma;
    QLabel *lblIdioma;
    QLabel *lblCompativel;
    QLabel *lblDesenvolvido;
    QLabel *picVarnodesia;
    QLabel *lblAutor;
    QLabel *lblEmail;
    QLabel *Label3;
    QLabel *lblWebsite;
    QPlainTextEdit *txtAtencao;
    QLabel *picIcon;
    QPushButton *cmdOk;

  protected:
    void Form_Load() override;
    void Form_Unload(bool &cancel) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

  private:
    void setLinkLook(QLabel *link, bool hover);
    void placeLinks();
    // Makes the notice box as tall as its text in the current language, the
    // OK button and the window's bottom following it.
    void fitNotice();
};
