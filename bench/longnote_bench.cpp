// Showing a contact whose note is one line of 10 MB, up to the painted frame,
// next to the limit of the same work in the same run: a bare program reading
// the contact's shown fields and showing the note's first 65,536 characters in
// lines of 4,096 in a bare text box, painted. Two long notes: words with
// spaces, and one unbroken word.

#include "data/DE.h"
#include "shell/Main.h"
#include "support/BookWindow.h"
#include "support/Limits.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QRandomGenerator>

#include <benchmark/benchmark.h>

#include <sqlite3.h>

#include <algorithm>

namespace {

constexpr int kBook = 1000;
constexpr int kNoteBytes = 10 * 1024 * 1024;
constexpr unsigned kSeed = 42;

enum NoteKind { ShortNote, LongWords, LongUnbroken };

QByteArray note(NoteKind kind)
{
    if (kind == ShortNote)
        return QByteArray(200, 'a');
    QByteArray text;
    text.reserve(kNoteBytes);
    QRandomGenerator random(kSeed);
    while (text.size() < kNoteBytes) {
        const int length = kind == LongWords ? random.bounded(2, 12) : 1000;
        for (int i = 0; i < length; ++i)
            text.append(char('a' + random.bounded(26)));
        if (kind == LongWords)
            text.append(' ');
    }
    text.truncate(kNoteBytes);
    return text;
}

// The contacts in the middle of the list, one per kind of note.
qint64 noteContact(NoteKind kind)
{
    static qint64 made[3] = {0, 0, 0};
    if (made[kind])
        return made[kind];
    Main &window = bookWindow(kBook);
    made[kind] = window.ListaNomes->ItemData(window.ListaNomes->ListCount() / 2 + kind);
    Statement &update = DE::instance().cn.statement("UPDATE TblLista SET Obs = ? WHERE ID = ?");
    update.bindText(1, QString::fromLatin1(note(kind)));
    update.bindInt(2, made[kind]);
    update.execute();
    return made[kind];
}

// Selecting the row shows the contact once, as a click on it does.
void showPainted(Main &window, qint64 contact)
{
    window.selectContactById(contact);
    window.repaint();
    QCoreApplication::processEvents();
}

// Showing the contact with the long note, after another contact was shown.
void BM_ShowLongNote(benchmark::State &bench)
{
    const auto kind = NoteKind(bench.range(0));
    const qint64 contact = noteContact(kind);
    const qint64 other = noteContact(ShortNote);
    Main &window = bookWindow(kBook);
    showPainted(window, contact); // once before the measured loop, as the limit does
    for (auto _ : bench) {
        bench.PauseTiming();
        showPainted(window, other);
        bench.ResumeTiming();
        showPainted(window, contact);
    }
}

// The limit: a bare program reads the contact's fields the panel shows on a
// connection of its own and shows the note's first 65,536 characters, in
// lines of 4,096 (a longer line would be laid out whole before any of it
// shows), in a bare read-only text box of the panel box's size, painted; the box held a short note before, as
// the panel did.
void BM_ShowLongNote_limit(benchmark::State &bench)
{
    const auto kind = NoteKind(bench.range(0));
    const qint64 contact = noteContact(kind);
    Main &window = bookWindow(kBook);
    showPainted(window, contact);
    QPlainTextEdit box;
    box.setReadOnly(true);
    box.resize(window.txtObs->size());
    box.show();
    const QString shortNote = QString::fromLatin1(note(ShortNote));
    sqlite3 *db = openBare(bookDatabase(kBook));
    sqlite3_stmt *read = nullptr;
    // The note first: reading it walks its overflow pages once, and the
    // columns stored after it are then found without another walk.
    sqlite3_prepare_v2(
        db,
        "SELECT Obs, Telefone1, Telefone2, Fax, Telemovel1, Telemovel2, Telemovel3, Dia, Mes, Ano, "
        "Email1, Email2, Website, Morada, Fotografia, MSNMessenger, "
        "(SELECT NomeGrupo FROM TblGrupos WHERE TblGrupos.ID = TblLista.Grupo) "
        "FROM TblLista WHERE ID = ?",
        -1, &read, nullptr);
    const auto showNote = [&] {
        sqlite3_bind_int64(read, 1, contact);
        sqlite3_step(read);
        QStringList fields;
        for (int column = 0; column < sqlite3_column_count(read); ++column)
            fields.append(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(read, column)),
                                            sqlite3_column_bytes(read, column)));
        sqlite3_reset(read);
        const QString &text = fields.first();
        // The same layout work as the panel's: lines of at most 4,096 characters.
        QString shown;
        shown.reserve(65536 + 16);
        for (qsizetype at = 0; at < 65536 && at < text.size(); at += 4096) {
            if (at)
                shown += u'\n';
            shown += QStringView(text).sliced(at, std::min<qsizetype>(4096, text.size() - at));
        }
        box.setPlainText(shown);
        box.repaint();
        QCoreApplication::processEvents();
    };
    const auto showShortNote = [&] {
        box.setPlainText(shortNote);
        box.repaint();
        QCoreApplication::processEvents();
    };
    // Once before the measured loop, as the program's window has shown it.
    showShortNote();
    showNote();
    for (auto _ : bench) {
        bench.PauseTiming();
        showShortNote();
        bench.ResumeTiming();
        showNote();
    }
    sqlite3_finalize(read);
    closeBare(db);
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    for (const NoteKind kind : {LongWords, LongUnbroken}) {
        benchmark::RegisterBenchmark("ShowLongNote", BM_ShowLongNote)
            ->Arg(kind)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("ShowLongNote_limit", BM_ShowLongNote_limit)
            ->Arg(kind)
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::Initialize(&argc, argv);
    // The book and its notes exist before any case runs, in whatever order
    // the cases run.
    for (const NoteKind kind : {ShortNote, LongWords, LongUnbroken})
        noteContact(kind);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    closeBookWindow();
    return 0;
}
