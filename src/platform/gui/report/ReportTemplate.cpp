/*
 * Turns the text of a report template into a ReportTemplate and loads the images its HTML names.
 * load() reads the file with a byte cap, hands the text to parse(), then has readImages() decode
 * each distinct image source, relative to the template's folder, into t.images. parse() walks the
 * lines section by section and sends each [report] setting to readSetting(). After the loop it
 * requires a table and rejects HTML nested deeper than kMaxNesting. A failure comes back as
 * nullopt or false, with its reason in *error set through fail(), which accepts a null error
 * pointer.
 */
#include "platform/gui/report/ReportTemplate.h"

#include "platform/Files.h"
#include "platform/TerminationSignals.h"
#include "shell/core/Texts.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QRegularExpression>
#include <QSet>
#include <QUrl>

#include <algorithm>

namespace {

// Built once and shared. It matches a plain identifier that starts with a letter or underscore,
// and it is anchored at both ends, so "a.b" or "x y" do not match.
const QRegularExpression &identifier()
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return re;
}

// "Table.Column" with both parts plain identifiers.
bool isField(const QString &text)
{
    // Splits on every dot, so "A.B.C" gives three parts and fails the size check, while ".B" gives
    // an empty first part that fails identifier().
    const QStringList parts = text.split(QLatin1Char('.'));
    return parts.size() == 2 && identifier().match(parts[0]).hasMatch() &&
           identifier().match(parts[1]).hasMatch();
}

// A case-insensitive match of the four names a page setting accepts. Anything else is nullopt,
// which readSetting() turns into a line-not-understood error.
std::optional<QPageSize> pageSizeNamed(const QString &name)
{
    const QString n = name.toUpper();
    if (n == QLatin1String("A4"))
        return QPageSize(QPageSize::A4);
    if (n == QLatin1String("LETTER"))
        return QPageSize(QPageSize::Letter);
    if (n == QLatin1String("DL"))
        return QPageSize(QPageSize::EnvelopeDL);
    if (n == QLatin1String("C5"))
        return QPageSize(QPageSize::EnvelopeC5);
    return std::nullopt;
}

// Lets callers fail in one statement, as "return fail(error, text);". A null error pointer just
// drops the message.
bool fail(QString *error, const QString &why)
{
    if (error)
        *error = why;
    return false;
}

// What a template and its images may be: plenty for any page, and bounded, so
// an edited template can neither fill the memory nor overflow the stack of the
// text layout (which nests a call for each element inside another).
constexpr qint64 kTemplateBytes = 1024 * 1024;
// Caps the bytes of one image file as read from the disk, before decoding; kImageMegabytes bounds
// the decoded pixels separately.
constexpr qint64 kImageBytes = 16 * 1024 * 1024;
// The text that names a line of a template that is not understood.
constexpr int kLineNotUnderstood = 2410;
constexpr int kImageMegabytes = 256; // decoded, all the template's images together
// parse() rejects a header, detail or footer whose nestingDepth() exceeds this.
constexpr int kMaxNesting = 64;

// A template or one of its images, never the open book or a file of it.
std::optional<QByteArray> readOutsideFile(const QString &path, qint64 maxBytes, QString *why)
{
    // Checked before any read, so the book's own files are refused whatever their size.
    if (Files::isBookFile(path)) {
        *why = textOrEmpty(2010); // the open book or a file of it
        return std::nullopt;
    }
    // The reason is said in the interface language, not the system's words.
    auto bytes = Files::readRegularFile(path, maxBytes, why);
    // Whenever readRegularFile() gives nothing, its reason is replaced by the size message, with
    // maxBytes in whole megabytes: 16 for an image, 1 for a template.
    if (!bytes)
        *why = textOrEmpty(2415).arg(maxBytes / (1024 * 1024));
    return bytes;
}

