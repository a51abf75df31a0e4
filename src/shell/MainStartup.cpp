// The start-up of the program: the load handler of the main window.

#include "data/Connection.h"
#include "data/DE.h"
#include "data/DbError.h"
#include "platform/Clock.h"
#include "platform/TerminationSignals.h"
#include "shell/FormServices.h"
#include "shell/Main.h"
#include "shell/Neighbours.h"
#include "shell/Program.h"
#include "shell/UserSettings.h"
#include "shell/frmSeleccionarIdioma.h"
#include "shell/core/FailureText.h"
#include "shell/core/RepetitionKinds.h"
#include "shell/core/Settings.h"
#include "shell/core/SharedState.h"
#include "shell/core/Texts.h"
#include "ui/Forms.h"
#include "ui/MsgBox.h"

#include <QDir>
#include <QLocale>
#include <QScreen>

#include <functional>
#include <optional>
#include <utility>

namespace {

constexpr int kMaxMemos = 100;
// "The database %1 is read-only: you can see, print and export everything in it, but no change ..."
constexpr int kBookReadOnly = 2850;

// The cause of a failure in the words of that language: the interface
// language is kept in the book, so it is not known while the book is closed.
QString causeIn(const QString &column, const DbError &error)
{
    const ProgramTextsIn language(column);
    return FailureText::of(error);
}

// Opening the database is the one failure the user is told about: without it
// the window would come up empty for no visible reason. The language is not
// known yet, so the message speaks both; the engine's cause is said in each,
// the program's own checks (no such file, a folder) as they are.
void reportDatabase(const DbError &error)
{
    const QString path = QDir::toNativeSeparators(state().CaminhoBD);
    const bool engineCause = error.engineCode() != 0 || dynamic_cast<const TablesRefused *>(&error);
    const QString cause = engineCause ? causeIn(QStringLiteral("PortuguesPT"), error) +
                                            QStringLiteral(" | ") + causeIn(QStringLiteral("InglesUK"), error)
                                      : error.message();
    MsgBox::show(
        QStringLiteral("Não foi possível abrir a base de dados | The database could not be opened:\n%1\n\n%2")
            .arg(path, cause),
        MsgBox::OK, MsgBox::Critical);
}

} // namespace

void Main::Form_Load()
{
    SharedState &s = state();
    m_starting = true;
    Recordset config; // the settings row, read field by field
    // Once the book is refused, the start goes on without it: no later step
    // waits on the file again, nor anything that runs while the refusal shows.
    std::optional<DE::HoldClosed> refused;

    // Each step skips only its own failure: whatever it would have set keeps
    // its design value or its earlier one, and the next step runs.
    const std::function<void()> steps[] = {
        // Date on the date button.
        [this] { cmdData->setText(QLocale().toString(Clock::today(), QLocale::LongFormat)); },
        // First run: the language window seeds the empty database.
        [this] {
            if (!Ler_INI(QStringLiteral("basedados"), QStringLiteral("caminhobd")).isEmpty())
                return;
            frmSeleccionarIdioma language(this);
            Forms::showModal(&language);
        },
        [] { lerDefinicoesGlobais(); },
        // Per-user keys before anyone has logged in: the word-alone sections.
        [] { lerDefinicoesUtilizador(); },
        // Database and its settings row.
        [&] {
            try {
                DE::instance();
            } catch (const DbError &error) {
                refused.emplace();
                reportDatabase(error);
                throw;
            }
            if (s.CaminhoBD.isEmpty())
                s.CaminhoBD = DE::instance().cn.path(); // where reports find the data
            config = DE::instance().run("cmdVerConfig");
        },
        // Each field on its own: one that cannot be read leaves only its variable.
        [&] { s.IdiomaActual = config.text(QStringLiteral("Idioma")); },
        // A book never taken through the first run lacks the tasks' repetition kinds.
        [&s] { addMissingRepetitionKinds(s.IdiomaActual); },
        [] { useToolkitTranslations(); },
        // Said once, in the book's language: every change will say so again.
        [] {
            if (DE::instance().cn.cannotStore())
                MsgBox::show(textOrEmpty(kBookReadOnly).arg(QDir::toNativeSeparators(DE::bookFile())),
                             MsgBox::OK, MsgBox::Exclamation);
        },
        [&] { s.VersaoBD = config.text(QStringLiteral("Versao")); },
        [&] { s.RemetenteEnvelope = config.text(QStringLiteral("Remetente")); },
        [&] { s.DestinatarioEnvelope = config.text(QStringLiteral("Destinatario")); },
        // Users: a book with users logs in; a book without gives every right
        // but the tray lock. With users but no login window in this build
        // nobody is logged in: no rights, IDUtilizador stays "".
        [&s] {
            const Recordset users = DE::instance().run("cmdVerUsers");
            if (users.RecordCount() > 0) {
                if (!neighbours().loginArranque)
                    return;
                neighbours().loginArranque();
                if (Program::ending())
                    return;
            } else {
                s.PermAdicionar = s.PermEditar = s.PermEliminar = true;
                s.PermGrupos = s.PermUtilizadores = true;
                s.PermSystemTray = false;
                s.IDUtilizador = QStringLiteral("0");
            }
            lerDefinicoesUtilizador();
        },
        // Still no database path: the options dialog ends the first run.
        [] {
            if (!Ler_INI(QStringLiteral("basedados"), QStringLiteral("caminhobd")).isEmpty())
                return;
            if (neighbours().opcoes) {
                neighbours().opcoes(true);
                return;
            }
            // Without the options dialog the book this start opened is the
            // one to keep: otherwise every start would be a first run.
            if (DE::instance().cn.isOpen())
                Escrever_INI(QStringLiteral("basedados"), QStringLiteral("caminhobd"),
                             DE::instance().cn.path());
        },
        [this] { Actualizar_Titulo(); },
        [this] { setCaptions(); },
        // Group filter; selecting its first entry loads the list. Without its
        // text the all-groups entry is skipped, but not the groups.
        [this] { ComboGrupos->AddItem(Ler_Texto(48), 0); },
        [this] { Carregar_Grupos(QStringLiteral("Main")); },
        [this] {
            ComboGrupos->setListIndex(0);
            if (std::exception_ptr failure = std::exchange(m_listFailure, nullptr))
                std::rethrow_exception(failure);
        },
        [this] { openMemos(); },
        [this] { addTrayIcon(); },
        // No task bar button: the notification icon is the program's handle.
        // Without a notification area the task bar is the only way back.
        [this] {
            if (Tray::areaAvailable())
                setWindowFlag(Qt::Tool, true);
        },
        [this] { showBirthdays(); },
        [this, &s] {
            if (s.ArranqueMinimizado == QLatin1String("sim")) {
                Minimizar_Tray();
                m_startedHidden = true;
            }
        },
        [this] { startMessenger(); },
        [] {
            if (neighbours().Iniciar_Notificacao_Email)
                neighbours().Iniciar_Notificacao_Email();
        },
    };
    bool damageReported = false;
    for (const auto &step : steps) {
        // The first login's Cancel ends the program, and a termination signal
        // asks it to end: nothing more starts.
        if (Program::ending() || TerminationSignals::requested())
            break;
        try {
            step();
        } catch (const DbError &error) {
            // Skipped: the next step runs. A damaged file is said once, or
            // the book would look merely empty.
            if (error.corrupt() && !damageReported && DE::isOpen()) {
                damageReported = true;
                reportFailure(error);
            }
        } catch (const std::exception &) {
            // Skipped: the next step runs.
        }
    }
    m_starting = false;
}

