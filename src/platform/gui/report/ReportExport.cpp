#include "platform/gui/report/ReportExport.h"

#include "ui/TextBounds.h"

#include <QFile>
#include <QIODevice>
#include <QLocale>

#include <xlsxwriter.h>
#include <zip.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <exception>
#include <thread>

#include <QDir>

#include <sys/statvfs.h>

#ifdef Q_OS_LINUX
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace ReportExport {

namespace {

// The longest text a cell holds, in characters.
constexpr qsizetype kCellLimit = 32767;

// Output is handed on in pieces of about this size.
constexpr qsizetype kChunk = 64 * 1024;

// The reader's short form of a date; the locale is looked up once per file,
// as the system's costs more than the formatting.
QByteArray shortDate(const QLocale &locale, const QDate &date)
{
    return locale.toString(date, QLocale::ShortFormat).toUtf8();
}

// Bytes by what they need in each format (a table, so a value is looked at once).
enum ByteKind : unsigned char { Plain, Space, Markup, Tab, LineFeed, Return, Quote, Control };

constexpr std::array<ByteKind, 256> kByteKinds = [] {
    std::array<ByteKind, 256> kinds{};
    for (int c = 0; c < 0x20; ++c)
        kinds[c] = Control;
    kinds[' '] = Space;
    kinds['&'] = kinds['<'] = kinds['>'] = Markup;
    kinds['\t'] = Tab;
    kinds['\n'] = LineFeed;
    kinds['\r'] = Return;
    kinds['"'] = Quote;
    return kinds;
}();

ByteKind kindOf(char c)
{
    return kByteKinds[static_cast<unsigned char>(c)];
}

constexpr char kReplacement[] = "\xEF\xBF\xBD"; // U+FFFD

// The length of the UTF-8 character at p (before end), 0 when the bytes there
// are not one.
int characterLength(const unsigned char *p, const unsigned char *end)
{
    const unsigned char lead = *p;
    if (lead < 0x80)
        return 1;
    int length = 0;
    unsigned char low = 0x80; // the second byte's range, narrowed where the lead allows less
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0)
            low = 0xA0; // no overlong forms
        else if (lead == 0xED)
            high = 0x9F; // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0)
            low = 0x90;
        else if (lead == 0xF4)
            high = 0x8F; // nothing past U+10FFFF
    } else {
        return 0;
    }
    if (end - p < length || p[1] < low || p[1] > high)
        return 0;
    for (int i = 2; i < length; ++i) {
        if (p[i] < 0x80 || p[i] > 0xBF)
            return 0;
    }
    return length;
}

// Whether XML can carry the character at p, of that length.
bool xmlAllows(const unsigned char *p, int length)
{
    if (length == 1)
        return *p >= 0x20 || *p == '\t' || *p == '\n' || *p == '\r';
    return !(length == 3 && p[0] == 0xEF && p[1] == 0xBF && p[2] >= 0xBE); // U+FFFE and U+FFFF
}

void appendTextValue(QByteArray &line, QByteArrayView value)
{
    bool quote = false;
    for (const char c : value) {
        const ByteKind kind = kindOf(c);
        if (kind == Tab || kind == LineFeed || kind == Return || kind == Quote) {
            quote = true;
            break;
        }
    }
    if (!quote) {
        line += value;
        return;
    }
    line += '"';
    for (const char c : value) {
        if (c == '"')
            line += '"';
        line += c;
    }
    line += '"';
}

// Frees a workbook without writing it: a run that stops leaves no file, and
// zipping what it had written would keep it for seconds at a large list.
void abandon(lxw_workbook *workbook, lxw_worksheet *sheet)
{
    // The library closes a constant-memory sheet's temporary file only when
    // it writes the workbook, and that file holds every row written so far.
    if (sheet && sheet->optimize_tmpfile) {
        std::fclose(sheet->optimize_tmpfile);
        sheet->optimize_tmpfile = nullptr;
    }
    lxw_workbook_free(workbook);
}

int g_holdFinishingMs = 0;

// The child that writes a workbook tells why it failed by its exit code: the
// system's error number, one up, so that 1 stays "not known".
int exitCodeOf(int systemError)
{
    return systemError > 0 && systemError < 255 ? systemError + 1 : 1;
}

