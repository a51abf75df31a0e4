#pragma once

#include <QHash>
#include <QImage>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// A report template (*.rpt): a small declarative text file of ours.
//
//   [report]
//   table = TblLista                       the table whose rows are repeated
//   join = TblGrupos.ID = TblLista.Grupo   another table's row beside each (left join)
//   page = A4 | Letter | DL | C5           page = A4 landscape for the other orientation
//   margins = 15 15 15 15                  left top right bottom, in millimetres
//   font = 10                              point size of the text
//   shrink = 7                             a detail block taller than the page is set in
//                                          smaller type, down to this size, until it fits
//                                          on one page; one that still does not fit ends
//                                          at the page's end (an envelope is one page)
//   param telefone1 = #28                  a parameter field and the interface text it
//                                          shows while no caller sets it
//   param email1 = E-mail 1                (or a fixed text)
//   column = telefone1 | TblLista.Telefone1              an exported column: heading | value
//   column = aniversario | date TblLista.Dia TblLista.Mes TblLista.Ano
//   [header]   HTML at the top of every page
//   [detail]   HTML repeated for each row
//   [footer]   HTML at the bottom of every page
//
// Places in the HTML: {Table.Column} a value of the row, {Table.Column|month} a
// month number shown by its parameter mes01..mes12, {Table.Column|date} a stored
// yyyy-MM-dd date in the short date form, {name} a parameter field's text,
// {#id} an interface text, {page} the page number. A detail line that starts
// with "?" prints only when one of its values is not empty. Lines starting
// with ";" are comments. An image (<img src="...">) is a file named from the
// template's folder, read with the template; the HTML reads nothing else.
//
// A template is a file a user may edit: it and its images are read only as
// regular files of bounded size, its images decoded within one budget for them
// all, and its elements nest only so deep.
struct ReportTemplate
{
    struct Join
    {
        QString table;
        QString column;     // of the joined table
        QString otherTable; // the template's table or an earlier join
        QString otherColumn;
    };
    struct Param
    {
        QString name;
        int defaultText = 0;    // interface text id; 0 = none
        QString defaultLiteral; // or this text, the same in every language
    };
    struct Column
    {
        QString heading;    // a parameter name, or "#id"
        QStringList values; // Table.Column; three of them (day, month, year) for a date
        bool isDate = false;
    };

    QString table;
    std::vector<Join> joins;
    QPageSize pageSize{QPageSize::A4};
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    QMarginsF marginsMm{15, 15, 15, 15};
    double fontPoints = 10;
    double shrinkPoints = 0; // 0: a block taller than a page flows over pages
    std::vector<Param> params;
    std::vector<Column> columns;
    QString header;
    QStringList detail; // one entry per line
    QString footer;
    QHash<QString, QImage> images; // by the name the HTML gives each

    // Reads a template and its images; nothing (and the reason in *error) when the file
    // cannot be read or is not a template.
    static std::optional<ReportTemplate> load(const QString &path, QString *error);
    static std::optional<ReportTemplate> parse(const QString &text, QString *error);

    QPageLayout pageLayout() const;
    const Param *param(const QString &name) const;

    // Every Table.Column the template shows or exports, each once, in order of appearance.
    QStringList fields() const;
};