void Main::showCentred()
{
    if (const QScreen *screen = this->screen()) {
        const QRect area = screen->availableGeometry();
        move(area.center() - rect().center());
    }
    show();
}

void Main::Actualizar_Titulo()
{
    setWindowTitle(QStringLiteral("Zembra ") + state().VersaoBD + QStringLiteral(" ") +
                   state().UtilizadorActual);
}

void Main::setCaptions()
{
    // Texts by id, or literals that are the same in every language.
    struct Row
    {
        int id;
        const char *literal;
        std::function<void(const QString &)> set;
    };
    const auto caption = [](auto *control) {
        return [control](const QString &text) { control->setText(text); };
    };
    const auto tooltip = [](auto *control) {
        return [control](const QString &text) { control->setToolTip(text); };
    };
    const auto menu = [](QMenu *control) {
        return [control](const QString &text) { control->setTitle(text); };
    };
    const auto button = [this](const char *key) {
        QAction *action = Toolbar1Button(QString::fromLatin1(key));
        return [action](const QString &text) { action->setToolTip(text); };
    };

    const Row rows[] = {
        {264, nullptr, tooltip(Thumb)},
        {3, nullptr, caption(lblPesquisa)},
        {184, nullptr, caption(lblGrupo)},
        {28, nullptr, tooltip(imgTelefone1)},
        {29, nullptr, tooltip(imgTelefone2)},
        {0, "Fax", tooltip(imgFax)},
        {30, nullptr, tooltip(imgTelemovel1)},
        {31, nullptr, tooltip(imgTelemovel2)},
        {32, nullptr, tooltip(imgTelemovel3)},
        {38, nullptr, tooltip(imgAniversario)},
        {34, nullptr, tooltip(imgWebsite)},
        {36, nullptr, tooltip(imgMorada)},
        {37, nullptr, tooltip(imgObservacoes)},
        {42, nullptr, tooltip(imgGrupo)},
        {0, "E-mail 1", tooltip(imgEmail1)},
        {0, "E-mail 2", tooltip(imgEmail2)},
        {45, nullptr, caption(cmdNovo)},
        {46, nullptr, caption(cmdEditar)},
        {47, nullptr, caption(cmdEliminar)},
        {125, nullptr, menu(Ficheiro)},
        {126, nullptr, menu(Imprimir)},
        {127, nullptr, caption(ImprimirLista)},
        {128, nullptr, caption(ImprimirEnvelope)},
        {129, nullptr, menu(Utilizadores)},
        {130, nullptr, caption(CriarUtilizadores)},
        {131, nullptr, caption(EditarUtilizadores)},
        {132, nullptr, caption(EliminarUtilizadores)},
        {133, nullptr, caption(Importar)},
        {257, nullptr, caption(Exportar)},
        {134, nullptr, menu(Grupos)},
        {130, nullptr, caption(CriarGrupos)},
        {131, nullptr, caption(EditarGrupos)},
        {132, nullptr, caption(EliminarGrupos)},
        {135, nullptr, caption(Fechar)},
        {136, nullptr, caption(Sair)},
        {137, nullptr, menu(Contactos)},
        {138, nullptr, caption(NovoContacto)},
        {139, nullptr, caption(EditarContacto)},
        {140, nullptr, caption(EliminarContacto)},
        {141, nullptr, caption(procurar)},
        {142, nullptr, caption(Email)},
        {241, nullptr, caption(mnuMessenger)},
        {143, nullptr, caption(Website)},
        {144, nullptr, caption(Anterior)},
        {145, nullptr, caption(Seguinte)},
        {146, nullptr, menu(Ferramentas)},
        {252, nullptr, caption(mnuMailNotification)},
        {147, nullptr, caption(Aniversarios)},
        {148, nullptr, caption(Memo)},
        {149, nullptr, caption(NovaTarefa)},
        {150, nullptr, caption(ListaTarefas)},
        {254, nullptr, caption(mnuBackup)},
        {151, nullptr, caption(Opcoes)},
        {152, nullptr, menu(Ajuda)},
        {153, nullptr, caption(TopicosAjuda)},
        {154, nullptr, caption(Sugerir)},
        {155, nullptr, caption(Leiame)},
        {156, nullptr, caption(Sobre)},
        {131, nullptr, caption(RightClickEditar)},
        {132, nullptr, caption(RightClickEliminar)},
        {142, nullptr, caption(RightClickEmail)},
        {241, nullptr, caption(RightClickMessenger)},
        {143, nullptr, caption(RightClickWebsite)},
        {158, nullptr, caption(RightClickPrintContacto)},
        {159, nullptr, caption(RightClickEnvelope)},
        {157, nullptr, caption(SystemTrayAbrirZembra)},
        {141, nullptr, caption(SystemTrayProcurar)},
        {149, nullptr, caption(SystemTrayNovaTarefa)},
        {150, nullptr, caption(SystemTrayListaTarefas)},
        {148, nullptr, caption(SystemTrayMemo)},
        {156, nullptr, caption(SystemTraySobre)},
        {136, nullptr, caption(SystemTraySair)},
        {138, nullptr, button("novo_contacto")},
        {139, nullptr, button("editar_contacto")},
        {140, nullptr, button("eliminar_contacto")},
        {141, nullptr, button("procurar")},
        {73, nullptr, button("imprimir")},
        {159, nullptr, button("imprimir_envelope")},
        {142, nullptr, button("enviar_email")},
        {241, nullptr, button("messenger")},
        {143, nullptr, button("visitar_website")},
        {252, nullptr, button("keyCheckMail")},
        {147, nullptr, button("aniversarios")},
        {148, nullptr, button("memo")},
        {149, nullptr, button("nova_tarefa")},
        {144, nullptr, button("cima")},
        {145, nullptr, button("baixo")},
        {151, nullptr, button("opcoes")},
        {266, nullptr, button("ajuda")},
    };
    for (const Row &row : rows) {
        try {
            row.set(row.literal ? QString::fromUtf8(row.literal) : Ler_Texto(row.id));
        } catch (const std::exception &) {
            // The design text stays.
        }
    }
}