int errorOfExitCode(int code)
{
    return code > 1 ? code - 1 : 0;
}

// Writes the workbook out in a child process: the library zips the whole file
// in one call that cannot be interrupted. Meanwhile this process calls
// 'finishing' (its windows stay painted, Cancel and signals are seen); when
// that throws, the child is killed and reaped before the exception goes on,
// so the caller may remove the file at once. The child starts as a copy of
// this process, runs nothing of it but the library's writing and leaves with
// _exit.
bool closeInChild(lxw_workbook *workbook, lxw_worksheet *sheet, const Finishing &finishing, int &systemError)
{
#ifndef Q_OS_LINUX
    // Elsewhere the file is finished in this process, without a Cancel.
    Q_UNUSED(sheet);
    Q_UNUSED(finishing);
    if (workbook_close(workbook) == LXW_NO_ERROR)
        return true;
    systemError = errno;
    return false;
#else
    std::fflush(nullptr); // buffered output is written here, not a second time by the child
    const pid_t parent = getpid();
    const pid_t child = fork();
    if (child == 0) {
        // It dies with this process (even by kill -9) and by the usual
        // signals, not through this program's handlers.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        for (const int s : {SIGTERM, SIGINT, SIGHUP})
            std::signal(s, SIG_DFL);
        if (getppid() != parent)
            _exit(1);
        if (g_holdFinishingMs > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(g_holdFinishingMs));
        const bool written = workbook_close(workbook) == LXW_NO_ERROR;
        _exit(written ? 0 : exitCodeOf(errno));
    }
    if (child < 0) {
        abandon(workbook, sheet);
        return false;
    }
    int status = 0;
    pid_t ended = 0;
    try {
        while ((ended = waitpid(child, &status, WNOHANG)) == 0 || (ended < 0 && errno == EINTR)) {
            if (finishing)
                finishing();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    } catch (...) {
        kill(child, SIGKILL);
        while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
        abandon(workbook, sheet);
        throw;
    }
    // This process's copy of the workbook goes unwritten.
    abandon(workbook, sheet);
    if (ended == child && WIFEXITED(status) && WEXITSTATUS(status) == 0)
        return true;
    if (ended == child && WIFEXITED(status))
        systemError = errorOfExitCode(WEXITSTATUS(status));
    return false;
#endif
}

// Whether an XML part of a workbook, read back in pieces, is whole: its
// document ends with its root element's closing tag, or is that root alone,
// self-closed. A part cut short ends anywhere else (the zip's checksum is no
// help: the part was zipped as it was cut).
class XmlPartEnd
{
  public:
    void add(const char *data, qsizetype length)
    {
        if (m_head.size() < kHead)
            m_head.append(data, std::min(length, kHead - m_head.size()));
        if (length >= kTail) {
            m_tail = QByteArray(data + length - kTail, kTail);
        } else {
            m_tail.append(data, length);
            if (m_tail.size() > kTail)
                m_tail.remove(0, m_tail.size() - kTail);
        }
        m_length += length;
    }

    bool whole() const
    {
        const qsizetype root = rootStart();
        if (root < 0)
            return false;
        qsizetype nameEnd = root + 1;
        while (nameEnd < m_head.size() && !std::strchr(" \t\r\n/>", m_head[nameEnd]))
            ++nameEnd;
        const QByteArray name = m_head.mid(root + 1, nameEnd - root - 1);
        const QByteArray tail = m_tail.trimmed();
        if (name.isEmpty() || nameEnd == m_head.size())
            return false;
        if (tail.endsWith("</" + name + '>'))
            return true;
        // A self-closed root is the whole document after its declaration.
        return m_length == m_head.size() && tail.endsWith("/>") && m_head.indexOf('<', root + 1) < 0;
    }

  private:
    // Where the root element's start tag begins in the head, -1 when not there:
    // the declaration, comments and a document type come before it.
    qsizetype rootStart() const
    {
        for (qsizetype at = m_head.indexOf('<'); at >= 0 && at + 1 < m_head.size();) {
            qsizetype next = -1;
            if (m_head[at + 1] == '?')
                next = m_head.indexOf("?>", at);
            else if (m_head.mid(at + 1, 3) == "!--")
                next = m_head.indexOf("-->", at);
            else if (m_head[at + 1] == '!')
                next = m_head.indexOf('>', at);
            else
                return at;
            if (next < 0)
                return -1;
            at = m_head.indexOf('<', next);
        }
        return -1;
    }

    static constexpr qsizetype kHead = 4096;
    static constexpr qsizetype kTail = 256;
    QByteArray m_head;
    QByteArray m_tail;
    qint64 m_length = 0;
};

// The library writes each part of the workbook into a temporary file of its
// own in the temporary folder and zips it without looking at those writes: on
// a full disk there a part is cut unsaid. So the finished file is read back
// before it replaces anything, every XML part decompressed whole (its end is
// what a cut loses), 'finishing' called meanwhile. A cut part is said as a
// full disk when the temporary folder has less room than the rows' file and
// the part took there (both were in it at once, freed since), else with no
// known cause.
bool partsWhole(const QString &path, qint64 rowsLength, const Finishing &finishing, int &systemError)
{
    int error = 0;
    zip_t *zip = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &error);
    if (!zip)
        return false;
    zip_file_t *file = nullptr;
    const auto close = [&] {
        if (file)
            zip_fclose(file);
        file = nullptr;
    };
    QByteArray chunk(kChunk, Qt::Uninitialized);
    auto lastCall = std::chrono::steady_clock::now();
    bool whole = true;
    try {
        const zip_int64_t count = zip_get_num_entries(zip, 0);
        for (zip_int64_t i = 0; i < count && whole; ++i) {
            const char *name = zip_get_name(zip, zip_uint64_t(i), ZIP_FL_ENC_RAW);
            const QByteArrayView named(name ? name : "");
            if (!named.endsWith(".xml") && !named.endsWith(".rels"))
                continue;
            file = zip_fopen_index(zip, zip_uint64_t(i), 0);
            whole = file != nullptr;
            XmlPartEnd part;
            qint64 length = 0;
            zip_int64_t read = 0;
            while (whole && (read = zip_fread(file, chunk.data(), zip_uint64_t(chunk.size()))) > 0) {
                part.add(chunk.constData(), qsizetype(read));
                length += read;
                if (finishing &&
                    std::chrono::steady_clock::now() - lastCall > std::chrono::milliseconds(20)) {
                    finishing();
                    lastCall = std::chrono::steady_clock::now();
                }
            }
            close();
            whole = whole && read == 0; // a part that cannot be read back is no better
            if (whole && !part.whole()) {
                whole = false;
                struct statvfs disk
                {
                };
                const QByteArray folder = QFile::encodeName(QDir::tempPath());
                constexpr qint64 kSlack = 1024 * 1024; // the library's other files, the file system's pages
                if (::statvfs(folder.constData(), &disk) == 0 &&
                    qint64(disk.f_bavail) * qint64(disk.f_frsize) < rowsLength + length + kSlack)
                    systemError = ENOSPC;
            }
        }
    } catch (...) {
        close();
        zip_discard(zip);
        throw;
    }
    zip_discard(zip); // read only: nothing to write back
    return whole;
}

} // namespace

