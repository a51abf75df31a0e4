#include "data/ContactSearch.h"

#include "data/DE.h"

namespace ContactSearch {

bool isNumberMode(Mode mode)
{
    return mode == Mode::Telefone || mode == Mode::Fax || mode == Mode::Telemovel;
}

QVector<qint64> findText(Mode mode, const QString &typed, const Visible &visible)
{
    const char *command = nullptr;
    switch (mode) {
    case Mode::Nome:
        command = "cmdProcurarNome";
        break;
    case Mode::Email:
        command = "cmdProcurarEmail";
        break;
    case Mode::Website:
        command = "cmdProcurarWebsite";
        break;
    case Mode::Morada:
        command = "cmdProcurarMorada";
        break;
    case Mode::Obs:
        command = "cmdProcurarObs";
        break;
    default:
        return {};
    }
    const QString pattern = u'%' + DE::escapeLike(typed) + u'%';
    QStringList params = {pattern};
    if (mode == Mode::Email)
        params << pattern; // first and second address
    const Recordset rs = DE::instance().run(command, params);
    const int idColumn = rs.column(QStringLiteral("ID"));
    QVector<qint64> ids;
    ids.reserve(rs.RecordCount());
    for (int row = 0; row < rs.RecordCount(); ++row) {
        const qint64 id = rs.id(row, idColumn);
        if (visible(id))
            ids.append(id);
    }
    return ids;
}

QByteArray digitsOf(QStringView text)
{
    QByteArray digits;
    digits.reserve(text.size());
    for (const QChar c : text) {
        if (c >= u'0' && c <= u'9')
            digits.append(char(c.unicode()));
    }
    return digits;
}

QVector<PhoneRow> phoneTable(Mode mode, const Visible &visible)
{
    const char *command = nullptr;
    QStringList fields;
    switch (mode) {
    case Mode::Telefone:
        command = "cmdProcurarTelefone";
        fields = {QStringLiteral("Telefone1"), QStringLiteral("Telefone2")};
        break;
    case Mode::Fax:
        command = "cmdProcurarFax";
        fields = {QStringLiteral("Fax")};
        break;
    case Mode::Telemovel:
        command = "cmdProcurarTelemovel";
        fields = {QStringLiteral("Telemovel1"), QStringLiteral("Telemovel2"), QStringLiteral("Telemovel3")};
        break;
    default:
        return {};
    }
    const Recordset rs = DE::instance().run(command);
    const int idColumn = rs.column(QStringLiteral("ID"));
    QVector<int> columns;
    for (const QString &name : fields)
        columns.append(rs.column(name));

    QVector<PhoneRow> rows;
    rows.reserve(rs.RecordCount());
    for (int row = 0; row < rs.RecordCount(); ++row) {
        if (rs.isNull(row, idColumn))
            continue;
        const qint64 id = rs.id(row, idColumn);
        if (!visible(id))
            continue;
        PhoneRow phone;
        phone.id = id;
        for (int f = 0; f < columns.size(); ++f) {
            if (!rs.isNull(row, columns[f]))
                phone.numbers[f] = digitsOf(rs.text(row, columns[f]));
        }
        rows.append(std::move(phone));
    }
    return rows;
}

int scan(const QVector<PhoneRow> &rows, int start, const QByteArray &digits)
{
    for (int row = qMax(start, 0); row < rows.size(); ++row) {
        for (const QByteArray &number : rows[row].numbers) {
            if (number.contains(digits))
                return row;
        }
    }
    return -1;
}

} // namespace ContactSearch