void Main::openMemos()
{
    if (!neighbours().abrirMemo)
        return;
    Recordset memos = DE::instance().run("cmdListarMemos", {state().IDUtilizador});
    // Each memo stores itself as it is first shown: one commit for them all.
    Transaction stores(DE::instance().cn);
    for (int opened = 0; opened < kMaxMemos && !memos.eof(); ++opened) {
        neighbours().abrirMemo(memos);
        memos.MoveNext();
    }
    stores.commit();
}

void Main::addTrayIcon()
{
    Tray::add(1, Picture1, windowTitle());
    state().IconeTray = {1, Tray::tip(1)};
}

void Main::showBirthdays()
{
    SharedState &s = state();
    bool isNumber = false;
    const int warning = s.AvisoAniversario.trimmed().toInt(&isNumber);
    // "2" is never; 0, 1, empty and anything that is not a number all warn.
    if (isNumber && warning != 0 && warning != 1)
        return;
    int entries = 0;
    const Neighbours &n = neighbours();
    if (n.Listar_Aniversarios && n.mostrarAniversarios)
        entries = n.Listar_Aniversarios();
    if (entries >= 1) {
        n.mostrarAniversarios(true);
    } else {
        timerTarefas->setEnabled(true);
        timerPonto->setEnabled(true);
    }
}

void Main::startMessenger()
{
    if (state().MessengerActivo != 1 || !neighbours().sincronizarMessenger)
        return;
    // Starting hidden, the synchronisation runs without its progress window.
    neighbours().sincronizarMessenger(!m_startedHidden);
}
