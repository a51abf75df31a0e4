/*
 * Helpers the forms call to fill their combo boxes from the database, stop and start the main
 * window's timers, open addresses and sounds, and report failures. A form is found among the
 * top-level windows by its objectName, and a combo inside it by its child name, so these functions
 * act only on forms open at the time. reportFailure() picks its message by what it can know:
 * whether the database is open, then whether the interface text and a reason are both available,
 * then the database error itself. storeEdited() gives LoadedRow a prompt asking which version to
 * keep.
 */
#include "shell/FormServices.h"

#include "data/DE.h"
#include "data/DbError.h"
#include "platform/gui/Shell.h"
#include "platform/gui/Sound.h"
#include "shell/Main.h"
#include "shell/Neighbours.h"
#include "shell/core/FailureText.h"
#include "shell/core/SharedState.h"
#include "shell/core/Texts.h"
#include "ui/ComboBox.h"
#include "ui/MsgBox.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QUrl>
#include <QWidget>

namespace {

enum Text {
    NotCompleted = 2460, // "The operation could not be completed:"
};

// Maps a caller's key to a form and a combo in it. Two keys can name one form with different
// combos, as frmDeleteGroup2 does for ComboGrupos2.
struct GroupCombo
{
    const char *key;
    const char *form;
    const char *combo;
};

constexpr GroupCombo kGroupCombos[] = {
    {"Main", "Main", "ComboGrupos"},
    {"frmAddEdit", "frmAddEdit", "ComboGrupos"},
    {"frmDeleteGroup", "frmDeleteGroup", "ComboGrupos"},
    {"frmDeleteGroup2", "frmDeleteGroup", "ComboGrupos2"},
    {"frmEditGroup", "frmEditGroup", "ComboGrupos"},
    {"frmEditGroup2", "frmEditGroup", "ComboGrupos2"},
    {"frmImprimir", "frmImprimir", "ComboGrupos"},
    {"frmExportar", "frmExportar", "ComboGrupos"},
    {"frmImportar2", "frmImportar2", "ComboGrupos"},
};

// An exact, case-sensitive lookup. An unknown key gives null, and Carregar_Grupos() then fills
// nothing.
const GroupCombo *findGroupCombo(const QString &key)
{
    for (const GroupCombo &entry : kGroupCombos) {
        if (key == QLatin1String(entry.key))
            return &entry;
    }
    return nullptr;
}

// Windows are named after their class (objectName), so the one open instance
// of a form is found among the application's windows.
QWidget *openForm(const QString &name)
{
    // Main is taken from its instance instead of being searched for by name.
    if (name == QLatin1String("Main"))
        return Main::instance();
    const auto windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows) {
        // The first window with that name wins.
        if (window->objectName() == name)
            return window;
    }
    return nullptr;
}

ComboBox *comboOf(const QString &form, const QString &combo)
{
    QWidget *window = openForm(form);
    // Null when the form is not open or has no ComboBox child of that name; the search covers all
    // descendants.
    return window ? window->findChild<ComboBox *>(combo) : nullptr;
}

} // namespace

// Runs the group query for the current user, then appends each group's name with its ID. The combo
// is not cleared here.
void Carregar_Grupos(const QString &key)
{
    const Recordset groups = DE::instance().run("cmdListarGrupos", {state().IDUtilizador});
    const GroupCombo *entry = findGroupCombo(key);
    ComboBox *combo = entry ? comboOf(QLatin1String(entry->form), QLatin1String(entry->combo)) : nullptr;
    if (!combo)
        return;
    const int name = groups.column(QStringLiteral("NomeGrupo"));
    const int id = groups.column(QStringLiteral("ID"));
    for (int row = 0; row < groups.RecordCount(); ++row)
        combo->AddItem(groups.text(row, name), groups.id(row, id));
}

void Carregar_Utilizadores(const QString &key)
{
    // Only these two keys are served; any other returns at once.
    if (key != QLatin1String("frmNovoGrupo") && key != QLatin1String("frmEditGroup"))
        return;
    ComboBox *combo = comboOf(key, QStringLiteral("ComboUsers"));
    if (!combo)
        return;
    combo->Clear();
    // An entry with ID 0 comes first, ahead of the users, and frmNovoGrupo starts with it
    // selected.
    combo->AddItem(Ler_Texto(272), 0);
    const Recordset users = DE::instance().run("cmdVerUsers");
    const int name = users.column(QStringLiteral("Utilizador"));
    const int id = users.column(QStringLiteral("ID"));
    for (int row = 0; row < users.RecordCount(); ++row)
        combo->AddItem(users.text(row, name), users.id(row, id));
    if (key == QLatin1String("frmNovoGrupo"))
        combo->setListIndex(0);
}

