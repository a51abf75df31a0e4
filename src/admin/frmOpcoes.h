#pragma once

#include "ui/ComboBox.h"
#include "ui/FormBase.h"
#include "ui/TabStrip.h"

#include <QCheckBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

#include <array>

class KeyPreview;

// The options dialog: eight pages of settings behind a tab strip (envelope
// texts, birthday warning, look of new memos, database file, start-up,
// language, mail notification with the user's mail accounts, sounds). What it
// shows comes from the shared state; OK checks the values, stores them all
// (settings file, settings row, start-with-the-session entry) and the running
// program uses them from then on; the database file and the language take
// effect at the next start. The account list, the memo font and colour act at
// once. While it is open the background timers are paused.
class frmOpcoes : public FormBase<QDialog>
{
    Q_OBJECT

  public:
    explicit frmOpcoes(QWidget *parent = nullptr);

    // Shows the one options dialog, modally or modeless; when it is open
    // already it is only brought forward. At a first run Cancel is disabled
    // and OK is the only way out.
    static void abrir(bool modal, bool primeiraVez = false);
    // The open dialog; nullptr when none is open.
    static frmOpcoes *instance();

    // The window.
    void tbsOptions_Click();
    bool Form_KeyDown(int key, Qt::KeyboardModifiers modifiers);
    void cmdOk_Click();
    void cmdCancelar_Click();

    // The pages.
    void Carregar_Emails();
    void lvEmails_ItemClick();
    void lvEmails_DblClick();
    void cmdAdicionar_Click();
    void cmdEditar_Click();
    void cmdEliminar_Click();
    void cbActivarMailNotification_Click();
    void cmdCor_Click();
    void cmdFonte_Click();
    void cmdProcurar_Click();
    void cmdPlay_Click();
    void cmdProcurarSom_Click();
    void comboEventos_Click();
    void comboIdioma_Click();
    void OpcaoSim_Click();
    void OpcaoNao_Click();
    void txtEnvelope_GotFocus();

    // The sound files chosen for new mail and for tasks; "" = none chosen.
    QString NovoSomEmail;
    QString NovoSomTarefa;

    static constexpr int kPages = 8;

    TabStrip *tbsOptions;
    std::array<QWidget *, kPages> picOptions{};
    QPushButton *cmdOk;
    QPushButton *cmdCancelar;

    // 1: envelopes
    QGroupBox *frameRemetente;
    QPlainTextEdit *txtRemetente;
    QGroupBox *frameDestinatario;
    QPlainTextEdit *txtDestinatario;
    // 2: birthdays
    QGroupBox *frameAniversarios;
    QRadioButton *Opcao0;
    QRadioButton *Opcao1;
    QRadioButton *Opcao2;
    QLabel *lblDias;
    ComboBox *comboAniversario;
    // 3: memos
    QGroupBox *frameMemos;
    QPlainTextEdit *txtMemo;
    QPushButton *cmdFonte;
    QPushButton *cmdCor;
    // 4: database
    QGroupBox *FrameBD;
    QLabel *lblBD;
    QLineEdit *txtCaminho;
    QPushButton *cmdProcurar;
    // 5: start-up
    QGroupBox *frameArranque;
    QRadioButton *OpcaoSim;
    QRadioButton *OpcaoNao;
    QCheckBox *cbMinimizar;
    QCheckBox *cbMessenger;
    // 6: languages
    QGroupBox *FrameIdiomas;
    QLabel *lblIdioma;
    ComboBox *comboIdioma;
    // 7: e-mail
    QGroupBox *FrameMailNotification;
    QCheckBox *cbActivarMailNotification;
    QLabel *lblMailNotification;
    ComboBox *ComboMailNotification;
    QLabel *lblMinutos;
    QTreeWidget *lvEmails;
    QPushButton *cmdAdicionar;
    QPushButton *cmdEditar;
    QPushButton *cmdEliminar;
    // 8: sounds
    QGroupBox *FrameSons;
    QLabel *lblSons;
    ComboBox *comboEventos;
    QLineEdit *txtCaminhoSom;
    QPushButton *cmdPlay;
    QPushButton *cmdProcurarSom;

    // The start-with-the-session entry: a fixed name, whatever the version,
    // so a later version still finds and removes what an earlier one wrote.
    static QString nomeArranque();

    // Whether the path may be stored as the database (the open book, or a
    // file that holds the program's tables, read without being opened as a
    // book); tells the user why not and shows the path's box.
    bool databaseUsable(const QString &path);

  protected:
    void Form_Load() override;
    void Form_QueryUnload(bool &cancel) override;
    void Form_Unload(bool &cancel) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

  private:
    void createControls();
    void setCaptions();
    void showSettings();
    // Breaks options too long for their frame onto more lines, each at its
    // design top or below the one before; returns the top of the room below.
    struct WrappedOption
    {
        QAbstractButton *option;
        int designTop; // twips
    };
    int wrapOptions(std::initializer_list<WrappedOption> options);
    // Widens the memo page's buttons to the left, over the sample, as far as
    // their captions need.
    void fitMemoButtons();
    // Lays out the account list below the minutes and its buttons beside it.
    void placeAccountList();
    // Puts the box after the label, with room for 'after' behind it (when
    // given); on the next line when the label leaves no room.
    void placeComboAfter(QLabel *label, QWidget *combo, int gapTwips, QWidget *after = nullptr);
    // Shows the page and puts the focus in the control, after a refusal.
    void showControl(int page, QWidget *control);
    KeyPreview *m_keyPreview = nullptr;
    bool m_closingByOk = false;
    QString m_toldDatabase; // the path for which "used from the next start" was shown
    qint64 m_idEmail = 0;   // the mail account picked in lvEmails (the mail check keeps its own)
};
