// The contact list of the main window: its reload by group, the ID index that
// other windows select a contact through, and the clearing of the panel.

#include "contacts/MainPainel.h"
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

#include <algorithm>
#include <vector>

namespace {

QPixmap noPhotoPicture(Main::Painel &painel, const QString &path)
{
    auto &cache = painel.noPhoto;
    const QFileInfo file(path);
    const QDateTime modified = file.lastModified();
    if (path != cache.path || modified != cache.modified) {
        cache.picture = file.isFile() ? QPixmap(path) : QPixmap();
        cache.path = path;
        cache.modified = modified;
    }
    return cache.picture;
}

// The shared groups and the user's own. A book passes through contains() on
// every reload, so group IDs (autonumbers, few) are looked up as flags by ID;
// IDs beyond the flags' reach by binary search.
class VisibleGroups
{
  public:
    explicit VisibleGroups(const QString &user)
    {
        DE::instance().forEachRow("cmdListarIdsGrupos", {user}, [&](const RowReader &row) {
            const qint64 id = row.integer(row.column("ID"));
            if (id >= 0 && id < kMostFlags) {
                if (id >= qint64(m_flags.size()))
                    m_flags.resize(std::size_t(id) + 1, 0);
                m_flags[std::size_t(id)] = 1;
            } else {
                m_others.push_back(id);
            }
        });
        std::sort(m_others.begin(), m_others.end());
    }

    bool contains(qint64 id) const
    {
        if (id >= 0 && id < qint64(m_flags.size()))
            return m_flags[std::size_t(id)];
        return id >= kMostFlags && std::binary_search(m_others.begin(), m_others.end(), id);
    }

  private:
    static constexpr qint64 kMostFlags = 1 << 20;
    std::vector<char> m_flags;
    std::vector<qint64> m_others;
};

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
    // The new list is written into the memory of the old one (and of the
    // largest before it): switching from one group back to all groups then
    // neither grows the buffers step by step nor faults in new pages.
    ListTexts names;
    QVector<qint64> ids;
    ListaNomes->takeItems(names, ids);
    QuickSearch::Keys keys = std::move(m_searchKeys);
    keys.clear();
    Limpar_Dados();

    // No entry selected (a filter being rebuilt) counts as all groups.
    s.GrupoSeleccionado = QString::number(ComboGrupos->ItemData(ComboGrupos->ListIndex()));
    // The rows are read in place: a whole book passes through here on every
    // reload, and only the ID and the name are kept, the names as the book
    // stores them (UTF-8, in one block) until the list shows or reads them.
    int idColumn = -1;
    int nameColumn = -1;
    int groupColumn = -1;
    const auto keep = [&](const RowReader &row) {
        ids.append(row.integer(idColumn));
        // A name stored as NULL is listed as an empty entry.
        const QByteArrayView name = row.utf8(nameColumn);
        names.append(name);
        keys.push_back(QuickSearch::keyOf(name));
    };
    const auto findColumns = [&](const RowReader &row) {
        if (idColumn < 0) {
            idColumn = row.column("ID");
            nameColumn = row.column("Nome");
            groupColumn = row.column("Grupo");
        }
    };
    if (s.GrupoSeleccionado == QLatin1String("0")) {
        // The whole book by name, each contact kept when its group is one the
        // user sees (which also leaves out a contact whose group is gone).
        const VisibleGroups groups(s.IDUtilizador);
        DE::instance().forEachRow("cmdListarContactosPorNome", {}, [&](const RowReader &row) {
            findColumns(row);
            if (groups.contains(row.integer(groupColumn)))
                keep(row);
        });
    } else {
        DE::instance().forEachRow("cmdListarNomes", {s.GrupoSeleccionado}, [&](const RowReader &row) {
            findColumns(row);
            keep(row);
        });
    }
    ListaNomes2.assign(ids);
    m_searchKeys = std::move(keys);
    ListaNomes->setItems(std::move(names), std::move(ids));

    showNoPhoto();
    showContactCount(ListaNomes->ListCount());
    if (ListaNomes->ListCount() == 1)
        ListaNomes->setListIndex(0);
}

void Main::showNoPhoto()
{
    SharedState &s = state();
    const QPixmap picture =
        noPhotoPicture(*m_painel, QDir(s.AppPath).filePath(QStringLiteral("semfoto_big.jpg")));
    Image1->setPixmap(picture);
    Image1->resize(picture.size());
    s.LarguraOriginal = Twips::fromPixels(picture.width());
    s.AlturaOriginal = Twips::fromPixels(picture.height());
    Thumb->setGeometry(Twips::rect(5280, 400, 2415, 2325));
    Painel::setPicture(Thumb, picture);
}

void Main::Limpar_Dados()
{
    ListaNomes->Clear();
    ListaNomes2.clear();
    m_searchKeys.clear();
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
