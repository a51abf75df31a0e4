/*
 * Defines the table list declared in the header, each entry pairing a table name with the column
 * names it must have.
 */
#include "data/Tables.h"

// The backing array of this namespace-scope list lives for the whole program, so the pointers it
// hands out stay valid.
const std::initializer_list<TableColumns> kProgramTables = {
    {"TblConfig", {"ID", "Idioma", "Versao", "Remetente", "Destinatario"}},
    {"TblIdiomas",
     {"ID", "PortuguesPT", "PortuguesBR", "InglesUK", "EspanholES", "ItalianoIT", "FrancesFR", "AlemaoDE"}},
    {"TblLista",
     {"ID", "Nome", "Telefone1", "Telefone2", "Fax", "Telemovel1", "Telemovel2", "Telemovel3", "Dia", "Mes",
      "Ano", "Email1", "Email2", "Website", "Morada", "Obs", "Fotografia", "Grupo", "MSNMessenger"}},
    {"TblGrupos", {"ID", "NomeGrupo", "IdUtilizador"}},
    {"TblUsers",
     {"ID", "Utilizador", "Pass", "SystemTray", "Adicionar", "Editar", "Eliminar", "Grupos", "Utilizadores"}},
    {"TblMemos",
     {"ID", "Titulo", "Descricao", "LeftForm", "TopForm", "Width", "Height", "FontName", "FontSize",
      "FontBold", "FontItalic", "CorFundo", "Utilizador"}},
    {"TblTarefas", {"ID", "Tarefa", "Data", "Hora", "Utilizador", "IDRepeticao"}},
    {"TblRepeticao", {"ID", "Nome"}},
    {"TblEmails", {"ID", "Email", "ServerName", "Username", "PalavraPasse", "IdUtilizador"}},
};
