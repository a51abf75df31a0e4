#include "transfer/DatabaseMerge.h"

#include "data/Connection.h"
#include "data/DE.h"
#include "data/DbError.h"
#include "shell/core/Settings.h"
#include "shell/core/SharedState.h"
#include "shell/core/Texts.h"

#include <QFileInfo>

namespace {

// Every value as text, NULL as "" (the rights of a row as "0").
QStringList texts(const Recordset &rs, int row, const QStringList &columns)
{
    QStringList values;
    values.reserve(columns.size());
    for (const QString &column : columns)
        values.append(rs.textOrEmpty(row, rs.column(column)));
    return values;
}

Recordset readAll(Connection &source, const char *sql)
{
    return source.statement(sql).fetchAll();
}

const QStringList kContactColumns = {
    QStringLiteral("Nome"),       QStringLiteral("Telefone1"),  QStringLiteral("Telefone2"),
    QStringLiteral("Fax"),        QStringLiteral("Telemovel1"), QStringLiteral("Telemovel2"),
    QStringLiteral("Telemovel3"), QStringLiteral("Dia"),        QStringLiteral("Mes"),
    QStringLiteral("Ano"),        QStringLiteral("Email1"),     QStringLiteral("Email2"),
    QStringLiteral("Website"),    QStringLiteral("Morada"),     QStringLiteral("Obs"),
    QStringLiteral("Fotografia")};
const QStringList kMemoColumns = {
    QStringLiteral("Titulo"),     QStringLiteral("Descricao"), QStringLiteral("LeftForm"),
    QStringLiteral("TopForm"),    QStringLiteral("Width"),     QStringLiteral("Height"),
    QStringLiteral("FontName"),   QStringLiteral("FontSize"),  QStringLiteral("FontBold"),
    QStringLiteral("FontItalic"), QStringLiteral("CorFundo")};
const QStringList kRights = {QStringLiteral("SystemTray"), QStringLiteral("Adicionar"),
                             QStringLiteral("Editar"),     QStringLiteral("Eliminar"),
                             QStringLiteral("Grupos"),     QStringLiteral("Utilizadores")};

} // namespace

DatabaseMerge::DatabaseMerge(const QString &path)
{
    const QString own = QFileInfo(state().CaminhoBD).canonicalFilePath();
    if (!own.isEmpty() && QFileInfo(path).canonicalFilePath() == own)
        throw DbError(QStringLiteral("%1 is the database the program has open").arg(path));

    Connection source(path, Connection::Mode::ReadOnly);
    // Naming every column read: a file of another schema fails here, before anything is written.
    const Recordset contacts =
        readAll(source, "SELECT Nome, Telefone1, Telefone2, Fax, Telemovel1, Telemovel2, "
                        "Telemovel3, Dia, Mes, Ano, Email1, Email2, Website, Morada, Obs, "
                        "Fotografia, Grupo FROM TblLista ORDER BY ID");
    const Recordset groups = readAll(source, "SELECT ID, NomeGrupo FROM TblGrupos");
    const Recordset users = readAll(source, "SELECT ID, Utilizador, Pass, SystemTray, Adicionar, Editar, "
                                            "Eliminar, Grupos, Utilizadores FROM TblUsers");
    const Recordset tasks =
        readAll(source, "SELECT Tarefa, Data, Hora, Utilizador, IDRepeticao FROM TblTarefas ORDER BY ID");
    const Recordset memos =
        readAll(source, "SELECT Titulo, Descricao, LeftForm, TopForm, Width, Height, FontName, "
                        "FontSize, FontBold, FontItalic, CorFundo, Utilizador FROM TblMemos ORDER BY ID");

    const int group = contacts.column(QStringLiteral("Grupo"));
    for (int row = 0; row < contacts.RecordCount(); ++row)
        m_contacts.append({texts(contacts, row, kContactColumns),
                           contacts.isNull(row, group) ? -1 : contacts.id(row, group)});
    for (int row = 0; row < groups.RecordCount(); ++row)
        m_groups.insert(groups.id(row, 0), groups.textOrEmpty(row, 1));
    for (int row = 0; row < users.RecordCount(); ++row) {
        QStringList values = texts(users, row, {QStringLiteral("Utilizador"), QStringLiteral("Pass")});
        for (const QString &right : kRights) {
            const QString value = users.textOrEmpty(row, users.column(right));
            values.append(value == QLatin1String("1") ? value : QStringLiteral("0"));
        }
        m_users.insert(users.id(row, 0), {values});
    }
    const auto owner = [](const Recordset &rs, int row) {
        const int column = rs.column(QStringLiteral("Utilizador"));
        return rs.isNull(row, column) ? qint64(0) : rs.text(row, column).toLongLong();
    };
    for (int row = 0; row < tasks.RecordCount(); ++row)
        m_tasks.append(
            {texts(tasks, row, {QStringLiteral("Tarefa"), QStringLiteral("Data"), QStringLiteral("Hora")}),
             texts(tasks, row, {QStringLiteral("IDRepeticao")}), owner(tasks, row)});
    for (int row = 0; row < memos.RecordCount(); ++row)
        m_memos.append({texts(memos, row, kMemoColumns), {}, owner(memos, row)});
}