// How deep the elements of the HTML nest. An element the HTML may leave open
// (a paragraph, a cell, a row, a list item) ends where the next of its kind
// begins, as the HTML parser ends it.
int nestingDepth(const QString &html)
{
    // Group 1 holds the slash of a closing tag and group 2 the element name; the attributes are
    // skipped up to the first ">".
    static const QRegularExpression tag(QStringLiteral("<(/?)([A-Za-z][A-Za-z0-9]*)[^>]*>"));
    static const QSet<QString> empty{QStringLiteral("br"),    QStringLiteral("img"),  QStringLiteral("hr"),
                                     QStringLiteral("col"),   QStringLiteral("meta"), QStringLiteral("link"),
                                     QStringLiteral("input"), QStringLiteral("area"), QStringLiteral("wbr")};
    static const QSet<QString> leftOpen{QStringLiteral("p"),  QStringLiteral("li"),    QStringLiteral("td"),
                                        QStringLiteral("th"), QStringLiteral("tr"),    QStringLiteral("dt"),
                                        QStringLiteral("dd"), QStringLiteral("option")};
    QStringList open;
    int deepest = 0;
    for (auto it = tag.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        const QString name = m.captured(2).toLower();
        // A closing tag pops back to the latest open element of that name, which also closes
        // whatever was opened inside it. For example, "<b><i></b>" leaves nothing open. A closing
        // tag with no open match changes nothing.
        if (!m.captured(1).isEmpty()) {
            const qsizetype at = open.lastIndexOf(name);
            if (at >= 0)
                open.resize(at);
            continue;
        }
        // Void elements and self-closed tags add no depth.
        if (empty.contains(name) || m.captured(0).endsWith(QLatin1String("/>")))
            continue;
        // Only the innermost element is replaced. "<td>a<td>b" stays at depth 1, because the
        // second td takes the first one's place instead of nesting inside it.
        if (leftOpen.contains(name) && !open.isEmpty() && open.last() == name)
            open.removeLast();
        open << name;
        deepest = std::max(deepest, int(open.size()));
    }
    return deepest;
}

// The images the HTML names, read and decoded; false with the file named in
// *error when one cannot be.
bool readImages(ReportTemplate &t, const QString &folder, QString *error)
{
    // The src value is in double quotes (group 1), in single quotes (group 2) or bare (group 3).
    // Only one of these groups matches, so joining all three below yields the value.
    static const QRegularExpression img(
        QStringLiteral("<img\\b[^>]*?\\bsrc\\s*=\\s*(?:\"([^\"]*)\"|'([^']*)'|([^\\s>]+))"),
        QRegularExpression::CaseInsensitiveOption);
    // Header, detail lines and footer are scanned as one text, so an image named in several places
    // is decoded once and counted once against the budget.
    const QString html = t.header + QLatin1Char('\n') + t.detail.join(QLatin1Char('\n')) + QLatin1Char('\n') + t.footer;
    // Each image may take only what the ones before it left: many large
    // pictures would fill the memory as surely as one huge one.
    constexpr qint64 budget = qint64(kImageMegabytes) * 1024 * 1024;
    qint64 decoded = 0; // bytes of the images read so far
    for (auto it = img.globalMatch(html); it.hasNext();) {
        // Decoding many images takes a while: a termination signal stops it between two.
        if (TerminationSignals::requested())
            return fail(error, QStringLiteral("stopped: the program is ending"));
        const auto m = it.next();
        const QString name = m.captured(1) + m.captured(2) + m.captured(3);
        // Already decoded under this exact name, so a repeat costs nothing.
        if (t.images.contains(name))
            continue;
        const QUrl url(name);
        // A file: URL gives its local path, and a name with no scheme is taken from the template's
        // folder. Any other scheme leaves the path empty, so that image fails below.
        const QString path = url.isLocalFile()        ? url.toLocalFile()
                             : url.scheme().isEmpty() ? QDir(folder).absoluteFilePath(name)
                                                      : QString();
        QString why;
        // With an empty path nothing is read, and the image stays null.
        const auto bytes = path.isEmpty() ? std::nullopt : readOutsideFile(path, kImageBytes, &why);
        QImage image;
        if (bytes) {
            QBuffer buffer;
            buffer.setData(*bytes);
            QImageReader reader(&buffer);
            // What the shared budget still allows, in bytes.
            const qint64 left = budget - decoded;
            // The size and pixel format from the header, where the format tells them.
            const QSize size = reader.size();
            const QImage::Format format = reader.imageFormat();
            // An unknown format is counted at 32 bits per pixel. For example, a 4000x3000 image at
            // 32 bits needs 48,000,000 bytes and is refused here if less than that is left.
            const int bits = format == QImage::Format_Invalid ? 32 : QImage::toPixelFormat(format).bitsPerPixel();
            // This refuses the image from its header alone, before any pixel is decoded. A header
            // without a size goes on to read().
            if (size.isValid() && qint64(size.width()) * size.height() * bits / 8 > left) {
                why = textOrEmpty(2371).arg(kImageMegabytes);
            } else {
                // The limit is given in megabytes, so the remainder is rounded down to whole
                // megabytes, with a minimum of 1. The reader then refuses to allocate beyond it,
                // and read() gives a null image.
                reader.setAllocationLimit(int(std::max<qint64>(1, left / (1024 * 1024))));
                image = reader.read();
                // Checked again after decoding, because the header may give no size, and the
                // minimum of 1 MB can exceed what is left.
                if (image.sizeInBytes() > left) {
                    image = QImage();
                    why = textOrEmpty(2371).arg(kImageMegabytes);
                }
            }
        }
        // A null image stands for every failure here: no path, a file that cannot be read, an
        // image over the budget or data that cannot be decoded. The message names the path (or the
        // raw name when there is none), then the reason when one is known.
        if (image.isNull()) {
            const QString picture = textOrEmpty(2414).arg(path.isEmpty() ? name : path);
            return fail(error, why.isEmpty() ? picture : picture + QLatin1Char('\n') + why);
        }
        decoded += image.sizeInBytes();
        t.images.insert(name, image);
    }
    return true;
}

