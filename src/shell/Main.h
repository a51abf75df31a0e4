#pragma once

#include "platform/gui/Tray.h"
#include "contacts/ContactRows.h"
#include "contacts/QuickSearch.h"
#include "ui/BoundedLineEdit.h"
#include "ui/ComboBox.h"
#include "ui/FormBase.h"
#include "ui/ListBox.h"
#include "ui/ReadingBox.h"
#include "ui/Timer.h"

#include <QAction>
#include <QHash>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolBar>

#include <exception>
#include <memory>

class KeyPreview;
class ReportControl; // report control (platform/gui/report), for printing, envelopes and export
class Pop3Check;     // mail-check layer (platform/Pop3Check), created by the mail notification
class Presence;      // presence layer (platform/Presence), created by the Messenger step

// The program's main window. It lives for the whole run: the start-up is its
// load handler (Load(), called once by main() before the window is shown);
// closing it only hides it to the notification area; the Exit command ends the
// program. Its members are the controls the other windows use, named as they
// name them; objectName is the same name, so tests find them with findChild.
//
// The definitions are split by concern: the window, its controls, menus and
// keys in shell/Main.cpp, the start-up in shell/MainStartup.cpp, the tray in
// shell/MainTray.cpp, the contact list in contacts/MainList.cpp, the detail
// panel, commands, links and quick search in contacts/Main*.cpp.
class Main : public FormBase<QMainWindow>
{
    Q_OBJECT

  public:
    explicit Main(QWidget *parent = nullptr);
    ~Main() override;

    // The one main window; nullptr before it is created and after it is gone.
    static Main *instance();

    // --- contact list (contacts/MainList.cpp) ---

    // Reloads both lists for the group chosen in ComboGrupos (Limpar_Dados
    // first); selects the only row when the group has exactly one contact.
    void Carregar_Tabela();
    // Empties the lists and blanks the detail panel and the contact commands.
    void Limpar_Dados();
    // Selects the contact's row in ListaNomes, which shows it in the panel;
    // does nothing when the contact is not listed.
    void selectContactById(qint64 id);
    // Row of ListaNomes holding the contact; -1 when it is not listed.
    int rowOfContact(qint64 id) const;
    // The quick search: the first row of ListaNomes whose name begins with
    // the text, case ignored; -1 when none does.
    int quickSearchRow(QStringView typed) const;
    void ComboGrupos_Click();

    // --- tray and hiding (shell/MainTray.cpp) ---

    void Minimizar_Tray();
    void Restaurar_Janela();
    // A right password brought the locked window back: the normal icon
    // returns and the window is shown (the login window calls it).
    void Desbloquear_Janela();
    // Whether the window waits for the user's password to come back.
    bool bloqueada() const;
    // Mouse messages of the two icon owners (Picture1 = 1, Picture2 = 2).
    void Picture_MouseMove(int owner, Tray::Event event);
    void SystemTrayAbrirZembra_Click();
    // The desktop's notification area went or came back.
    void Tray_AreaChanged(bool available);

    // --- exit, keys (shell/Main.cpp) ---

    void Sair_Click();
    // Leaving at the user's word (Exit, the tray's Exit, the desktop
    // session's end): memo text typed since its last store is stored first;
    // with 'perguntar', text that cannot be stored is said and the user may
    // stay (false). One door for every such end.
    static bool memosGuardados(bool perguntar);
    // The window's key preview: F2, Delete, Esc. Returns whether the key was
    // used; the focused control still receives it.
    bool Form_KeyDown(int key, Qt::KeyboardModifiers modifiers);
    // The quick-search box switches the window's key preview off while it has
    // the focus, so the box's keys and the window's never both act on a key.
    void setKeyPreview(bool on);
    bool keyPreview() const;

    // The caption: the program's name, the version and the current user's name.
    void Actualizar_Titulo();

    // Whether the start-up hid the window (the setting "minimizar" = "sim").
    bool startedHidden() const { return m_startedHidden; }
    // Shows the window in the middle of its screen (after the start-up).
    void showCentred();

    // --- contact panel, commands, links and quick search (src/contacts/) ---

    void ListaNomes_Click();
    // Connects the handlers of the panel, commands, links and quick search;
    // the constructor calls it last.
    void connectContactHandlers();

    void cmdNovo_Click();
    void cmdEditar_Click();
    void cmdEliminar_Click();
    void procurar_Click();
    void Nome_Anterior();
    void Nome_Seguinte();
    void Email_Click();
    void mnuMessenger_Click();
    void Website_Click();
    void ImprimirLista_Click();
    void RightClickPrintContacto_Click();
    void ImprimirEnvelope_Click();
    void CriarUtilizadores_Click();
    void EditarUtilizadores_Click();
    void EliminarUtilizadores_Click();
    void Importar_Click();
    void Exportar_Click();
    void CriarGrupos_Click();
    void EditarGrupos_Click();
    void EliminarGrupos_Click();
    void mnuMailNotification_Click();
    void Aniversarios_Click();
    void Memo_Click();
    void NovaTarefa_Click();
    void ListaTarefas_Click();
    void mnuBackup_Click();
    void Opcoes_Click();
    void TopicosAjuda_Click();
    void Sugerir_Click();
    void Leiame_Click();
    void Sobre_Click();
    void cmdData_Click();
    void Thumb_Click();
    void Toolbar1_ButtonClick(const QString &key);

