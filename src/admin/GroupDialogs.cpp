/*
 * Implements the shared group operations: name trimming and the length limit, six database
 * changes, helpers for combo boxes, and window placement. Each change runs its statements through
 * numaTransaccao, so they are committed together or not at all. The dialogs call a change inside
 * executar, which turns a DbError into a message and a false result. Only after a true result do
 * they call actualizarMain and close.
 */
#include "admin/GroupDialogs.h"

#include "data/DE.h"
#include "data/DbError.h"
#include "shell/FormServices.h"
#include "shell/Main.h"
#include "shell/Neighbours.h"
#include "shell/core/FailureText.h"
#include "shell/core/SharedState.h"
#include "shell/core/Texts.h"
#include "ui/ComboBox.h"
#include "ui/MsgBox.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace GroupDialogs {

namespace {

// IDs reach DE::run as decimal text; for example, 42 becomes "42".
QString id(qint64 value)
{
    return QString::number(value);
}

// All statements of one change, or none of them.
void numaTransaccao(const std::function<void(DE &)> &steps)
{
    DE &de = DE::instance();
    Transaction change(de.cn);
    // If a step throws, the commit below is skipped and the exception leaves this scope with the
    // Transaction uncommitted.
    steps(de);
    change.commit();
}

} // namespace

QString nomeGrupo(const QString &typed)
{
    return typed.trimmed();
}

bool nomeAceite(const QString &nome)
{
    // The size is counted in QString units after trimming. A name of exactly 50 passes; 51 is
    // refused.
    if (nome.size() <= NomeGrupoMax)
        return true;
    MsgBox::show(textOrEmpty(274), MsgBox::OK, MsgBox::Critical);
    return false;
}

void criar(const QString &nome, qint64 dono)
{
    numaTransaccao([&](DE &de) { de.run("cmdInserirGrupo", {nome, id(dono)}); });
}

void renomear(qint64 grupo, const QString &nome)
{
    numaTransaccao([&](DE &de) { de.run("cmdRenameGroup", {nome, id(grupo)}); });
}

void mudarDono(qint64 grupo, qint64 dono)
{
    numaTransaccao([&](DE &de) { de.run("cmdUpdateGrupoUser", {id(dono), id(grupo)}); });
}

void moverContactos(qint64 deGrupo, qint64 paraGrupo)
{
    // The destination comes first, then the source: moving group 3 into group 7 passes {"7", "3"}.
    numaTransaccao([&](DE &de) { de.run("cmdChangeGroup", {id(paraGrupo), id(deGrupo)}); });
}

void eliminarComContactos(qint64 grupo)
{
    numaTransaccao([&](DE &de) {
        de.run("cmdEliminarNomeByGroup", {id(grupo)});
        de.run("cmdDeleteGroup", {id(grupo)});
    });
}

void moverEEliminar(qint64 grupo, qint64 destino)
{
    numaTransaccao([&](DE &de) {
        // The contacts are moved before the group row is deleted, and both statements share one
        // commit.
        de.run("cmdChangeGroup", {id(destino), id(grupo)});
        de.run("cmdDeleteGroup", {id(grupo)});
    });
}

bool executar(int textoFalha, const std::function<void()> &change)
{
    try {
        change();
        return true;
    } catch (const DbError &error) {
        MsgBox::show(textOrEmpty(textoFalha) + QStringLiteral("\n\n") + FailureText::of(error), MsgBox::OK,
                     MsgBox::Critical);
        return false;
    }
}

void actualizarMain()
{
    Main *main = Main::instance();
    if (!main)
        return;
    ComboBox *filter = main->ComboGrupos;
    filter->Clear();
    // Entry 0 carries item data 0, which idSeleccionado reports for the all-groups choice; the
    // loaded groups follow it.
    filter->AddItem(textOrEmpty(48), 0);
    try {
        Carregar_Grupos(QStringLiteral("Main"));
    } catch (const DbError &error) {
        // A load failure is reported, but the all-groups entry is still selected below.
        reportFailure(error);
    }
    // The filter was empty, so this selection always reloads the list.
    filter->setListIndex(0);
}

void criarUtilizador()
{
    if (!state().PermUtilizadores) {
        MsgBox::show(textOrEmpty(102), MsgBox::OK, MsgBox::Critical);
        return;
    }
    if (neighbours().novoUtilizador)
        neighbours().novoUtilizador();
}

bool seleccionarPorId(ComboBox *combo, qint64 id)
{
    for (int i = 0; i < combo->ListCount(); ++i) {
        // The first entry with that ID wins, and the result is whatever setListIndex reports.
        if (combo->ItemData(i) == id)
            return combo->setListIndex(i);
    }
    return false;
}

qint64 idSeleccionado(const ComboBox *combo)
{
    return combo->ListIndex() < 0 ? -1 : combo->ItemData(combo->ListIndex());
}

void centrar(QWidget *window, const QWidget *over)
{
    QRect area;
    // A hidden or null window falls back to the primary screen. If there is no screen either, the
    // area stays invalid and nothing moves.
    if (over && over->isVisible())
        area = over->frameGeometry();
    else if (const QScreen *screen = QGuiApplication::primaryScreen())
        area = screen->availableGeometry();
    if (area.isValid())
        window->move(area.center() - window->rect().center());
}

} // namespace GroupDialogs
