/*
 * Runs the main window's commands and wires them to their widgets. connectContactHandlers()
 * creates the panel, connects buttons, menu actions and pop-up items to handlers, and draws the
 * toolbar and field icons. Toolbar1_ButtonClick() maps toolbar keys to the same handlers. Handlers
 * needing a right go through temPermissao(), and those that open another part of the program go
 * through abrir(), which skips an empty neighbours() entry. commandAvailable() reports, per
 * command, whether the entries it relies on are present. The shared state carries the current
 * contact, the modes and the address to open between windows.
 */
#include "contacts/MainPainel.h"

#include "contacts/DateTimeSettings.h"
#include "contacts/LinkAddress.h"
#include "contacts/frmAddEdit.h"
#include "contacts/frmEmail.h"
#include "contacts/frmProcurar.h"
#include "contacts/frmVerImagem.h"
#include "data/DE.h"
#include "data/DbError.h"
#include "platform/gui/Shell.h"
#include "shell/FormServices.h"
#include "shell/Neighbours.h"
#include "shell/core/SharedState.h"
#include "shell/core/Texts.h"
#include "ui/CommonDialog.h"
#include "ui/Forms.h"
#include "ui/MsgBox.h"

#include <QDir>

#include <memory>

// The main window's commands: what each menu item, toolbar button, button,
// pop-up item and key runs, with its right check and the way it opens its
// window; and the wiring of all of them.

namespace {

// A right counts only when granted; a refusal says so and nothing else happens.
bool temPermissao(bool granted)
{
    if (granted)
        return true;
    // Without the database nobody has rights: say why instead of refusing.
    if (!DE::isOpen()) {
        // With the database closed, the failure report takes the place of the refusal message, so
        // the user sees one message either way.
        reportFailure(DbError(QStringLiteral("The database is not open")));
        return false;
    }
    MsgBox::show(textOrEmpty(102), MsgBox::OK, MsgBox::Critical);
    return false;
}

// Runs an entry point of another part of the program when this build has it.
template <typename... Args> void abrir(const std::function<void(Args...)> &entry, Args... args)
{
    // An empty std::function would throw std::bad_function_call if called, so a missing entry
    // point quietly does nothing.
    if (entry)
        entry(args...);
}

} // namespace

// --- wiring ---

