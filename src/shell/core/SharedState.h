#pragma once

#include <QString>
#include <QtGlobal>

// Program-wide state shared by every window: the current user and his rights,
// the settings read at start-up, and the selection and mode that an opener
// hands to the window it opens. Field names are the names the windows use.
// One instance, reachable through state(); tests reset it between cases.

// The one notification-icon record: which owner shows the icon and its tip.
struct IconeTrayRecord
{
    int owner = 0;        // 1 = normal icon (Picture1), 2 = locked icon (Picture2), 0 = none
    QString tip;          // the main window's caption when the icon was added
};

struct SharedState
{
    // --- program folder and files ---
    QString AppPath;      // program folder (no trailing separator)
    QString CaminhoINI;   // settings file used by Ler_INI / Escrever_INI; empty until first use
    QString CaminhoBD;    // database file; empty until config.ini or DE fills it
    QString ValorRegisto; // text of the last registry value read successfully

    // --- current user ---
    QString UtilizadorActual;   // name of the logged-in user
    QString IDUtilizador;       // user ID as text; "0" when the book has no users, "" before a login
    bool PermSystemTray = false;
    bool PermAdicionar = false;
    bool PermEditar = false;
    bool PermEliminar = false;
    bool PermGrupos = false;
    bool PermUtilizadores = false;
    QString IdiomaActual;       // language column of the text table, e.g. "InglesUK"

    // --- settings read at start-up (config.ini) ---
    QString AlimentacaoEnvelope;
    QString AvisoAniversario;
    qint16 DiasAvisoAniversario = 0;
    QString UltimaPastaFotos;
    QString ArranqueAutomatico;
    QString ArranqueMinimizado;
    // New memos: the design look (yellow Tahoma) until the settings name another.
    QString MemoFontName = QStringLiteral("Tahoma");
    QString MemoFontSize = QStringLiteral("8,25"); // decimal text in the user's locale
    bool MemoFontBold = false;
    bool MemoFontItalic = false;
    qint32 MemoCorFundo = 65535; // colour reference (red in the low byte)
    qint16 EmailNotifyActivo = 0;
    qint16 EmailNotifyMinutos = 0;
    qint16 MessengerActivo = 0;
    QString SomEmail;
    QString SomTarefa;

    // --- settings row of the database ---
    QString VersaoBD;
    QString RemetenteEnvelope;
    QString DestinatarioEnvelope;

    // --- selection and mode ---
    qint64 IDContactoActual = 0;
    int IndiceContactoActual = -1;
    qint64 IDEmailActual = 0; // the account the mail check is on; the options dialog keeps its own pick
    QString ModoContacto;       // "Add" or "Edit"
    QString ModoTarefa;
    QString ModoEmail;
    QString GrupoSeleccionado;  // item data of the group filter's entry ("0" = all groups)
    QString CaminhoImportar;    // the file the import wizard was given

    // --- pictures of the detail panel (twips) ---
    int LarguraOriginal = 0;
    int AlturaOriginal = 0;
    int LarguraAjustada = 0;
    int AlturaAjustada = 0;

    // --- links, tray and mail ---
    QString EstadoLinks;        // "0" while a link box shows its hover look, "1" after the reset
    QString EnderecoAbrir;      // address built by the mail and web handlers
    IconeTrayRecord IconeTray;
    bool TrayBloqueado = false;
    int NotificacaoEmailIniciada = 0;
    QString EmailActual;        // address of the mail account checked last; "" until one is loaded
    int ErroEmail = 0;          // 1 after a failed mail check (the pop-up's click then opens the options)
};

SharedState &state();
void resetState(); // back to the values at program start (AppPath is kept)