    // The list's other handlers (contacts/MainPanel.cpp): double-click edits,
    // a mouse move resets the link look, the right button's release pops up
    // RightClick over the shown contact.
    void ListaNomes_DblClick();
    void ListaNomes_MouseMove();
    void ListaNomes_MouseUp(Qt::MouseButton button, const QPoint &globalPos);
    // Empties and hides every box and icon of the panel and disables the
    // commands that act on a contact (the pop-up menu's items excepted).
    void limparPainel();
    // The panel's grid: Top and Left in twips of rows 1 to 17; -1 for any other row.
    static int Calcular_Topo(int row);
    static int Calcular_Esquerda(int row);
    // The picture Image1 stands for (the shown contact's photo, or the
    // no-photo or error picture) at its natural size, decoded when asked: the
    // panel itself decodes only the thumbnail. Null when it cannot be read.
    QImage fullSizePicture() const;
    // Whether the window a command opens is part of this build; the commands
    // of the contact panel are always available.
    bool commandAvailable(const QAction *command) const;
    // A Messenger status (the stored text or the client's code): the picture
    // beside an address box (when one is given), the toolbar button
    // "messenger" and the instant-message commands. Empty or "0" is no status.
    void mostrarPresenca(QLabel *imagemEndereco, const QString &estado);
    // The plain address picture beside an address box.
    void mostrarEmailSimples(QLabel *imagemEndereco);

    // Link boxes, the window's surface and quick search (contacts/MainLinks.cpp).
    void txtEmail1_MouseMove();
    void txtEmail2_MouseMove();
    void txtWebsite_MouseMove();
    void Form_MouseMove(); // also the list's: resets the link look
    void txtEmail1_MouseUp();
    void txtEmail2_MouseUp();
    void txtProcura_Change();
    void txtProcura_GotFocus();
    void txtProcura_LostFocus();
    void txtProcura_KeyDown(int key);

    // Photo caches and the routing of mouse, focus and key
    // events to the handlers above (contacts/MainPainel.h); a child of the window.
    class Painel;
    Painel *m_painel = nullptr;

    // --- end of the contact panel block ---

    // The toolbar button with that key; nullptr for an unknown key.
    QAction *Toolbar1Button(const QString &key) const { return m_toolbarButtons.value(key); }

    // --- controls ---

    // Contact list and group filter.
    ListBox *ListaNomes;
    // The hidden twin list: contact ID -> row of ListaNomes, rebuilt by every
    // reload. Matching row numbers between two separately sorted lists can name
    // another contact when their orders differ (equal names, accents), so other
    // windows find a contact's row by its ID here instead.
    ContactRows ListaNomes2;
    ComboBox *ComboGrupos;
    QLabel *lblGrupo;
    QLabel *lblContador;
    // Shows the number of contacts listed in the counter.
    void showContactCount(qsizetype count);
    QLabel *lblPesquisa;
    QLineEdit *txtProcura;

    // Buttons.
    QPushButton *cmdNovo;
    QPushButton *cmdEditar;
    QPushButton *cmdEliminar;
    QPushButton *cmdData;

    // Toolbar; its buttons by key through Toolbar1Button().
    QToolBar *Toolbar1;

    // Photo: Thumb shows it fitted, Image1 (never shown) holds it at its natural size.
    QLabel *Thumb;
    QLabel *Image1;

    // Detail panel: boxes and their icons. A one-line box keeps the contact's
    // value beside the prefix it draws: actions and copies read value().
    BoundedLineEdit *txtTelefone1;
    BoundedLineEdit *txtTelefone2;
    BoundedLineEdit *txtFax;
    BoundedLineEdit *txtTelemovel1;
    BoundedLineEdit *txtTelemovel2;
    BoundedLineEdit *txtTelemovel3;
    BoundedLineEdit *txtEmail1;
    BoundedLineEdit *txtEmail2;
    BoundedLineEdit *txtWebsite;
    BoundedLineEdit *txtGrupo;
    BoundedLineEdit *txtAniversario;
    BoundedLineEdit *txtIdade;
    ReadingBox *txtMorada;
    ReadingBox *txtObs;
    QLabel *imgTelefone1;
    QLabel *imgTelefone2;
    QLabel *imgFax;
    QLabel *imgTelemovel1;
    QLabel *imgTelemovel2;
    QLabel *imgTelemovel3;
    QLabel *imgEmail1;
    QLabel *imgEmail2;
    QLabel *imgWebsite;
    QLabel *imgGrupo;
    QLabel *imgAniversario;
    QLabel *imgMorada;
    QLabel *imgObservacoes;

    // Pictures of the normal and the locked tray icon (owners 1 and 2 of Tray).
    QIcon Picture1;
    QIcon Picture2;