// Applies one "key = value" line of the [report] section to t, and quotes the whole line back for
// an unknown key or a malformed value. Keys are matched case-sensitively. A later table, page,
// margins, font or shrink line overwrites an earlier one, while join, param and column lines
// accumulate in order.
bool readSetting(ReportTemplate &t, const QString &key, const QString &value, QString *error)
{
    if (key == QLatin1String("table")) {
        if (!identifier().match(value).hasMatch())
            return fail(error, textOrEmpty(kLineNotUnderstood).arg(key + QStringLiteral(" = ") + value));
        t.table = value;
    } else if (key == QLatin1String("join")) {
        // "TblGrupos.ID = TblLista.Grupo" gives two sides, and any further "=" fails the count.
        // The left side is stored as the joined table and column, the right side as the other.
        const QStringList sides = value.split(QLatin1Char('='));
        if (sides.size() != 2 || !isField(sides[0].trimmed()) || !isField(sides[1].trimmed()))
            return fail(error, textOrEmpty(kLineNotUnderstood).arg(key + QStringLiteral(" = ") + value));
        const QStringList left = sides[0].trimmed().split(QLatin1Char('.'));
        const QStringList right = sides[1].trimmed().split(QLatin1Char('.'));
        t.joins.push_back({left[0], left[1], right[0], right[1]});
    } else if (key == QLatin1String("page")) {
        const QStringList words = value.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        // "A4 landscape" gives A4 in Landscape. A second word other than "landscape" (in any case)
        // leaves Portrait, and three or more words fail.
        const auto size = words.isEmpty() ? std::nullopt : pageSizeNamed(words[0]);
        if (!size || words.size() > 2)
            return fail(error, textOrEmpty(kLineNotUnderstood).arg(key + QStringLiteral(" = ") + value));
        t.pageSize = *size;
        t.orientation =
            words.size() == 2 && words[1].compare(QLatin1String("landscape"), Qt::CaseInsensitive) == 0
                ? QPageLayout::Landscape
                : QPageLayout::Portrait;
    } else if (key == QLatin1String("margins")) {
        const QStringList words = value.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        // Exactly four numbers are needed, taken as left, top, right and bottom in millimetres.
        // One word that is not a number stops the loop with ok false.
        bool ok = words.size() == 4;
        double m[4] = {};
        for (int i = 0; ok && i < 4; ++i)
            m[i] = words[i].toDouble(&ok);
        if (!ok)
            return fail(error, textOrEmpty(kLineNotUnderstood).arg(key + QStringLiteral(" = ") + value));
        t.marginsMm = QMarginsF(m[0], m[1], m[2], m[3]);
    } else if (key == QLatin1String("font")) {
        bool ok = false;
        t.fontPoints = value.toDouble(&ok);
        // The value is stored before it is checked, but a failure makes parse() discard t.
        if (!ok || t.fontPoints <= 0)
            return fail(error, textOrEmpty(kLineNotUnderstood).arg(key + QStringLiteral(" = ") + value));
    } else if (key == QLatin1String("shrink")) {
        bool ok = false;
        t.shrinkPoints = value.toDouble(&ok);
        if (!ok || t.shrinkPoints <= 0)
            return fail(error, textOrEmpty(kLineNotUnderstood).arg(key + QStringLiteral(" = ") + value));
    } else if (key.startsWith(QLatin1String("param "))) {
        // The key is already trimmed, so "param   x" still yields "x". "param telefone1 = #28"
        // sets defaultText 28, and any value without "#" becomes the literal. After "#", text that
        // is not a number converts to 0, which means no text.
        const QString name = key.mid(6).trimmed();
        if (!identifier().match(name).hasMatch())
            return fail(error, textOrEmpty(kLineNotUnderstood).arg(key + QStringLiteral(" = ") + value));
        ReportTemplate::Param p{name, 0, QString()};
        if (value.startsWith(QLatin1Char('#')))
            p.defaultText = value.mid(1).toInt();
        else
            p.defaultLiteral = value;
        t.params.push_back(p);
    } else if (key == QLatin1String("column")) {
        const QStringList parts = value.split(QLatin1Char('|'));
        if (parts.size() != 2)
            return fail(error, textOrEmpty(kLineNotUnderstood).arg(key + QStringLiteral(" = ") + value));
        ReportTemplate::Column c;
        c.heading = parts[0].trimmed();
        QStringList words = parts[1].split(QLatin1Char(' '), Qt::SkipEmptyParts);
        // "aniversario | date TblLista.Dia TblLista.Mes TblLista.Ano" marks a date and needs
        // exactly three fields after "date". Any other column needs exactly one field.
        if (!words.isEmpty() && words[0] == QLatin1String("date")) {
            c.isDate = true;
            words.removeFirst();
        }
        c.values = words;
        const bool fieldsOk = std::all_of(words.begin(), words.end(), isField);
        if (!fieldsOk || words.size() != (c.isDate ? 3 : 1))
            return fail(error, textOrEmpty(kLineNotUnderstood).arg(key + QStringLiteral(" = ") + value));
        t.columns.push_back(c);
    } else {
        return fail(error, textOrEmpty(kLineNotUnderstood).arg(key + QStringLiteral(" = ") + value));
    }
    return true;
}

} // namespace

