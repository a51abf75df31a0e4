// The contact list of the main window: its reload by group, the ID index that
// other windows select a contact through, and the clearing of the panel.

#include "data/DE.h"
#include "shell/FormServices.h"
#include "shell/Main.h"
#include "shell/core/SharedState.h"
#include "shell/core/Texts.h"
#include "ui/MsgBox.h"
#include "ui/Twips.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QPixmap>

namespace {

// The no-photo picture, read again only when its file changes, since every
// reload shows it.
QPixmap noPhotoPicture(const QString &path)
{
    static QString cachedPath;
    static QDateTime cachedTime;
    static QPixmap cached;
    const QFileInfo file(path);
    const QDateTime modified = file.lastModified();
    if (path != cachedPath || modified != cachedTime) {
        cached = file.isFile() ? QPixmap(path) : QPixmap();
        cachedPath = path;
        cachedTime = modified;
    }
    return cached;
}

} // namespace

void Main::ComboGrupos_Click()
{
    try {
        Carregar_Tabela();
    } catch (const std::exception &error) {
        // At start-up the failure is the start-up step's; a user's choice is
        // told why the list stayed empty.
        if (m_starting)
            m_listFailure = std::current_exception();
        else
            reportFailure(error);
    }
}

void Main::Carregar_Tabela()
{
    SharedState &s = state();
    Limpar_Dados();

    // No entry selected (a filter being rebuilt) counts as all groups.
    s.GrupoSeleccionado = QString::number(ComboGrupos->ItemData(ComboGrupos->ListIndex()));
    const Recordset contacts = s.GrupoSeleccionado == QLatin1String("0")
                                   ? DE::instance().run("cmdListarTodosContactos", {s.IDUtilizador})
                                   : DE::instance().run("cmdListarNomes", {s.GrupoSeleccionado});

    const int count = contacts.RecordCount();
    const int idColumn = contacts.column(QStringLiteral("ID"));
    const int nameColumn = contacts.column(QStringLiteral("Nome"));
    QVector<QString> names;
    QVector<qint64> ids;
    names.reserve(count);
    ids.reserve(count);
    for (int row = 0; row < count; ++row) {
        const qint64 id = contacts.id(row, idColumn);
        // A name stored as NULL is listed as an empty entry.
        names.append(contacts.textOrEmpty(row, nameColumn));
        ids.append(id);
    }
    ListaNomes2.assign(ids);
    ListaNomes->setItems(std::move(names), std::move(ids));

    showNoPhoto();
    lblContador->setText(Ler_Texto(49) + QStringLiteral(" ") + QString::number(ListaNomes->ListCount()));
    if (ListaNomes->ListCount() == 1)
        ListaNomes->setListIndex(0);
}

void Main::showNoPhoto()
{
    SharedState &s = state();
    const QPixmap picture = noPhotoPicture(QDir(s.AppPath).filePath(QStringLiteral("semfoto_big.jpg")));
    Image1->setPixmap(picture);
    Image1->resize(picture.size());
    s.LarguraOriginal = Twips::fromPixels(picture.width());
    s.AlturaOriginal = Twips::fromPixels(picture.height());
    Thumb->setGeometry(Twips::rect(5280, 400, 2415, 2325));
    Thumb->setPixmap(picture);
}

void Main::Limpar_Dados()
{
    ListaNomes->Clear();
    ListaNomes2.clear();
    limparPainel();
}

int Main::rowOfContact(qint64 id) const
{
    return ListaNomes2.row(id);
}

void Main::selectContactById(qint64 id)
{
    const int row = rowOfContact(id);
    if (row >= 0)
        ListaNomes->setListIndex(row);
}