void Main::connectContactHandlers()
{
    // Handlers such as cmdEliminar_Click and procurar_Click read m_painel, so it exists before any
    // signal below is connected.
    m_painel = new Painel(this);
    m_painel->watch();

    // The list's Click runs the panel through the list's own wiring (shell/Main.cpp).
    connect(ListaNomes, &QAbstractItemView::doubleClicked, this, &Main::ListaNomes_DblClick);
    connect(txtProcura, &QLineEdit::textChanged, this, &Main::txtProcura_Change);

    connect(cmdNovo, &QPushButton::clicked, this, &Main::cmdNovo_Click);
    connect(cmdEditar, &QPushButton::clicked, this, &Main::cmdEditar_Click);
    connect(cmdEliminar, &QPushButton::clicked, this, &Main::cmdEliminar_Click);
    connect(cmdData, &QPushButton::clicked, this, &Main::cmdData_Click);

    // Several actions share a handler, for example the menu's and the pop-up's edit items both run
    // cmdEditar_Click, so rights and checks stay the same from every place.
    const struct
    {
        QAction *command;
        void (Main::*handler)();
    } commands[] = {
        {ImprimirLista, &Main::ImprimirLista_Click},
        {ImprimirEnvelope, &Main::ImprimirEnvelope_Click},
        {CriarUtilizadores, &Main::CriarUtilizadores_Click},
        {EditarUtilizadores, &Main::EditarUtilizadores_Click},
        {EliminarUtilizadores, &Main::EliminarUtilizadores_Click},
        {Importar, &Main::Importar_Click},
        {Exportar, &Main::Exportar_Click},
        {CriarGrupos, &Main::CriarGrupos_Click},
        {EditarGrupos, &Main::EditarGrupos_Click},
        {EliminarGrupos, &Main::EliminarGrupos_Click},
        {NovoContacto, &Main::cmdNovo_Click},
        {EditarContacto, &Main::cmdEditar_Click},
        {EliminarContacto, &Main::cmdEliminar_Click},
        {procurar, &Main::procurar_Click},
        {Email, &Main::Email_Click},
        {mnuMessenger, &Main::mnuMessenger_Click},
        {Website, &Main::Website_Click},
        {Anterior, &Main::Nome_Anterior},
        {Seguinte, &Main::Nome_Seguinte},
        {mnuMailNotification, &Main::mnuMailNotification_Click},
        {Aniversarios, &Main::Aniversarios_Click},
        {Memo, &Main::Memo_Click},
        {NovaTarefa, &Main::NovaTarefa_Click},
        {ListaTarefas, &Main::ListaTarefas_Click},
        {mnuBackup, &Main::mnuBackup_Click},
        {Opcoes, &Main::Opcoes_Click},
        {TopicosAjuda, &Main::TopicosAjuda_Click},
        {Sugerir, &Main::Sugerir_Click},
        {Leiame, &Main::Leiame_Click},
        {Sobre, &Main::Sobre_Click},
        {RightClickEditar, &Main::cmdEditar_Click},
        {RightClickEliminar, &Main::cmdEliminar_Click},
        {RightClickEmail, &Main::Email_Click},
        {RightClickMessenger, &Main::mnuMessenger_Click},
        {RightClickWebsite, &Main::Website_Click},
        {RightClickPrintContacto, &Main::RightClickPrintContacto_Click},
        {RightClickEnvelope, &Main::ImprimirEnvelope_Click},
    };
    for (const auto &entry : commands)
        connect(entry.command, &QAction::triggered, this, entry.handler);

    // Pictures of our own for the toolbar and the panel's fields.
    for (auto it = m_toolbarButtons.cbegin(); it != m_toolbarButtons.cend(); ++it) {
        // Every button takes ":/icons/tb_<key>.svg", for example key "memo" gives tb_memo.svg,
        // except the messenger button, which takes presence_none.svg.
        const QString picture = it.key() == QLatin1String("messenger") ? QStringLiteral("presence_none")
                                                                       : QStringLiteral("tb_") + it.key();
        it.value()->setIcon(QIcon(QStringLiteral(":/icons/%1.svg").arg(picture)));
    }
    const struct
    {
        QLabel *icon;
        const char *picture;
    } fields[] = {
        {imgTelefone1, "panel_telefone"},
        {imgTelefone2, "panel_telefone"},
        {imgFax, "panel_fax"},
        {imgTelemovel1, "panel_telemovel"},
        {imgTelemovel2, "panel_telemovel"},
        {imgTelemovel3, "panel_telemovel"},
        {imgEmail1, "panel_email"},
        {imgEmail2, "panel_email"},
        {imgWebsite, "panel_website"},
        {imgGrupo, "panel_grupo"},
        {imgAniversario, "panel_aniversario"},
        {imgMorada, "panel_morada"},
        {imgObservacoes, "panel_observacoes"},
    };
    for (const auto &field : fields) {
        const QIcon picture(QStringLiteral(":/icons/%1.svg").arg(QLatin1String(field.picture)));
        // The pixmap is drawn at the label's current size and device pixel ratio, so these labels
        // must already have their final size when wiring runs.
        field.icon->setPixmap(picture.pixmap(field.icon->size(), field.icon->devicePixelRatioF()));
    }
}

bool Main::commandAvailable(const QAction *command) const
{
    const Neighbours &n = neighbours();
    const auto is = [&](std::initializer_list<const QAction *> commands) {
        return std::find(commands.begin(), commands.end(), command) != commands.end();
    };
    const auto button = [this](const char *key) { return Toolbar1Button(QString::fromLatin1(key)); };
    // Each group lists the menu action, pop-up item and toolbar button of one command, so all of
    // them answer from the same neighbours() entry.
    if (is({ImprimirLista, RightClickPrintContacto, button("imprimir")}))
        return bool(n.imprimir);
    if (is({ImprimirEnvelope, RightClickEnvelope, button("imprimir_envelope")}))
        return bool(n.envelope);
    if (is({CriarUtilizadores}))
        return bool(n.novoUtilizador);
    if (is({EditarUtilizadores}))
        return bool(n.editarUtilizadores);
    if (is({EliminarUtilizadores}))
        return bool(n.eliminarUtilizador);
    if (is({Importar}))
        return bool(n.importar);
    if (is({Exportar}))
        return bool(n.exportar);
    if (is({CriarGrupos}))
        return bool(n.novoGrupo);
    if (is({EditarGrupos}))
        return bool(n.editarGrupo);
    if (is({EliminarGrupos}))
        return bool(n.eliminarGrupo);
    if (is({mnuMailNotification, button("keyCheckMail")}))
        return bool(n.verificarEmail);
    // Both birthday entries are needed, because Aniversarios_Click calls both in turn.
    if (is({Aniversarios, button("aniversarios")}))
        return n.Listar_Aniversarios && n.mostrarAniversarios;
    if (is({Memo, SystemTrayMemo, button("memo")}))
        return bool(n.novoMemo);
    if (is({NovaTarefa, SystemTrayNovaTarefa, button("nova_tarefa")}))
        return bool(n.novaTarefa);
    if (is({ListaTarefas, SystemTrayListaTarefas}))
        return bool(n.listaTarefas);
    if (is({mnuBackup}))
        return bool(n.backup);
    if (is({Opcoes, button("opcoes")}))
        return bool(n.opcoes);
    if (is({Sobre, SystemTraySobre}))
        return bool(n.sobre);
    if (is({mnuMessenger, RightClickMessenger, button("messenger")}))
        return bool(n.enviarMensagem);
    // Any command not named above, such as the contact buttons or the help items, is always
    // available.
    return true;
}