// The template's reason passes to *error unchanged. Images are looked up from the template's own
// folder, and a template whose images fail is dropped whole.
std::optional<ReportTemplate> ReportTemplate::load(const QString &path, QString *error)
{
    QString why;
    const auto bytes = readOutsideFile(path, kTemplateBytes, &why);
    if (!bytes) {
        fail(error, why);
        return std::nullopt;
    }
    auto t = parse(QString::fromUtf8(*bytes), error);
    if (t && !readImages(*t, QFileInfo(path).absolutePath(), error))
        return std::nullopt;
    return t;
}

// Lines before the first section must be blank or comments. Header and footer keep every line,
// blank ones included, and are trimmed as a whole at the end. Detail keeps only non-blank lines,
// and leaves them untrimmed. A ";" line is skipped in every section, the HTML ones included.
std::optional<ReportTemplate> ReportTemplate::parse(const QString &text, QString *error)
{
    ReportTemplate t;
    QString section;
    QStringList header;
    QStringList footer;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (QString line : lines) {
        // Strips the carriage return, so CRLF files parse like LF ones.
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        const QString trimmed = line.trimmed();
        if (trimmed.startsWith(QLatin1Char(';')))
            continue;
        if (trimmed.startsWith(QLatin1Char('[')) && trimmed.endsWith(QLatin1Char(']'))) {
            // Section names are lowercased, so "[Header]" is accepted.
            section = trimmed.mid(1, trimmed.size() - 2).toLower();
            if (section != QLatin1String("report") && section != QLatin1String("header") &&
                section != QLatin1String("detail") && section != QLatin1String("footer")) {
                fail(error, textOrEmpty(kLineNotUnderstood).arg(trimmed));
                return std::nullopt;
            }
            continue;
        }
        if (section == QLatin1String("report")) {
            if (trimmed.isEmpty())
                continue;
            const qsizetype eq = trimmed.indexOf(QLatin1Char('='));
            if (eq < 0) {
                fail(error, textOrEmpty(kLineNotUnderstood).arg(trimmed));
                return std::nullopt;
            }
            if (!readSetting(t, trimmed.left(eq).trimmed(), trimmed.mid(eq + 1).trimmed(), error))
                return std::nullopt;
        } else if (section == QLatin1String("header")) {
            header << line;
        } else if (section == QLatin1String("detail")) {
            if (!trimmed.isEmpty())
                t.detail << line;
        } else if (section == QLatin1String("footer")) {
            footer << line;
        } else if (!trimmed.isEmpty()) {
            fail(error, textOrEmpty(2411));
            return std::nullopt;
        }
    }
    if (t.table.isEmpty()) {
        fail(error, textOrEmpty(2412));
        return std::nullopt;
    }
    t.header = header.join(QLatin1Char('\n')).trimmed();
    t.footer = footer.join(QLatin1Char('\n')).trimmed();
    // Each part is measured on its own. The detail lines are joined first, so an element opened on
    // one line and closed on a later one counts once.
    for (const QString &html : {t.header, t.detail.join(QLatin1Char('\n')), t.footer}) {
        if (nestingDepth(html) > kMaxNesting) {
            fail(error, textOrEmpty(2413).arg(kMaxNesting));
            return std::nullopt;
        }
    }
    return t;
}

