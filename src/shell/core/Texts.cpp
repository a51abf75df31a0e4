#include "shell/core/Texts.h"

#include "data/DE.h"
#include "data/DbError.h"
#include "shell/core/SharedState.h"
#include "shell/core/TextCatalogue.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QLibraryInfo>
#include <QTranslator>

#include <memory>
#include <vector>

// The compiled-in catalogue's file. Outside any namespace, where the
// resource's initialiser is declared.
static QByteArray compiledInCatalogue()
{
    Q_INIT_RESOURCE(texts);
    QFile file(QStringLiteral(":/texts.tsv"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

namespace {

// The interface languages: the text column of each, its name in its own
// words, and its locale.
struct Language
{
    QLatin1String column;
    const char *name; // UTF-8
    QLocale::Language language;
    QLocale::Territory territory;
};

const Language kLanguages[] = {
    {QLatin1String("PortuguesPT"), "Português (Portugal)", QLocale::Portuguese, QLocale::Portugal},
    {QLatin1String("PortuguesBR"), "Português (Brasil)", QLocale::Portuguese, QLocale::Brazil},
    {QLatin1String("InglesUK"), "English", QLocale::English, QLocale::UnitedKingdom},
    {QLatin1String("EspanholES"), "Español", QLocale::Spanish, QLocale::Spain},
    {QLatin1String("ItalianoIT"), "Italiano", QLocale::Italian, QLocale::Italy},
    {QLatin1String("FrancesFR"), "Français", QLocale::French, QLocale::France},
    {QLatin1String("AlemaoDE"), "Deutsch", QLocale::German, QLocale::Germany},
};

// The entry of that language column; null when it names none.
const Language *languageOf(const QString &column)
{
    for (const Language &entry : kLanguages) {
        if (column == entry.column)
            return &entry;
    }
    return nullptr;
}

// The current language's entry; null when IdiomaActual names none.
const Language *currentLanguage()
{
    return languageOf(state().IdiomaActual);
}

// The compiled-in catalogue by id, read once.
const QHash<qint64, QStringList> &programTexts()
{
    static const QHash<qint64, QStringList> texts = [] {
        QHash<qint64, QStringList> byId;
        for (const CatalogueRow &row :
             readTextCatalogue(compiledInCatalogue(), QStringLiteral(":/texts.tsv")))
            byId.insert(row.id, row.texts);
        return byId;
    }();
    return texts;
}

// The program's own wording of a text, for an id the book lacks or has no
// wording of; null when the program has none either.
QString programText(int id, const Language &language)
{
    const auto found = programTexts().constFind(id);
    if (found == programTexts().constEnd())
        return {};
    const QString &text = found->at(textLanguageColumns().indexOf(language.column));
    return text.isEmpty() ? QString() : text;
}

QString textIn(int id, const Language *language)
{
    if (!language) {
        // No text can be read from a database that cannot be opened: the
        // caller keeps its design text instead of showing an empty one.
        DE::instance();
        return {};
    }
    // The book's wording wins, so texts a user edited in it stay his; a book
    // of an earlier version lacks the texts added since, and those come from
    // the program's own catalogue.
    const Recordset rs = DE::instance().run("cmdLerIdioma", {QString::number(id)});
    if (!rs.eof()) {
        const int field = rs.column(language->column);
        if (!rs.isNull(0, field))
            return rs.text(0, field);
    }
    const QString own = programText(id, *language);
    if (own.isNull()) {
        throw DbError(rs.eof() ? QStringLiteral("There is no text %1").arg(id)
                               : QStringLiteral("Text %1 has no %2 wording").arg(id).arg(language->column));
    }
    return own;
}

// The language of a ProgramTextsIn alive now; null when none is.
const Language *g_programTextsOnly = nullptr;

} // namespace

ProgramTextsIn::ProgramTextsIn(const QString &column) : m_before(g_programTextsOnly)
{
    g_programTextsOnly = languageOf(column);
}

ProgramTextsIn::~ProgramTextsIn()
{
    g_programTextsOnly = static_cast<const Language *>(m_before);
}

QString Ler_Texto(int id)
{
    if (g_programTextsOnly) {
        const QString own = programText(id, *g_programTextsOnly);
        if (own.isNull())
            throw DbError(QStringLiteral("There is no text %1").arg(id));
        return own;
    }
    return textIn(id, currentLanguage());
}

QString textInLanguage(int id, const QString &column)
{
    return textIn(id, languageOf(column));
}

QString textOrEmpty(int id)
{
    try {
        return Ler_Texto(id);
    } catch (const std::exception &) {
        return QString();
    }
}

QString withColon(const QString &caption)
{
    const Language *language = currentLanguage();
    const bool french = language && language->language == QLocale::French;
    return caption + (french ? QStringLiteral("\u00a0:") : QStringLiteral(":"));
}

QLocale interfaceLocale()
{
    const Language *language = currentLanguage();
    return language ? QLocale(language->language, language->territory) : QLocale();
}

void useToolkitTranslations()
{
    static std::vector<QTranslator *> installed;
    for (QTranslator *translator : installed) {
        QCoreApplication::removeTranslator(translator);
        delete translator;
    }
    installed.clear();
    const Language *language = currentLanguage();
    if (!language || !QCoreApplication::instance())
        return;
    const QLocale locale(language->language, language->territory);
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    // The catalogues to use, the preferred first: the language as spoken in
    // the country; where that comes only as an older catalogue of all the
    // toolkit's modules (European Portuguese), that one before the catalogue
    // of the same language in another country, which gives the words the
    // older one lacks.
    std::vector<std::unique_ptr<QTranslator>> chosen;
    const auto add = [&](const auto &load) {
        auto translator = std::make_unique<QTranslator>();
        if (load(*translator))
            chosen.push_back(std::move(translator));
    };
    add([&](QTranslator &t) {
        return t.load(locale, QStringLiteral("qtbase"), QStringLiteral("_"), folder);
    });
    if (chosen.empty()) {
        add([&](QTranslator &t) {
            return t.load(locale, QStringLiteral("qt"), QStringLiteral("_"), folder);
        });
        const QString prefix = QStringLiteral("qtbase_") + QLocale::languageToCode(language->language);
        const QStringList others =
            QDir(folder).entryList({prefix + QStringLiteral("_*.qm")}, QDir::Files, QDir::Name);
        if (!others.isEmpty())
            add([&](QTranslator &t) { return t.load(others.first(), folder); });
    }
    // The translator installed last is asked first.
    for (auto it = chosen.rbegin(); it != chosen.rend(); ++it) {
        installed.push_back(it->release());
        QCoreApplication::installTranslator(installed.back());
    }
}

QString nomeIdioma(const QString &column)
{
    for (const Language &entry : kLanguages) {
        if (column == entry.column)
            return QString::fromUtf8(entry.name);
    }
    return {};
}

QString colunaIdioma(const QString &name)
{
    for (const Language &entry : kLanguages) {
        if (name == QString::fromUtf8(entry.name))
            return entry.column;
    }
    return {};
}