qint64 DatabaseMerge::groupFor(qint64 sourceGroup, Outcome &outcome)
{
    if (const auto known = m_groupIds.constFind(sourceGroup); known != m_groupIds.constEnd())
        return *known;
    const QString name = m_groups.value(sourceGroup);
    DE &de = DE::instance();
    const Recordset found = de.run("cmdVerificarGrupo", {name});
    qint64 id = 0;
    if (found.eof()) {
        // Created shared, whoever owned it in the other book.
        de.run("cmdAdicionarGrupo", {name});
        id = de.cn.lastInsertId();
        outcome.log += textOrEmpty(236) + QStringLiteral(": ") + name + QStringLiteral("\r\n");
    } else {
        id = found.id(QStringLiteral("ID"));
    }
    m_groupIds.insert(sourceGroup, id);
    return id;
}

qint64 DatabaseMerge::ownerFor(qint64 sourceOwner, Outcome &outcome)
{
    if (const auto known = m_userIds.constFind(sourceOwner); known != m_userIds.constEnd())
        return *known;
    const qint64 currentUser = state().IDUtilizador.toLongLong();
    qint64 id = currentUser;
    if (!m_users.contains(sourceOwner)) {
        ++outcome.recordsToCurrentUser;
        return id; // not remembered: each such record is counted
    }
    const User &user = m_users.value(sourceOwner);
    DE &de = DE::instance();
    const Recordset found = de.run("cmdVerificarUtilizador", {user.values.first()});
    if (!found.eof()) {
        id = found.id(QStringLiteral("ID"));
    } else if (state().PermUtilizadores) {
        // The stored password string stays valid in any book; the rights are the source's.
        de.run("cmdAdicionarUser", user.values);
        id = de.cn.lastInsertId();
        m_createdUsers.append(id);
        outcome.log += textOrEmpty(237) + QStringLiteral(": ") + user.values.first() + QStringLiteral("\r\n");
    } else {
        // Only a user who may manage users creates them; the records become his own.
        ++outcome.recordsToCurrentUser;
    }
    m_userIds.insert(sourceOwner, id);
    return id;
}

DatabaseMerge::Outcome DatabaseMerge::run(const Progress &progress)
{
    Outcome outcome;
    m_groupIds.clear();
    m_userIds.clear();
    m_createdUsers.clear();
    DE &de = DE::instance();
    const auto insert = [&](const char *command, const QStringList &values) {
        try {
            de.run(command, values);
        } catch (const DbError &) {
            // A row the book will not take (a value of the wrong kind) is left out and counted.
            ++outcome.rowsRefused;
        }
    };

    const LargeCache cache(de.cn, 256);
    Transaction transaction(de.cn);
    int done = 0;
    for (const Contact &contact : std::as_const(m_contacts)) {
        if (!m_groups.contains(contact.group)) {
            ++outcome.contactsWithoutGroup;
        } else {
            insert("cmdAdicionarNome",
                   contact.values + QStringList{QString::number(groupFor(contact.group, outcome))});
        }
        if (progress)
            progress(Contacts, ++done, int(m_contacts.size()));
    }
    done = 0;
    for (const Owned &task : std::as_const(m_tasks)) {
        insert("cmdAdicionarTarefa",
               task.values + QStringList{QString::number(ownerFor(task.owner, outcome))} + task.after);
        if (progress)
            progress(Tasks, ++done, int(m_tasks.size()));
    }
    done = 0;
    for (const Owned &memo : std::as_const(m_memos)) {
        insert("cmdAdicionarMemo", memo.values + QStringList{QString::number(ownerFor(memo.owner, outcome))});
        if (progress)
            progress(Memos, ++done, int(m_memos.size()));
    }
    transaction.commit();

    // A created user starts with mail notification every 60 minutes and no Messenger.
    for (const qint64 id : std::as_const(m_createdUsers)) {
        const QString suffix = QString::number(id);
        Escrever_INI(QStringLiteral("emailnotify") + suffix, QStringLiteral("activo"), QStringLiteral("1"));
        Escrever_INI(QStringLiteral("emailnotify") + suffix, QStringLiteral("minutos"), QStringLiteral("60"));
        Escrever_INI(QStringLiteral("messenger") + suffix, QStringLiteral("activo"), QStringLiteral("0"));
    }
    return outcome;
}
