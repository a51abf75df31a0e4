#include "data/Commands.h"

#include <unordered_map>

namespace {

// Names are ordered with NOCASE_UNICODE (the index order) and ties by ID, so
// every list comes out the same way each time. Name equality for groups and
// users ignores letter case as the old engine did; rows whose name matches
// exactly come first, so callers that take the first row get the exact one.
// Group filters use equality on the number, which the indexes serve.
// Patterns are matched with LIKE and '\' as escape (see DE::escapeLike).
constexpr Command kCommands[] = {
    // --- contacts (TblLista) ---
    {"cmdListarNomes",
     "SELECT ID, Nome, Grupo FROM TblLista WHERE Grupo = ? ORDER BY Nome COLLATE NOCASE_UNICODE, ID", "I"},
    // CROSS JOIN keeps the contacts outermost, so the covering name index gives the order.
    {"cmdListarTodosContactos",
     "SELECT TblLista.ID AS ID, TblLista.Nome AS Nome, TblLista.Grupo AS Grupo, "
     "TblGrupos.IdUtilizador AS IdUtilizador "
     "FROM TblLista CROSS JOIN TblGrupos ON TblGrupos.ID = TblLista.Grupo "
     "WHERE TblGrupos.IdUtilizador = 0 OR TblGrupos.IdUtilizador = ? "
     "ORDER BY TblLista.Nome COLLATE NOCASE_UNICODE, TblLista.ID",
     "I"},
    // Every contact by name with its group, for the list of all groups, which
    // keeps those of the groups the user sees (cmdListarIdsGrupos) in memory: at
    // a million contacts, seeking each one's group in the join above costs
    // more than reading the list.
    {"cmdListarContactosPorNome",
     "SELECT ID, Nome, Grupo FROM TblLista ORDER BY Nome COLLATE NOCASE_UNICODE, ID", ""},
    // The contact's columns are read in their stored order before its group:
    // the group is stored after the note, and reading it first would walk a
    // long note's overflow pages once to find it and again to read the note.
    // LIMIT keeps the group's test out of the inner query, where it would run first.
    {"cmdEditarNome",
     "SELECT (SELECT NomeGrupo FROM TblGrupos WHERE TblGrupos.ID = Contacto.Grupo) AS NomeGrupo, Contacto.* "
     "FROM (SELECT * FROM TblLista WHERE ID = ? LIMIT 1) AS Contacto "
     "WHERE EXISTS (SELECT 1 FROM TblGrupos WHERE TblGrupos.ID = Contacto.Grupo)",
     "I"},
    {"cmdAdicionarNome",
     "INSERT INTO TblLista (Nome, Telefone1, Telefone2, Fax, Telemovel1, Telemovel2, Telemovel3, "
     "Dia, Mes, Ano, Email1, Email2, Website, Morada, Obs, Fotografia, Grupo) "
     "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
     "TTTTTTTTTTTTTTTTI"},
    {"cmdUpdateNome",
     "UPDATE TblLista SET Nome = ?, Telefone1 = ?, Telefone2 = ?, Fax = ?, Telemovel1 = ?, Telemovel2 = ?, "
     "Telemovel3 = ?, Dia = ?, Mes = ?, Ano = ?, Email1 = ?, Email2 = ?, Website = ?, Morada = ?, Obs = ?, "
     "Fotografia = ?, Grupo = ? WHERE ID = ?",
     "TTTTTTTTTTTTTTTTII"},
    {"cmdEliminarNome", "DELETE FROM TblLista WHERE ID = ?", "I"},
    {"cmdEliminarNomeByGroup", "DELETE FROM TblLista WHERE Grupo = ?", "I"},
    {"cmdChangeGroup", "UPDATE TblLista SET Grupo = ? WHERE Grupo = ?", "II"},
    {"cmdUPDATEMSNMessenger",
     "UPDATE TblLista SET MSNMessenger = ? "
     "WHERE Email1 = ? COLLATE NOCASE_UNICODE OR Email2 = ? COLLATE NOCASE_UNICODE",
     "TTT"},
    // The candidates for the birthdays of the coming days, in no order: the
    // contacts of the user's groups whose month * 100 + day, as SQLite reads
    // the stored text, lies in one of three ranges that never overlap (each
    // a search of the birthday index, which holds the columns read). The
    // caller reads day and month itself, keeps the rows of the coming days
    // and puts them in name order (nameOrder), which costs less than sorting
    // every candidate through the collation here.
    {"cmdListarAniversarios",
     "SELECT Contacto.ID AS ID, Contacto.Nome AS Nome, Contacto.Dia AS Dia, Contacto.Mes AS Mes, "
     "Contacto.Grupo AS Grupo, TblGrupos.IdUtilizador AS IdUtilizador FROM ("
     "SELECT ID, Nome, Dia, Mes, Grupo FROM TblLista WHERE Dia <> '' AND Mes <> '' "
     "AND (CAST(Mes AS INTEGER) * 100 + CAST(Dia AS INTEGER)) BETWEEN ?2 AND ?3 UNION ALL "
     "SELECT ID, Nome, Dia, Mes, Grupo FROM TblLista WHERE Dia <> '' AND Mes <> '' "
     "AND (CAST(Mes AS INTEGER) * 100 + CAST(Dia AS INTEGER)) BETWEEN ?4 AND ?5 UNION ALL "
     "SELECT ID, Nome, Dia, Mes, Grupo FROM TblLista WHERE Dia <> '' AND Mes <> '' "
     "AND (CAST(Mes AS INTEGER) * 100 + CAST(Dia AS INTEGER)) BETWEEN ?6 AND ?7) AS Contacto "
     "CROSS JOIN TblGrupos ON TblGrupos.ID = Contacto.Grupo "
     "WHERE TblGrupos.IdUtilizador = 0 OR TblGrupos.IdUtilizador = ?1",
     "IIIIIII"},
    // Whether the user sees any contact at all (the birthday list is left alone when not).
    {"cmdExistemContactos",
     "SELECT EXISTS (SELECT 1 FROM TblGrupos CROSS JOIN TblLista ON TblLista.Grupo = TblGrupos.ID "
     "WHERE TblGrupos.IdUtilizador = 0 OR TblGrupos.IdUtilizador = ?) AS Existe",
     "I"},
    // The searches of the other fields scan the table and sort only their hits:
    // walking the name index for the order would fetch every row at random. The
    // number searches return every contact in table order; their caller
    // compares the digits itself and puts the hits in the list's order.
    {"cmdProcurarNome",
     "SELECT ID, Nome FROM TblLista WHERE Nome LIKE ? ESCAPE '\\' ORDER BY Nome COLLATE NOCASE_UNICODE, ID",
     "T"},
    {"cmdProcurarEmail",
     "SELECT ID, Nome FROM TblLista NOT INDEXED WHERE Email1 LIKE ? ESCAPE '\\' OR Email2 LIKE ? ESCAPE '\\' "
     "ORDER BY Nome COLLATE NOCASE_UNICODE, ID",
     "TT"},
    {"cmdProcurarWebsite",
     "SELECT ID, Nome FROM TblLista NOT INDEXED WHERE Website LIKE ? ESCAPE '\\' "
     "ORDER BY Nome COLLATE NOCASE_UNICODE, ID",
     "T"},
    {"cmdProcurarMorada",
     "SELECT ID, Nome FROM TblLista NOT INDEXED WHERE Morada LIKE ? ESCAPE '\\' "
     "ORDER BY Nome COLLATE NOCASE_UNICODE, ID",
     "T"},
    {"cmdProcurarObs",
     "SELECT ID, Nome FROM TblLista NOT INDEXED WHERE Obs LIKE ? ESCAPE '\\' "
     "ORDER BY Nome COLLATE NOCASE_UNICODE, ID",
     "T"},
    {"cmdProcurarTelefone", "SELECT ID, Telefone1, Telefone2 FROM TblLista", ""},
    {"cmdProcurarFax", "SELECT ID, Fax FROM TblLista", ""},
    {"cmdProcurarTelemovel", "SELECT ID, Telemovel1, Telemovel2, Telemovel3 FROM TblLista", ""},

    // --- groups (TblGrupos) ---
    {"cmdListarGrupos",
     "SELECT * FROM TblGrupos WHERE IdUtilizador = 0 OR IdUtilizador = ? "
     "ORDER BY NomeGrupo COLLATE NOCASE_UNICODE, ID",
     "I"},
    // The same groups' IDs alone, in no order, for the contact list's reload.
    {"cmdListarIdsGrupos", "SELECT ID FROM TblGrupos WHERE IdUtilizador = 0 OR IdUtilizador = ?", "I"},
    {"cmdVerGrupo", "SELECT * FROM TblGrupos WHERE ID = ?", "I"},
    {"cmdVerIDGrupo",
     "SELECT * FROM TblGrupos WHERE NomeGrupo = ?1 COLLATE NOCASE_UNICODE ORDER BY NomeGrupo = ?1 DESC, ID",
     "T"},
    {"cmdVerificarGrupo",
     "SELECT * FROM TblGrupos WHERE NomeGrupo = ?1 COLLATE NOCASE_UNICODE ORDER BY NomeGrupo = ?1 DESC, ID",
     "T"},
    {"cmdAdicionarGrupo", "INSERT INTO TblGrupos (NomeGrupo) VALUES (?)", "T"},
    {"cmdInserirGrupo", "INSERT INTO TblGrupos (NomeGrupo, IdUtilizador) VALUES (?, ?)", "TI"},
    {"cmdRenameGroup", "UPDATE TblGrupos SET NomeGrupo = ? WHERE ID = ?", "TI"},
    {"cmdUpdateGrupoUser", "UPDATE TblGrupos SET IdUtilizador = ? WHERE ID = ?", "II"},
    {"cmdUpdateGrupos", "UPDATE TblGrupos SET IdUtilizador = ?", "I"},
    {"cmdDeleteGroup", "DELETE FROM TblGrupos WHERE ID = ?", "I"},
    {"cmdSelectUtilizadorGrupo",
     "SELECT TblUsers.Utilizador AS Utilizador "
     "FROM TblGrupos JOIN TblUsers ON TblUsers.ID = TblGrupos.IdUtilizador "
     "WHERE TblGrupos.NomeGrupo = ?1 COLLATE NOCASE_UNICODE "
     "ORDER BY TblGrupos.NomeGrupo = ?1 DESC, TblGrupos.ID",
     "T"},

    // --- users (TblUsers) ---
    {"cmdVerUsers", "SELECT * FROM TblUsers ORDER BY ID", ""},
    {"cmdEditarUser", "SELECT * FROM TblUsers WHERE ID = ?", "I"},
    {"cmdVerificarUtilizador",
     "SELECT * FROM TblUsers WHERE Utilizador = ?1 COLLATE NOCASE_UNICODE ORDER BY Utilizador = ?1 DESC, ID",
     "T"},
    {"cmdVerIDUtilizador",
     "SELECT * FROM TblUsers WHERE Utilizador = ?1 COLLATE NOCASE_UNICODE ORDER BY Utilizador = ?1 DESC, ID",
     "T"},
    {"cmdAdicionarUser",
     "INSERT INTO TblUsers (Utilizador, Pass, SystemTray, Adicionar, Editar, Eliminar, Grupos, Utilizadores) "
     "VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
     "TTIIIIII"},
    {"cmdUpdateUser",
     "UPDATE TblUsers SET Utilizador = ?, Pass = ?, SystemTray = ?, Adicionar = ?, Editar = ?, Eliminar = ?, "
     "Grupos = ?, Utilizadores = ? WHERE ID = ?",
     "TTIIIIIII"},
    {"cmdDeleteUser", "DELETE FROM TblUsers WHERE ID = ?", "I"},

    // --- memos (TblMemos) ---
    {"cmdListarMemos", "SELECT * FROM TblMemos WHERE Utilizador = ? ORDER BY ID", "I"},
    {"cmdAdicionarMemo",
     "INSERT INTO TblMemos (Titulo, Descricao, LeftForm, TopForm, Width, Height, FontName, FontSize, "
     "FontBold, FontItalic, CorFundo, Utilizador) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
     "TTIIIITTTTII"},
    // A memo window's place, size, font and colour; its text apart, so that a
    // move never writes back a text another copy of the program stored since.
    {"cmdUpdateMemo",
     "UPDATE TblMemos SET LeftForm = ?, TopForm = ?, Width = ?, Height = ?, FontName = ?, FontSize = ?, "
     "FontBold = ?, FontItalic = ?, CorFundo = ? WHERE ID = ?",
     "IIIITTTTII"},
    // The font and colour alone: the place and size stay as stored until the
    // user moves or sizes the memo.
    {"cmdUpdateMemoFonte",
     "UPDATE TblMemos SET FontName = ?, FontSize = ?, FontBold = ?, FontItalic = ?, CorFundo = ? "
     "WHERE ID = ?",
     "TTTTII"},
    {"cmdVerMemo", "SELECT Descricao FROM TblMemos WHERE ID = ?", "I"},
    {"cmdUpdateMemoTexto", "UPDATE TblMemos SET Descricao = ? WHERE ID = ?", "TI"},
    {"cmdEliminarMemo", "DELETE FROM TblMemos WHERE ID = ?", "I"},
    {"cmdUpdateMemos", "UPDATE TblMemos SET Utilizador = ?", "I"},
    {"cmdDeleteMemosPorUtilizador", "DELETE FROM TblMemos WHERE Utilizador = ?", "I"},
    {"cmdTotalMemos", "SELECT count(*) AS TotalMemos FROM TblMemos", ""},

    // --- tasks (TblTarefas) and repetitions (TblRepeticao) ---
    // Every task of the user, also one whose repetition kind the book lacks (no name then).
    {"cmdListarTarefas",
     "SELECT TblTarefas.*, TblRepeticao.Nome AS NomeRepeticao FROM TblTarefas "
     "LEFT JOIN TblRepeticao ON TblRepeticao.ID = TblTarefas.IDRepeticao WHERE TblTarefas.Utilizador = ? "
     "ORDER BY TblTarefas.Data, TblTarefas.Hora, TblTarefas.ID",
     "I"},
    // The due task a check shows: the latest (by date, time, then ID) of today's tasks whose time has
    // come, and of the tasks of earlier days; the two together cover every due task once. One row
    // each, read backwards along IdxTarefasUtilizador.
    {"cmdVerificarTarefas",
     "SELECT * FROM TblTarefas WHERE Data = ? AND Hora <= ? AND Utilizador = ? "
     "ORDER BY Data DESC, Hora DESC, ID DESC LIMIT 1",
     "DHI"},
    {"cmdVerificarTarefas2",
     "SELECT * FROM TblTarefas WHERE Data < ? AND Utilizador = ? ORDER BY Data DESC, Hora DESC, ID DESC "
     "LIMIT 1",
     "DI"},
    {"cmdVerTarefa", "SELECT * FROM TblTarefas WHERE ID = ? AND Utilizador = ?", "II"},
    {"cmdAdicionarTarefa",
     "INSERT INTO TblTarefas (Tarefa, Data, Hora, Utilizador, IDRepeticao) VALUES (?, ?, ?, ?, ?)", "TDHII"},
    {"cmdUpdateTarefa",
     "UPDATE TblTarefas SET Tarefa = ?, Data = ?, Hora = ?, Utilizador = ?, IDRepeticao = ? WHERE ID = ?",
     "TDHIII"},
    {"cmdEliminarTarefa", "DELETE FROM TblTarefas WHERE ID = ? AND Utilizador = ?", "II"},
    // One occurrence of a task, named by the owner and the date and time a window read it at (as
    // stored, NULL as ""): another copy of the program on the book may have acknowledged, changed or
    // deleted it since, and then these find or change no row.
    {"cmdVerOcorrenciaTarefa",
     "SELECT * FROM TblTarefas "
     "WHERE ID = ? AND Utilizador = ? AND ifnull(Data, '') = ? AND ifnull(Hora, '') = ?",
     "IITT"},
    {"cmdAvancarTarefa",
     "UPDATE TblTarefas SET Data = ?, Hora = ? "
     "WHERE ID = ? AND Utilizador = ? AND ifnull(Data, '') = ? AND ifnull(Hora, '') = ?",
     "DHIITT"},
    {"cmdEliminarOcorrenciaTarefa",
     "DELETE FROM TblTarefas "
     "WHERE ID = ? AND Utilizador = ? AND ifnull(Data, '') = ? AND ifnull(Hora, '') = ?",
     "IITT"},
    {"cmdUpdateTarefas", "UPDATE TblTarefas SET Utilizador = ?", "I"},
    {"cmdDeleteTarefasPorUtilizador", "DELETE FROM TblTarefas WHERE Utilizador = ?", "I"},
    {"cmdVerificarTarefasMemos",
     "SELECT 1 AS Encontrado WHERE EXISTS (SELECT 1 FROM TblTarefas WHERE Utilizador = ?) "
     "OR EXISTS (SELECT 1 FROM TblMemos WHERE Utilizador = ?)",
     "II"},
    {"cmdListarRepeticao", "SELECT * FROM TblRepeticao ORDER BY ID", ""},
    {"cmdVerRepeticao", "SELECT * FROM TblRepeticao WHERE ID = ?", "I"},
    {"cmdINSERTRepeticao", "INSERT INTO TblRepeticao (Nome) VALUES (?)", "T"},

    // --- mail accounts (TblEmails) ---
    {"cmdListarEmails", "SELECT * FROM TblEmails WHERE IdUtilizador = ? ORDER BY ID", "I"},
    {"cmdDadosEmail", "SELECT * FROM TblEmails WHERE ID = ?", "I"},
    // The account as its editor loads and writes it: one of the user's own.
    {"cmdDadosEmailUtilizador", "SELECT * FROM TblEmails WHERE ID = ? AND IdUtilizador = ?", "II"},
    {"cmdInserirEmail",
     "INSERT INTO TblEmails (Email, ServerName, Username, PalavraPasse, IdUtilizador) VALUES (?, ?, ?, ?, ?)",
     "TTTTI"},
    {"cmdUpdateEmail",
     "UPDATE TblEmails SET Email = ?, ServerName = ?, Username = ?, PalavraPasse = ? "
     "WHERE ID = ? AND IdUtilizador = ?",
     "TTTTII"},
    {"cmdEliminarEmail", "DELETE FROM TblEmails WHERE ID = ?", "I"},
    {"cmdEliminarEmailsUtilizador", "DELETE FROM TblEmails WHERE IdUtilizador = ?", "I"},
    {"cmdDeleteEmailsPorUtilizador", "DELETE FROM TblEmails WHERE IdUtilizador = ?", "I"},
    {"cmdUpdateEmails", "UPDATE TblEmails SET IdUtilizador = ?", "I"},
    {"cmdTotalEmails", "SELECT count(*) AS TotalEmails FROM TblEmails", ""},

    // --- settings row (TblConfig) and texts (TblIdiomas) ---
    {"cmdVerConfig", "SELECT * FROM TblConfig ORDER BY ID", ""},
    {"cmdUPDATETblConfig", "UPDATE TblConfig SET Idioma = ?, Remetente = ?, Destinatario = ? WHERE ID = 1",
     "TTT"},
    {"cmdUPDATEIdioma", "UPDATE TblConfig SET Idioma = ? WHERE ID = 1", "T"},
    {"cmdUpdateEnvelope", "UPDATE TblConfig SET Remetente = ?, Destinatario = ?", "TT"},
    {"cmdLerIdioma", "SELECT * FROM TblIdiomas WHERE ID = ?", "I"},
};

} // namespace

std::span<const Command> commandTable()
{
    return kCommands;
}

const Command *findCommand(std::string_view name)
{
    static const auto index = [] {
        std::unordered_map<std::string_view, const Command *> byName;
        for (const Command &command : kCommands)
            byName.emplace(command.name, &command);
        return byName;
    }();
    const auto found = index.find(name);
    return found == index.end() ? nullptr : found->second;
}
