#include "shell/core/Texts.h"

#include "data/DE.h"
#include "data/DbError.h"
#include "shell/core/SharedState.h"

namespace {

const QLatin1String kLanguages[] = {
    QLatin1String("PortuguesPT"), QLatin1String("PortuguesBR"), QLatin1String("InglesUK"),
    QLatin1String("EspanholES"),  QLatin1String("ItalianoIT"),  QLatin1String("FrancesFR"),
    QLatin1String("AlemaoDE"),
};

} // namespace

QString Ler_Texto(int id)
{
    const QString &language = state().IdiomaActual;
    for (const QLatin1String column : kLanguages) {
        if (language != column)
            continue;
        const Recordset rs = DE::instance().run("cmdLerIdioma", {QString::number(id)});
        if (rs.eof())
            throw DbError(QStringLiteral("There is no text %1").arg(id));
        const int field = rs.column(column);
        if (rs.isNull(0, field))
            throw DbError(QStringLiteral("Text %1 has no %2 wording").arg(id).arg(column));
        return rs.text(0, field);
    }
    return {};
}

QString textOrEmpty(int id)
{
    try {
        return Ler_Texto(id);
    } catch (const std::exception &) {
        return QString();
    }
}

QLocale interfaceLocale()
{
    static const struct
    {
        const char *column;
        QLocale::Language language;
        QLocale::Territory territory;
    } locales[] = {
        {"PortuguesPT", QLocale::Portuguese, QLocale::Portugal}, {"PortuguesBR", QLocale::Portuguese, QLocale::Brazil},
        {"InglesUK", QLocale::English, QLocale::UnitedKingdom},  {"EspanholES", QLocale::Spanish, QLocale::Spain},
        {"ItalianoIT", QLocale::Italian, QLocale::Italy},         {"FrancesFR", QLocale::French, QLocale::France},
        {"AlemaoDE", QLocale::German, QLocale::Germany},
    };
    for (const auto &entry : locales) {
        if (state().IdiomaActual == QLatin1String(entry.column))
            return QLocale(entry.language, entry.territory);
    }
    return QLocale();
}