void holdSpreadsheetFinishingForTest(int ms)
{
    g_holdFinishingMs = ms;
}

QByteArrayView validText(QByteArrayView text, QByteArray &scratch, bool forXml)
{
    const auto *const begin = reinterpret_cast<const unsigned char *>(text.data());
    const auto *const end = begin + text.size();
    // The length of the character at p as it may stay, 0 when it goes.
    const auto kept = [end, forXml](const unsigned char *p) {
        const int length = characterLength(p, end);
        return length > 0 && (!forXml || xmlAllows(p, length)) ? length : 0;
    };
    const auto *p = begin;
    for (int length = 0; p < end && (length = kept(p)) > 0;)
        p += length;
    if (p == end)
        return text;
    scratch.clear();
    scratch.append(text.data(), p - begin);
    while (p < end) {
        if (const int length = kept(p); length > 0) {
            scratch.append(reinterpret_cast<const char *>(p), length);
            p += length;
        } else {
            // A character XML cannot carry goes whole; a stray byte alone.
            scratch += kReplacement;
            p += std::max(characterLength(p, end), 1);
        }
    }
    return scratch;
}

bool writeSpreadsheet(const QString &path, const QStringList &headings, const NextRow &next,
                      const Finishing &finishing, int *systemError)
{
    int ignored = 0;
    int &why = systemError ? *systemError : ignored;
    why = 0;
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    const QByteArray file = QFile::encodeName(path);
    lxw_workbook *workbook = workbook_new_opt(file.constData(), &options);
    if (!workbook)
        return false;
    lxw_worksheet *sheet = workbook_add_worksheet(workbook, nullptr);
    lxw_format *bold = workbook_add_format(workbook);
    format_set_bold(bold);
    // Built-in format 14 is the reader's own short date form.
    lxw_format *dateFormat = workbook_add_format(workbook);
    format_set_num_format_index(dateFormat, 14);

    // The library takes text ending in a NUL; a value longer than a cell
    // holds is cut at the cell's limit, counted in characters, decoding only
    // what the cell keeps.
    QByteArray valid;
    const auto writeText = [&](lxw_row_t r, lxw_col_t c, QByteArrayView text, lxw_format *format) {
        text = validText(text, valid, true);
        if (text.size() <= kCellLimit)
            return worksheet_write_string(sheet, r, c, text.data(), format);
        const QByteArray cut = textPrefix(text, kCellLimit).toUtf8();
        return worksheet_write_string(sheet, r, c, cut.constData(), format);
    };

    bool ok = sheet != nullptr;
    if (ok) {
        worksheet_set_column(sheet, 0, 0, 32, nullptr);
        if (headings.size() > 1)
            worksheet_set_column(sheet, 1, lxw_col_t(headings.size() - 1), 18, nullptr);
        worksheet_freeze_panes(sheet, 1, 0);
        for (qsizetype c = 0; c < headings.size(); ++c)
            writeText(0, lxw_col_t(c), headings[c].toUtf8(), bold);
    }
    Row row;
    lxw_row_t r = 1;
    try {
        while (ok && next(row)) {
            for (size_t c = 0; c < row.size() && ok; ++c) {
                const Value &value = row[c];
                lxw_error rc = LXW_NO_ERROR;
                if (value.date.isValid()) {
                    const QDate &d = value.date;
                    lxw_datetime when{d.year(), d.month(), d.day(), 0, 0, 0};
                    rc = worksheet_write_datetime(sheet, r, lxw_col_t(c), &when, dateFormat);
                } else if (!value.text.isEmpty()) {
                    rc = writeText(r, lxw_col_t(c), value.text, nullptr);
                }
                ok = rc == LXW_NO_ERROR;
            }
            ++r;
        }
    } catch (...) {
        abandon(workbook, sheet);
        throw;
    }
    // The library keeps the rows in a temporary file of its own and does not
    // look at its writes: rows the disk did not take would be missing unsaid.
    if (ok && sheet->optimize_tmpfile && std::fflush(sheet->optimize_tmpfile) != 0) {
        why = errno;
        ok = false;
    }
    if (ok && sheet->optimize_tmpfile && std::ferror(sheet->optimize_tmpfile))
        ok = false;
    const qint64 rowsLength = ok && sheet->optimize_tmpfile ? qint64(std::ftell(sheet->optimize_tmpfile)) : 0;
    if (!ok) {
        abandon(workbook, sheet);
        return false;
    }
    return closeInChild(workbook, sheet, finishing, why) && partsWhole(path, rowsLength, finishing, why);
}

