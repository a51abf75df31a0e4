/*
 * Reads config.ini values through Ler_INI into the shared state. Three small readers keep the
 * current value when the text is unusable. Global keys are read in lerDefinicoesGlobais; per-user
 * keys are read through Ler_INI_Utilizador, which falls back to the word-alone section only for
 * IDUtilizador "0". lerDefinicoesNovoUtilizador first resets the per-user numbers to those of a
 * default-constructed SharedState, because readNumber would otherwise keep the previous user's
 * values.
 */
#include "shell/UserSettings.h"

#include "shell/core/Settings.h"
#include "shell/core/SharedState.h"

#include <limits>

namespace {

// A whole number that fits the variable replaces it; anything else leaves it.
template <typename Integer>
void readNumber(const QString &text, Integer &variable, qlonglong min = std::numeric_limits<Integer>::min(),
                qlonglong max = std::numeric_limits<Integer>::max())
{
    // Surrounding spaces are trimmed, so " 42 " gives 42. "4.5", "" or "abc" fail the conversion,
    // and "400" for birthday days fails the range, leaving the variable as it was.
    bool ok = false;
    const qlonglong value = text.trimmed().toLongLong(&ok);
    if (ok && value >= min && value <= max)
        variable = static_cast<Integer>(value);
}

// "True"/"False" as the memo font styles are stored; anything else leaves it.
void readFlag(const QString &text, bool &variable)
{
    // The comparison ignores case, so "TRUE" counts; "1" or "" leave the flag unchanged.
    if (text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
        variable = true;
    else if (text.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
        variable = false;
}

// A missing value keeps the default: a memo font without a name or size
// would not be one.
void readText(const QString &text, QString &variable)
{
    if (!text.isEmpty())
        variable = text;
}

} // namespace

void lerDefinicoesGlobais()
{
    SharedState &s = state();
    // Text keys are assigned as read, so a missing key makes them empty.
    s.AlimentacaoEnvelope = Ler_INI(QStringLiteral("envelopes"), QStringLiteral("alimentacao"));
    readNumber(Ler_INI(QStringLiteral("aniversarios"), QStringLiteral("dias")), s.DiasAvisoAniversario,
               kDiasAvisoMin, kDiasAvisoMax);
    // readNumber keeps the earlier value when the text is unusable. If that earlier value is
    // itself outside 1..366 (0, say), the new-installation value 10 is used.
    if (s.DiasAvisoAniversario < kDiasAvisoMin || s.DiasAvisoAniversario > kDiasAvisoMax)
        s.DiasAvisoAniversario = kDiasAvisoNovo;
    s.AvisoAniversario = Ler_INI(QStringLiteral("aniversarios"), QStringLiteral("aviso"));
    s.UltimaPastaFotos = Ler_INI(QStringLiteral("fotografias"), QStringLiteral("lastpathpic"));
    s.ArranqueAutomatico = Ler_INI(QStringLiteral("arranque"), QStringLiteral("autorun"));
    s.ArranqueMinimizado = Ler_INI(QStringLiteral("arranque"), QStringLiteral("minimizar"));
    readText(Ler_INI(QStringLiteral("memos"), QStringLiteral("fontname")), s.MemoFontName);
    // The font size stays text; an empty value keeps the default.
    readText(Ler_INI(QStringLiteral("memos"), QStringLiteral("fontsize")), s.MemoFontSize);
    readFlag(Ler_INI(QStringLiteral("memos"), QStringLiteral("fontbold")), s.MemoFontBold);
    readFlag(Ler_INI(QStringLiteral("memos"), QStringLiteral("fontitalic")), s.MemoFontItalic);
    // This key has no range of its own: any value that fits the variable's type is taken.
    readNumber(Ler_INI(QStringLiteral("memos"), QStringLiteral("corfundo")), s.MemoCorFundo);
    s.CaminhoBD = Ler_INI(QStringLiteral("basedados"), QStringLiteral("caminhobd"));
}

QString Ler_INI_Utilizador(const QString &word, const QString &key)
{
    // Only the users-less book ("0") falls back to the word-alone section; any other user with no
    // value gets an empty text.
    const QString value = Ler_INI(secaoUtilizador(word), key);
    if (value.isEmpty() && state().IDUtilizador == QLatin1String("0"))
        return Ler_INI(word, key);
    return value;
}

void lerDefinicoesUtilizador()
{
    SharedState &s = state();
    readNumber(Ler_INI_Utilizador(QStringLiteral("emailnotify"), QStringLiteral("activo")),
               s.EmailNotifyActivo);
    readNumber(Ler_INI_Utilizador(QStringLiteral("emailnotify"), QStringLiteral("minutos")),
               s.EmailNotifyMinutos);
    readNumber(Ler_INI_Utilizador(QStringLiteral("messenger"), QStringLiteral("activo")), s.MessengerActivo);
    s.SomEmail = Ler_INI_Utilizador(QStringLiteral("som"), QStringLiteral("email"));
    s.SomTarefa = Ler_INI_Utilizador(QStringLiteral("som"), QStringLiteral("tarefa"));
}

void lerDefinicoesNovoUtilizador()
{
    SharedState &s = state();
    // A default-constructed SharedState supplies the fresh-start values. The two sound paths need
    // no reset, since lerDefinicoesUtilizador assigns them as read.
    const SharedState fresh;
    s.EmailNotifyActivo = fresh.EmailNotifyActivo;
    s.EmailNotifyMinutos = fresh.EmailNotifyMinutos;
    s.MessengerActivo = fresh.MessengerActivo;
    lerDefinicoesUtilizador();
}
