/*
 * Maps repetition-kind IDs 1 to 5 onto one consecutive block of interface texts, and fills gaps in
 * TblRepeticao by looking up each ID, then inserting every missing one inside a single transaction
 * with one prepared statement.
 */
#include "shell/core/RepetitionKinds.h"

#include "data/DE.h"
#include "shell/core/Texts.h"

namespace {

constexpr int kFirstKind = 1, kLastKind = 5;
constexpr int kTextFirstKind = 2720; // the kinds' names are texts 2720 to 2724, in ID order

int kindText(int id)
{
    // ID 1 gives 2720 and ID 5 gives 2724; the range check is left to the callers.
    return kTextFirstKind + id - kFirstKind;
}

} // namespace

QString repetitionKindName(int id)
{
    return id >= kFirstKind && id <= kLastKind ? textOrEmpty(kindText(id)) : QString();
}

void addMissingRepetitionKinds(const QString &language)
{
    DE &de = DE::instance();
    QList<int> missing;
    for (int id = kFirstKind; id <= kLastKind; ++id) {
        if (de.run("cmdVerRepeticao", {QString::number(id)}).eof())
            missing << id;
    }
    if (missing.isEmpty() || de.cn.readOnly())
        return;
    // A column that nomeIdioma does not know falls back to InglesUK, so the insert always has a
    // wording column to read.
    const QString column = nomeIdioma(language).isEmpty() ? QStringLiteral("InglesUK") : language;
    Transaction transaction(de.cn);
    Statement &insert = de.cn.statement("INSERT INTO TblRepeticao (ID, Nome) VALUES (?, ?)");
    for (const int id : missing) {
        insert.bindInt(1, id);
        insert.bindText(2, textInLanguage(kindText(id), column));
        insert.execute();
    }
    transaction.commit();
}