// --- contacts ---

namespace {

// The contact editor over the disabled main window, in the mode "Add" or "Edit".
void abrirEditor(const QString &modo)
{
    // Only the exact string "Edit" counts as editing; any other mode gets the add icon and title.
    const bool editar = modo == QLatin1String("Edit");
    state().ModoContacto = modo;
    const auto editor = overDisabledMain<frmAddEdit>();
    // The editor loads here, finding the mode already set.
    editor->Load();
    // When the contact is gone, the editor is closed without being shown and the list is reloaded
    // through the main window, if one exists.
    if (editor->contactGone()) {
        // Closed unshown, so that its unload gives back what its load took;
        // the list drops the row of the contact that is gone.
        editor->close();
        if (Main *main = Main::instance())
            main->Carregar_Tabela();
        return;
    }
    editor->IconEditar->setVisible(editar);
    editor->IconNovo->setVisible(!editar);
    editor->setWindowTitle(textOrEmpty(editar ? 53 : 26));
    Forms::showModal(editor.get());
}

} // namespace

void Main::cmdNovo_Click()
{
    if (temPermissao(state().PermAdicionar))
        abrirEditor(QStringLiteral("Add"));
}

void Main::cmdEditar_Click()
{
    if (temPermissao(state().PermEditar))
        abrirEditor(QStringLiteral("Edit"));
}

void Main::cmdEliminar_Click()
{
    if (!temPermissao(state().PermEliminar))
        return;
    // The question names the contact the panel shows, and that contact is deleted.
    const qint64 id = state().IDContactoActual;
    // The ID is read before the question is asked, and the deletion uses that ID; the name in the
    // question is bounded by MsgBox::bounded.
    const QString question = textOrEmpty(54) + u' ' + MsgBox::bounded(m_painel->shownName) + u'?';
    if (MsgBox::show(question, MsgBox::YesNo, MsgBox::Question) != MsgBox::Yes)
        return;
    try {
        // The list is reloaded only after the deletion succeeds; any exception is reported and
        // leaves the list as it was.
        DE::instance().run("cmdEliminarNome", {QString::number(id)});
        Carregar_Tabela();
    } catch (const std::exception &error) {
        reportFailure(error);
    }
}

void Main::Nome_Anterior()
{
    const int count = ListaNomes->ListCount();
    if (count == 0)
        return;
    // From the first row, or from none, to the last.
    const int row = ListaNomes->ListIndex();
    // Wraps around: with 5 rows, row 0 or no selection (-1) goes to row 4.
    ListaNomes->setListIndex(row <= 0 ? count - 1 : row - 1);
}

void Main::Nome_Seguinte()
{
    const int count = ListaNomes->ListCount();
    if (count == 0)
        return;
    const int row = ListaNomes->ListIndex();
    // Wraps the other way: from the last row to row 0, and with no selection (-1) to row 0 as
    // well.
    ListaNomes->setListIndex(row == count - 1 ? 0 : row + 1);
}