bool writeText(QIODevice &out, const QStringList &headings, const NextRow &next)
{
    QByteArray text;
    text.reserve(kChunk + 4096);
    const auto flush = [&]() {
        const bool written = out.write(text) == text.size();
        text.clear();
        return written;
    };
    for (qsizetype c = 0; c < headings.size(); ++c) {
        if (c > 0)
            text += '\t';
        appendTextValue(text, headings[c].toUtf8());
    }
    text += '\n';
    bool ok = true;
    Row row;
    QByteArray valid;
    const QLocale locale = QLocale::system();
    while (ok && next(row)) {
        for (size_t c = 0; c < row.size(); ++c) {
            if (c > 0)
                text += '\t';
            const Value &value = row[c];
            if (value.date.isValid())
                appendTextValue(text, shortDate(locale, value.date));
            else
                appendTextValue(text, validText(value.text, valid, false));
        }
        text += '\n';
        if (text.size() >= kChunk)
            ok = flush();
    }
    return ok && flush();
}

namespace {

constexpr char kOdfMimeType[] = "application/vnd.oasis.opendocument.text";

constexpr char kOdfNamespaces[] = " xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\""
                                  " xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\""
                                  " xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\""
                                  " xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\""
                                  " xmlns:fo=\"urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0\""
                                  " office:version=\"1.2\"";

constexpr char kOdfManifest[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<manifest:manifest xmlns:manifest=\"urn:oasis:names:tc:opendocument:xmlns:manifest:1.0\""
    " manifest:version=\"1.2\">"
    "<manifest:file-entry manifest:full-path=\"/\" manifest:version=\"1.2\""
    " manifest:media-type=\"application/vnd.oasis.opendocument.text\"/>"
    "<manifest:file-entry manifest:full-path=\"content.xml\" manifest:media-type=\"text/xml\"/>"
    "<manifest:file-entry manifest:full-path=\"styles.xml\" manifest:media-type=\"text/xml\"/>"
    "</manifest:manifest>\n";

// A landscape A4 page, 9-point text and the header row's bold paragraphs.
const QByteArray kOdfStyles =
    QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<office:document-styles") +
    kOdfNamespaces +
    QByteArrayLiteral("><office:styles>"
                      "<style:default-style style:family=\"paragraph\">"
                      "<style:text-properties fo:font-size=\"9pt\"/></style:default-style>"
                      "<style:style style:name=\"Standard\" style:family=\"paragraph\"/>"
                      "<style:style style:name=\"Header_20_row\" style:display-name=\"Header row\""
                      " style:family=\"paragraph\" style:parent-style-name=\"Standard\">"
                      "<style:text-properties fo:font-weight=\"bold\"/></style:style>"
                      "</office:styles><office:automatic-styles>"
                      "<style:page-layout style:name=\"Page\"><style:page-layout-properties"
                      " fo:page-width=\"29.7cm\" fo:page-height=\"21cm\""
                      " style:print-orientation=\"landscape\" fo:margin-top=\"1.2cm\""
                      " fo:margin-bottom=\"1.2cm\" fo:margin-left=\"1.2cm\""
                      " fo:margin-right=\"1.2cm\"/></style:page-layout>"
                      "</office:automatic-styles><office:master-styles>"
                      "<style:master-page style:name=\"Standard\" style:page-layout-name=\"Page\"/>"
                      "</office:master-styles></office:document-styles>\n");

// The text of a paragraph. Readers fold runs of blanks into one and drop
// them at the ends of a paragraph, so every blank that would go is written
// as a counted space element and the value comes back as stored.
void appendOdfText(QByteArray &xml, QByteArrayView text)
{
    const char *const begin = text.data();
    const char *const end = begin + text.size();
    const auto isBlank = [](char c) {
        const ByteKind kind = kindOf(c);
        return kind == Space || kind == Tab || kind == LineFeed || kind == Return;
    };
    for (const char *p = begin; p < end;) {
        const char *plain = p;
        while (p < end && kindOf(*p) == Plain)
            ++p;
        xml.append(plain, p - plain);
        if (p == end)
            break;
        switch (kindOf(*p)) {
        case Space: {
            const char *run = p;
            while (p < end && *p == ' ')
                ++p;
            qsizetype count = p - run;
            if (run > begin && !isBlank(run[-1]) && p < end && !isBlank(*p)) {
                xml += ' ';
                --count;
            }
            if (count == 1)
                xml += "<text:s/>";
            else if (count > 1)
                xml += "<text:s text:c=\"" + QByteArray::number(count) + "\"/>";
            continue;
        }
        case Markup:
            xml += *p == '&' ? "&amp;" : *p == '<' ? "&lt;" : "&gt;";
            break;
        case Quote:
            xml += '"';
            break;
        case Tab:
            xml += "<text:tab/>";
            break;
        case Return:
            if (p + 1 < end && p[1] == '\n')
                break; // the line feed that follows makes the break
            [[fallthrough]];
        case LineFeed:
            xml += "<text:line-break/>";
            break;
        case Plain:
        case Control:
            break; // validText has replaced what XML cannot carry
        }
        ++p;
    }
}

// Rows of one table, its heading row included. Word processors keep no more
// than 65,535 rows of a table and drop the rest unsaid when they read the
// file, so a longer list goes on in the next table, under its own heading row.
constexpr int kOdfTableRows = 65000;

// content.xml, made a few rows at a time as the zip library reads it.
class OdfContent
{
  public:
    OdfContent(const QStringList &headings, const NextRow &next) : m_next(next)
    {
        m_xml.reserve(2 * kChunk);
        m_xml += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<office:document-content";
        m_xml += kOdfNamespaces;
        m_xml += "><office:automatic-styles>"
                 "<style:style style:name=\"Table\" style:family=\"table\">"
                 "<style:table-properties style:width=\"27.3cm\" table:align=\"left\"/></style:style>"
                 "<style:style style:name=\"Cell\" style:family=\"table-cell\">"
                 "<style:table-cell-properties fo:padding=\"0.05cm\" fo:border=\"0.5pt solid #b0b8c0\"/>"
                 "</style:style>";
        // The name column as wide as 32 characters, the others as 18, as in the workbook.
        const qsizetype columns = headings.size();
        const double unit = columns > 0 ? 27.3 / (32 + 18 * double(columns - 1)) : 0;
        for (qsizetype c = 0; c < columns; ++c) {
            m_xml += "<style:style style:name=\"Column" + QByteArray::number(c + 1) +
                     "\" style:family=\"table-column\"><style:table-column-properties style:column-width=\"" +
                     QByteArray::number((c == 0 ? 32 : 18) * unit, 'f', 3) + "cm\"/></style:style>";
        }
        m_xml += "</office:automatic-styles><office:body><office:text>";
        for (qsizetype c = 0; c < columns; ++c) {
            m_tableHead += "<table:table-column table:style-name=\"Column" + QByteArray::number(c + 1) +
                           "\" table:default-cell-style-name=\"Cell\"/>";
        }
        m_tableHead += "<table:table-header-rows><table:table-row>";
        for (const QString &heading : headings) {
            m_tableHead += "<table:table-cell office:value-type=\"string\">"
                           "<text:p text:style-name=\"Header_20_row\">";
            appendOdfText(m_tableHead, validText(heading.toUtf8(), m_valid, true));
            m_tableHead += "</text:p></table:table-cell>";
        }
        m_tableHead += "</table:table-row></table:table-header-rows>";
        startTable();
    }

    // Up to length bytes of the file; 0 at its end.
    qsizetype read(char *data, qsizetype length)
    {
        if (m_read > 0 && m_read == m_xml.size()) {
            m_xml.clear();
            m_read = 0;
        }
        while (!m_ended && m_xml.size() - m_read < length)
            addRow();
        const qsizetype count = std::min(length, m_xml.size() - m_read);
        memcpy(data, m_xml.constData() + m_read, size_t(count));
        m_read += count;
        return count;
    }

  private:
    void startTable()
    {
        ++m_tables;
        m_xml += "<table:table table:name=\"Table" + QByteArray::number(m_tables) +
                 "\" table:style-name=\"Table\">";
        m_xml += m_tableHead;
        m_tableRows = 1;
    }

    void addRow()
    {
        if (m_read > 0) {
            m_xml.remove(0, m_read);
            m_read = 0;
        }
        if (!m_next(m_row)) {
            m_xml += "</table:table></office:text></office:body></office:document-content>\n";
            m_ended = true;
            return;
        }
        if (m_tableRows == kOdfTableRows) {
            m_xml += "</table:table>";
            startTable();
        }
        ++m_tableRows;
        m_xml += "<table:table-row>";
        for (const Value &value : m_row) {
            if (value.date.isValid()) {
                m_xml += "<table:table-cell office:value-type=\"date\" office:date-value=\"" +
                         value.date.toString(Qt::ISODate).toLatin1() + "\"><text:p>";
                appendOdfText(m_xml, shortDate(m_locale, value.date));
                m_xml += "</text:p></table:table-cell>";
            } else if (value.text.isEmpty()) {
                m_xml += "<table:table-cell/>";
            } else {
                m_xml += "<table:table-cell office:value-type=\"string\"><text:p>";
                appendOdfText(m_xml, validText(value.text, m_valid, true));
                m_xml += "</text:p></table:table-cell>";
            }
        }
        m_xml += "</table:table-row>";
    }

    const NextRow &m_next;
    Row m_row;
    const QLocale m_locale = QLocale::system();
    QByteArray m_valid;
    QByteArray m_tableHead; // the columns and the heading row, at the top of each table
    int m_tables = 0;
    int m_tableRows = 0; // in the table being written, its heading row included
    QByteArray m_xml;
    qsizetype m_read = 0;
    bool m_ended = false;
};

// A zip entry read from an OdfContent. A failure of the row source stops the
// archive and is kept to be thrown again once the archive is given up.
struct ContentEntry
{
    OdfContent content;
    std::exception_ptr failure;
    zip_error_t error{};

    static zip_int64_t callback(void *self, void *data, zip_uint64_t length, zip_source_cmd_t command)
    {
        auto &entry = *static_cast<ContentEntry *>(self);
        switch (command) {
        case ZIP_SOURCE_OPEN:
        case ZIP_SOURCE_CLOSE:
        case ZIP_SOURCE_FREE:
            return 0;
        case ZIP_SOURCE_READ:
            try {
                return entry.content.read(static_cast<char *>(data),
                                          qsizetype(std::min<zip_uint64_t>(length, kChunk)));
            } catch (...) {
                entry.failure = std::current_exception();
                zip_error_set(&entry.error, ZIP_ER_READ, 0);
                return -1;
            }
        case ZIP_SOURCE_STAT: {
            auto *stat = static_cast<zip_stat_t *>(data);
            zip_stat_init(stat);
            stat->mtime = std::time(nullptr);
            stat->valid |= ZIP_STAT_MTIME;
            return sizeof(zip_stat_t);
        }
        case ZIP_SOURCE_ERROR:
            return zip_error_to_data(&entry.error, data, length);
        case ZIP_SOURCE_SUPPORTS:
            return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE,
                                                  ZIP_SOURCE_STAT, ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
        default:
            zip_error_set(&entry.error, ZIP_ER_OPNOTSUPP, 0);
            return -1;
        }
    }
};

bool addBuffer(zip_t *zip, const char *name, const char *data, size_t size, zip_int32_t method)
{
    zip_source_t *source = zip_source_buffer(zip, data, size, 0);
    if (!source)
        return false;
    const zip_int64_t index = zip_file_add(zip, name, source, ZIP_FL_ENC_UTF_8);
    if (index < 0) {
        zip_source_free(source);
        return false;
    }
    return zip_set_file_compression(zip, zip_uint64_t(index), method, 0) == 0;
}

} // namespace

bool writeWordProcessor(const QString &path, const QStringList &headings, const NextRow &next,
                        int *systemError)
{
    if (systemError)
        *systemError = 0;
    int error = 0;
    zip_t *zip = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!zip) {
        if (systemError)
            *systemError = errno; // of the file's opening, as the library leaves it
        return false;
    }
    ContentEntry entry{OdfContent(headings, next), nullptr, {}};
    zip_error_init(&entry.error);
    // The type comes first and uncompressed, so a reader knows the file by its first bytes.
    bool ok =
        addBuffer(zip, "mimetype", kOdfMimeType, sizeof kOdfMimeType - 1, ZIP_CM_STORE) &&
        addBuffer(zip, "META-INF/manifest.xml", kOdfManifest, sizeof kOdfManifest - 1, ZIP_CM_DEFLATE) &&
        addBuffer(zip, "styles.xml", kOdfStyles.constData(), size_t(kOdfStyles.size()), ZIP_CM_DEFLATE);
    if (ok) {
        zip_source_t *source = zip_source_function(zip, &ContentEntry::callback, &entry);
        const zip_int64_t index = source ? zip_file_add(zip, "content.xml", source, ZIP_FL_ENC_UTF_8) : -1;
        if (source && index < 0)
            zip_source_free(source);
        // The fastest deflate: a long list is large, and its text packs well all the same.
        ok = index >= 0 && zip_set_file_compression(zip, zip_uint64_t(index), ZIP_CM_DEFLATE, 1) == 0;
    }
    ok = ok && zip_close(zip) == 0;
    if (!ok) {
        zip_error_t *why = zip_get_error(zip);
        if (systemError && zip_error_system_type(why) == ZIP_ET_SYS)
            *systemError = zip_error_code_system(why);
        zip_discard(zip);
    }
    zip_error_fini(&entry.error);
    if (entry.failure)
        std::rethrow_exception(entry.failure);
    return ok;
}

} // namespace ReportExport