void Temporizadores(const QString &action)
{
    Main *main = Main::instance();
    if (!main)
        return;
    // "stop" disables all four timers, but "start" re-enables only two. Mail notification is
    // restarted instead through the neighbour hook, when one is set. Any other action does
    // nothing.
    if (action == QLatin1String("stop")) {
        main->timerTarefas->setEnabled(false);
        main->timerPonto->setEnabled(false);
        main->TimerMailNotification->setEnabled(false);
        main->TimerMailNotification3->setEnabled(false);
    } else if (action == QLatin1String("start")) {
        main->timerTarefas->setEnabled(true);
        main->timerPonto->setEnabled(true);
        if (neighbours().Iniciar_Notificacao_Email)
            neighbours().Iniciar_Notificacao_Email();
    }
}

void Abrir_Endereco(const QString &address)
{
    QUrl url;
    if (address.startsWith(QLatin1String("mailto:"), Qt::CaseInsensitive)) {
        // The whole rest is the address: a "?" or "&" in it is encoded, so
        // it can never add a subject, body or further recipients.
        url.setScheme(QStringLiteral("mailto"));
        // mid(7) drops the "mailto:" prefix, which is matched in any case.
        url.setPath(address.mid(7), QUrl::DecodedMode);
    } else if (QFileInfo(address).isAbsolute()) {
        url = QUrl::fromLocalFile(address);
    } else {
        url = QUrl(address, QUrl::TolerantMode);
    }
    Shell::open(url);
}

void Tocar_Som(const QString &file)
{
    Sound::play(file);
}

void Fechar_Dialogo()
{
    // Restarts the timers and re-enables the main window, whatever state they were in.
    Temporizadores(QStringLiteral("start"));
    if (Main *main = Main::instance())
        main->setEnabled(true);
}

void reportFailure(const std::exception &error)
{
    const QString path = QDir::toNativeSeparators(state().CaminhoBD);
    // The language is stored in the book: without it the message speaks both.
    if (!DE::isOpen()) {
        MsgBox::show(
            QStringLiteral("A base de dados não está aberta | The database is not open:\n%1").arg(path),
            MsgBox::OK, MsgBox::Critical);
        return;
    }
    const QString notCompleted = textOrEmpty(NotCompleted);
    const QString reason = FailureText::of(error);
    // Both must be non-empty; otherwise it falls back to the bilingual messages below.
    if (!notCompleted.isEmpty() && !reason.isEmpty()) {
        MsgBox::show(notCompleted + QStringLiteral("\n\n") + reason, MsgBox::OK, MsgBox::Critical);
        return;
    }
    const auto *dbError = dynamic_cast<const DbError *>(&error);
    QString text;
    // A damaged file is named by its path. Any other failure shows the engine code, which is 0
    // when the error is not a DbError.
    if (dbError && dbError->corrupt())
        text =
            QStringLiteral("O ficheiro da base de dados está danificado | The database file is damaged:\n%1")
                .arg(path);
    else
        text =
            QStringLiteral("Não foi possível concluir a operação | The operation could not be completed (%1)")
                .arg(dbError ? dbError->engineCode() : 0);
    MsgBox::show(text, MsgBox::OK, MsgBox::Critical);
}

LoadedRow::Choice askWhichVersion(const QString &what, const QString &title)
{
    // The buttons in the order of LoadedRow::Choice; Esc goes back, losing nothing.
    const QStringList buttons = {textOrEmpty(2601), textOrEmpty(2602), textOrEmpty(2603)};
    // The chosen index is cast straight to Choice, so the buttons must stay in the order of its
    // values.
    return LoadedRow::Choice(
        MsgBox::choose(what, buttons, int(LoadedRow::Choice::GoBack), MsgBox::Question, title));
}

LoadedRow::Outcome storeEdited(LoadedRow &row, const QStringList &edited,
                               const std::function<void(const QStringList &values)> &store)
{
    // The prompt runs only when row.write() calls it.
    return row.write(edited, store, [] { return askWhichVersion(textOrEmpty(2600)); });
}