void Main::procurar_Click()
{
    if (ListaNomes->ListCount() == 0) {
        MsgBox::show(textOrEmpty(60), MsgBox::OK, MsgBox::Critical);
        return;
    }
    // Opens the search window, or closes it when it is open.
    QPointer<frmProcurar> &window = m_painel->procurar;
    // window is a QPointer, so it turns null once the search window deletes itself, and the next
    // call creates a fresh one.
    if (window && window->isVisible()) {
        window->close(); // it deletes itself
        return;
    }
    if (!window)
        window = new frmProcurar(this); // deletes itself when closed
    Forms::showModeless(window);
}

void Main::Email_Click()
{
    const QString first = txtEmail1->value();
    const QString second = txtEmail2->value();
    // With both addresses filled, a chooser opens instead; with exactly one, that one is opened;
    // with none, nothing happens.
    if (!first.isEmpty() && !second.isEmpty()) {
        const auto chooser = overDisabledMain<frmEmail>();
        Forms::showModal(chooser.get());
        return;
    }
    const QString address = first.isEmpty() ? second : first;
    if (address.isEmpty())
        return;
    // The address is kept in the shared state as "mailto:" plus the address before it is opened.
    state().EnderecoAbrir = QStringLiteral("mailto:") + address;
    Abrir_Endereco(state().EnderecoAbrir);
}

void Main::mnuMessenger_Click()
{
    // Without a Messenger client in this build there is nobody to send to.
    abrir(neighbours().enviarMensagem);
}

void Main::Thumb_Click()
{
    auto *viewer = new frmVerImagem(this); // deletes itself when closed
    viewer->setPicture(fullSizePicture());
    Forms::showModeless(viewer);
}

// --- printing and transfer ---

void Main::ImprimirLista_Click()
{
    // The same printing entry gets false here and true from the pop-up's print item.
    abrir(neighbours().imprimir, false);
}

void Main::RightClickPrintContacto_Click()
{
    abrir(neighbours().imprimir, true);
}

void Main::ImprimirEnvelope_Click()
{
    // An envelope needs a selected row; the refusal joins two texts with CR LF.
    if (ListaNomes->ListIndex() < 0) {
        MsgBox::show(textOrEmpty(165) + QStringLiteral("\r\n") + textOrEmpty(166), MsgBox::OK,
                     MsgBox::Critical);
        return;
    }
    abrir(neighbours().envelope);
}

void Main::Importar_Click()
{
    abrir(neighbours().importar);
}

void Main::Exportar_Click()
{
    abrir(neighbours().exportar);
}

void Main::mnuBackup_Click()
{
    abrir(neighbours().backup);
}

// --- users, groups, options ---

void Main::CriarUtilizadores_Click()
{
    if (temPermissao(state().PermUtilizadores))
        abrir(neighbours().novoUtilizador);
}

namespace {

// The user dialogs open only when there is a user to edit or delete.
void abrirSeHaUtilizadores(const std::function<void()> &entry)
{
    if (!temPermissao(state().PermUtilizadores))
        return;
    int users = 0;
    try {
        // The user count comes from the record count of cmdVerUsers; a failing query is reported
        // and no dialog opens.
        users = DE::instance().run("cmdVerUsers").RecordCount();
    } catch (const std::exception &error) {
        reportFailure(error);
        return;
    }
    // With no user at all, a message is shown instead of the dialog.
    if (users >= 1)
        abrir(entry);
    else
        MsgBox::show(textOrEmpty(106), MsgBox::OK, MsgBox::Critical);
}

} // namespace

void Main::EditarUtilizadores_Click()
{
    abrirSeHaUtilizadores(neighbours().editarUtilizadores);
}

void Main::EliminarUtilizadores_Click()
{
    abrirSeHaUtilizadores(neighbours().eliminarUtilizador);
}

void Main::CriarGrupos_Click()
{
    if (temPermissao(state().PermGrupos))
        abrir(neighbours().novoGrupo);
}

void Main::EditarGrupos_Click()
{
    if (temPermissao(state().PermGrupos))
        abrir(neighbours().editarGrupo);
}

void Main::EliminarGrupos_Click()
{
    if (temPermissao(state().PermGrupos))
        abrir(neighbours().eliminarGrupo);
}

void Main::Opcoes_Click()
{
    // The options entry is called with false.
    abrir(neighbours().opcoes, false);
}

void Main::Sobre_Click()
{
    abrir(neighbours().sobre);
}

// --- organiser ---

void Main::mnuMailNotification_Click()
{
    abrir(neighbours().verificarEmail);
}

