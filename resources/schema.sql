-- The tables of the supplied database. tools/makedb runs this file once; the
-- program itself never creates, alters or drops a table.
-- Indexes and name comparisons use NOCASE_UNICODE, a collation the program
-- registers on every connection.

CREATE TABLE TblConfig (
    ID INTEGER PRIMARY KEY,
    Idioma TEXT,
    Versao TEXT,
    Remetente TEXT,
    Destinatario TEXT
);

CREATE TABLE TblIdiomas (
    ID INTEGER PRIMARY KEY,
    PortuguesPT TEXT,
    PortuguesBR TEXT,
    InglesUK TEXT,
    EspanholES TEXT,
    ItalianoIT TEXT,
    FrancesFR TEXT,
    AlemaoDE TEXT
);

CREATE TABLE TblLista (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    Nome TEXT,
    Telefone1 TEXT,
    Telefone2 TEXT,
    Fax TEXT,
    Telemovel1 TEXT,
    Telemovel2 TEXT,
    Telemovel3 TEXT,
    Dia TEXT,
    Mes TEXT,
    Ano TEXT,
    Email1 TEXT,
    Email2 TEXT,
    Website TEXT,
    Morada TEXT,
    Obs TEXT,
    Fotografia TEXT,
    Grupo INTEGER,
    MSNMessenger TEXT DEFAULT ''
);

-- The list of all contacts walks this index in order and reads nothing else.
CREATE INDEX IdxListaNome ON TblLista (Nome COLLATE NOCASE_UNICODE, ID, Grupo);
-- One group's contacts, already in name order.
CREATE INDEX IdxListaGrupo ON TblLista (Grupo, Nome COLLATE NOCASE_UNICODE, ID);
-- Presence is stored by address, for every contact holding it as either address.
CREATE INDEX IdxListaEmail1 ON TblLista (Email1 COLLATE NOCASE_UNICODE);
CREATE INDEX IdxListaEmail2 ON TblLista (Email2 COLLATE NOCASE_UNICODE);
-- The birthdays of the coming days: month * 100 + day as SQLite reads the
-- stored text, for contacts with both, holding what the birthday list reads.
-- The program adds it to books made without it when it opens them.
CREATE INDEX IdxListaAniversario ON TblLista
    ((CAST(Mes AS INTEGER) * 100 + CAST(Dia AS INTEGER)), Dia, Mes, Grupo, Nome) WHERE Dia <> '' AND Mes <> '';

CREATE TABLE TblGrupos (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    NomeGrupo TEXT,
    IdUtilizador INTEGER NOT NULL DEFAULT 0
);

CREATE TABLE TblUsers (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    Utilizador TEXT,
    Pass TEXT,
    SystemTray INTEGER,
    Adicionar INTEGER,
    Editar INTEGER,
    Eliminar INTEGER,
    Grupos INTEGER,
    Utilizadores INTEGER
);

CREATE TABLE TblMemos (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    Titulo TEXT,
    Descricao TEXT,
    LeftForm INTEGER,
    TopForm INTEGER,
    Width INTEGER,
    Height INTEGER,
    FontName TEXT,
    FontSize TEXT,
    FontBold TEXT,
    FontItalic TEXT,
    CorFundo INTEGER,
    Utilizador INTEGER
);

-- Data is yyyy-MM-dd and Hora HH:mm, so text order is time order.
CREATE TABLE TblTarefas (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    Tarefa TEXT,
    Data TEXT,
    Hora TEXT,
    Utilizador INTEGER,
    IDRepeticao INTEGER
);
-- The due-task check, every second: one user's tasks up to a date and time.
CREATE INDEX IdxTarefasUtilizador ON TblTarefas (Utilizador, Data, Hora);

-- The first run inserts the five kinds, which receive IDs 1 to 5.
CREATE TABLE TblRepeticao (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    Nome TEXT
);

CREATE TABLE TblEmails (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    Email TEXT,
    ServerName TEXT,
    Username TEXT,
    PalavraPasse TEXT,
    IdUtilizador INTEGER
);

-- The first run overwrites the language and the envelope texts.
INSERT INTO TblConfig (ID, Idioma, Versao, Remetente, Destinatario) VALUES (1, 'PortuguesPT', '5.1', '', '');