QPageLayout ReportTemplate::pageLayout() const
{
    return QPageLayout(pageSize, orientation, marginsMm, QPageLayout::Millimeter);
}

// A linear search in declaration order: if a name is declared twice, the first declaration wins.
const ReportTemplate::Param *ReportTemplate::param(const QString &name) const
{
    for (const Param &p : params) {
        if (p.name == name)
            return &p;
    }
    return nullptr;
}

// Places in the header, detail and footer come first, then the columns' fields, each kept at its
// first appearance. "{T.C|month}" yields "T.C". {name}, {#id} and {page} have no dot and never
// match.
QStringList ReportTemplate::fields() const
{
    QStringList out;
    static const QRegularExpression place(
        QStringLiteral("\\{([A-Za-z_][A-Za-z0-9_]*\\.[A-Za-z_][A-Za-z0-9_]*)(\\|[a-z]+)?\\}"));
    const auto collect = [&](const QString &html) {
        for (auto it = place.globalMatch(html); it.hasNext();) {
            const QString field = it.next().captured(1);
            if (!out.contains(field))
                out << field;
        }
    };
    collect(header);
    for (const QString &line : detail)
        collect(line);
    collect(footer);
    for (const Column &c : columns) {
        for (const QString &field : c.values) {
            if (!out.contains(field))
                out << field;
        }
    }
    return out;
}