void Main::Aniversarios_Click()
{
    const Neighbours &n = neighbours();
    // Both birthday entries must exist; the list is built first, and a failure there is reported
    // before anything is shown.
    if (!n.Listar_Aniversarios || !n.mostrarAniversarios)
        return;
    try {
        n.Listar_Aniversarios();
    } catch (const std::exception &error) {
        reportFailure(error);
        return;
    }
    // Shown also when no birthday is near.
    n.mostrarAniversarios(false);
}

void Main::Memo_Click()
{
    if (!neighbours().novoMemo)
        return;
    const QString titulo =
        CommonDialog::InputBox(textOrEmpty(88), QStringLiteral("Memo"), QStringLiteral("Memo"));
    // An empty title stops here, before the sound plays or a memo is made.
    if (titulo.isEmpty())
        return;
    // memo.wav is taken from the program folder, after AppPath's native separators are converted.
    Tocar_Som(QDir(QDir::fromNativeSeparators(state().AppPath)).filePath(QStringLiteral("memo.wav")));
    neighbours().novoMemo(titulo);
}

void Main::NovaTarefa_Click()
{
    if (!neighbours().novaTarefa)
        return;
    // ModoTarefa is set to "Add" before the task entry runs.
    state().ModoTarefa = QStringLiteral("Add");
    neighbours().novaTarefa();
}

void Main::ListaTarefas_Click()
{
    abrir(neighbours().listaTarefas);
}

// --- help, read-me, date ---

void Main::TopicosAjuda_Click()
{
    // The address is passed fully encoded, as a string, to the same Abrir_Endereco that opens mail
    // and local files.
    Abrir_Endereco(
        LinkAddress::productPage(QStringLiteral("/zembra/ajuda.php")).toString(QUrl::FullyEncoded));
}

void Main::Sugerir_Click()
{
    Abrir_Endereco(LinkAddress::productPage(QStringLiteral("/sugerir.htm")).toString(QUrl::FullyEncoded));
}

void Main::Leiame_Click()
{
    // The read-me is a local file path under the program folder, handed to Abrir_Endereco like a
    // web address.
    Abrir_Endereco(QDir(QDir::fromNativeSeparators(state().AppPath)).filePath(QStringLiteral("leiame.txt")));
}

// An empty or unset XDG_CURRENT_DESKTOP gives no desktop names, so only find's second pass over
// every known program can succeed; the program found starts with the table's fixed arguments on
// the PATH.
void Main::cmdData_Click()
{
    // Where the desktop offers no such window, the button does nothing.
    if (const auto settings = DateTimeSettings::find(qEnvironmentVariable("XDG_CURRENT_DESKTOP")))
        Shell::start(settings->program, settings->arguments);
}

// --- the toolbar, by button key ---

void Main::Toolbar1_ButtonClick(const QString &key)
{
    // The table is built once on first use. QHash::value returns a null member pointer for an
    // unknown key, so nothing runs for it. "cima" and "baixo" move through the list like the
    // menu's previous and next items.
    static const QHash<QString, void (Main::*)()> handlers = {
        {QStringLiteral("novo_contacto"), &Main::cmdNovo_Click},
        {QStringLiteral("editar_contacto"), &Main::cmdEditar_Click},
        {QStringLiteral("eliminar_contacto"), &Main::cmdEliminar_Click},
        {QStringLiteral("procurar"), &Main::procurar_Click},
        {QStringLiteral("imprimir"), &Main::ImprimirLista_Click},
        {QStringLiteral("imprimir_envelope"), &Main::ImprimirEnvelope_Click},
        {QStringLiteral("enviar_email"), &Main::Email_Click},
        {QStringLiteral("messenger"), &Main::mnuMessenger_Click},
        {QStringLiteral("visitar_website"), &Main::Website_Click},
        {QStringLiteral("keyCheckMail"), &Main::mnuMailNotification_Click},
        {QStringLiteral("aniversarios"), &Main::Aniversarios_Click},
        {QStringLiteral("memo"), &Main::Memo_Click},
        {QStringLiteral("nova_tarefa"), &Main::NovaTarefa_Click},
        {QStringLiteral("cima"), &Main::Nome_Anterior},
        {QStringLiteral("baixo"), &Main::Nome_Seguinte},
        {QStringLiteral("opcoes"), &Main::Opcoes_Click},
        {QStringLiteral("ajuda"), &Main::TopicosAjuda_Click},
    };
    // Keys are compared exactly, letter case included; another key does nothing.
    if (const auto handler = handlers.value(key))
        (this->*handler)();
}