    // Mail notification, update download, task marker.
    ListBox *lstEmails;          // hidden: queue of mail-account IDs to check
    QLabel *lblTemporizador;     // minutes left to the next mail check
    QPlainTextEdit *txtMessages; // hidden: progress log of the update download
    QLabel *PontoTarefas;        // task marker blinked by timerPonto
    // Created by the mail notification and the Messenger step; owned by this
    // window through the Qt parent. The file dialogs are a stateless layer
    // (ui/CommonDialog) and need no member.
    Pop3Check *MailNotification1 = nullptr;
    // The report control of the contact list, envelope and export windows;
    // a child of this window.
    ReportControl *CrystalReport1 = nullptr;
    std::unique_ptr<Presence> objMessenger;

    // The eight timers (intervals and start states are design values).
    Timer *timerTarefas;
    Timer *timerPonto;
    Timer *timerAniversarios;
    Timer *TimerDownload;
    Timer *TimerMailNotification;
    Timer *TimerMailNotification3;
    Timer *TimerStatusOfContact;
    Timer *TimerVerificacaoEmail;

    // Menus of the menu bar.
    QMenu *Ficheiro;
    QMenu *Imprimir;
    QAction *ImprimirLista;
    QAction *ImprimirEnvelope;
    QAction *divisao1;
    QMenu *Utilizadores;
    QAction *CriarUtilizadores;
    QAction *EditarUtilizadores;
    QAction *EliminarUtilizadores;
    QAction *divisao2;
    QAction *Importar;
    QAction *Exportar;
    QAction *traco99;
    QMenu *Grupos;
    QAction *CriarGrupos;
    QAction *EditarGrupos;
    QAction *EliminarGrupos;
    QAction *divisao3;
    QAction *Fechar;
    QAction *Sair;

    QMenu *Contactos;
    QAction *NovoContacto;
    QAction *EditarContacto;
    QAction *EliminarContacto;
    QAction *divisao4;
    QAction *procurar;
    QAction *divisao5;
    QAction *Email;
    QAction *mnuMessenger;
    QAction *Website;
    QAction *divisao6;
    QAction *Anterior;
    QAction *Seguinte;

    QMenu *Ferramentas;
    QAction *mnuMailNotification;
    QAction *Aniversarios;
    QAction *divisao7;
    QAction *Memo;
    QAction *divisao8;
    QAction *NovaTarefa;
    QAction *ListaTarefas;
    QAction *divisao9;
    QAction *mnuBackup;
    QAction *Opcoes;

    QMenu *Ajuda;
    QAction *TopicosAjuda;
    QAction *Sugerir;
    QAction *Leiame;
    QAction *Sobre;

    // Pop-up menu over a selected contact.
    QMenu *RightClick;
    QAction *RightClickEditar;
    QAction *RightClickEliminar;
    QAction *RightClickEmail;
    QAction *RightClickMessenger;
    QAction *RightClickWebsite;
    QAction *RightClickPrintContacto;
    QAction *RightClickEnvelope;

    // The tray icon's menu.
    QMenu *MenuSystemTray;
    QAction *SystemTrayAbrirZembra;
    QAction *SystemTrayProcurar;
    QAction *SystemTrayMemo;
    QAction *SystemTrayNovaTarefa;
    QAction *SystemTrayListaTarefas;
    QAction *SystemTraySobre;
    QAction *SystemTraySair;

  protected:
    void Form_Load() override; // the start-up (shell/MainStartup.cpp)
    void Form_Unload(bool &cancel) override;
    void changeEvent(QEvent *event) override; // shell/MainTray.cpp

  private:
    // Main.cpp
    void createControls();
    void createMenus();
    void createToolbar();
    void createTimers();
    void placeControls(); // the design geometry, in twips
    void connectShellHandlers();
    void applyNeighbours(); // disables commands whose window is not built

    // MainStartup.cpp
    void setCaptions(); // the caption table, row by row
    void addTrayIcon();
    void openMemos();
    void showBirthdays();
    void startMessenger();

    // MainList.cpp
    void showNoPhoto();

    QHash<QString, QAction *> m_toolbarButtons;
    KeyPreview *m_keyPreview = nullptr;
    bool m_startedHidden = false;
    bool m_starting = false; // the start-up runs: a failed list load shows no message
    // Locked while minimised on a desktop without a notification area.
    bool m_bloqueadaMinimizada = false;
    // Hidden in the notification area when it went: minimised in its place.
    bool m_minimizadaSemArea = false;
    std::exception_ptr m_listFailure; // ... but fails the start-up step that loaded it
    // The quick search's key of every row of ListaNomes, made by the reload.
    QuickSearch::Keys m_searchKeys;

    // Per icon owner: a message that arrives while the previous one of the
    // same owner is still being handled (its menu is open) is ignored.
    bool m_iconBusy[3] = {}; // [1] Picture1, [2] Picture2
};

// Makes a window owned by the main window after disabling the main window
// (when there is one). The order matters: disabling a window also disables
// the windows it already owns.
template <typename Window> std::unique_ptr<Window> overDisabledMain()
{
    Main *main = Main::instance();
    if (main)
        main->setEnabled(false);
    return std::make_unique<Window>(main);
}
