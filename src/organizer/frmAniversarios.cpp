#include "organizer/frmAniversarios.h"

#include "contacts/BirthdayText.h"
#include "contacts/ContactPhoto.h"
#include "contacts/MainPainel.h"
#include "data/Collation.h"
#include "data/DE.h"
#include "organizer/MainOwned.h"
#include "platform/Clock.h"
#include "shell/FormServices.h"
#include "shell/Main.h"
#include "shell/Program.h"
#include "shell/core/SharedState.h"
#include "shell/core/Texts.h"
#include "ui/Forms.h"
#include "ui/BlankIcon.h"
#include "ui/StoredText.h"
#include "ui/TextBounds.h"
#include "ui/Twips.h"

#include <QAbstractTableModel>
#include <QEvent>
#include <QHeaderView>
#include <QPointer>
#include <QStyle>

#include <algorithm>
#include <array>
#include <vector>

namespace {

QPointer<frmAniversarios> g_window;

// The photo area of the window, in twips.
constexpr PhotoLoader::Box kPhotoBox{5250, 360, 360};

// The window's design geometry, in twips.
struct Place
{
    int left, top, width, height;
};
constexpr Place kLabel1{120, 120, 4995, 225};
constexpr Place kList{120, 360, 4995, 2325};
constexpr Place kCmdFechar{6465, 2820, 1200, 375};
constexpr int kWidth = 7785;
constexpr int kHeight = 3315;
constexpr int kColumnNome = 3340;
constexpr int kColumnData = 1420;

QRect rectOf(const Place &p)
{
    return Twips::rect(p.left, p.top, p.width, p.height);
}

// The birthday in one year: 29 February is kept on 28 February in years
// without one; any other day the month lacks gives no date.
QDate birthdayIn(int year, int month, int day)
{
    if (month == 2 && day == 29 && !QDate::isLeapYear(year))
        return QDate(year, 2, 28);
    return QDate(year, month, day);
}

} // namespace

// The entries of the list as plain rows, in the order shown; the view's texts
// are made as it asks for them. A row holds the bounded start of the name it
// draws; a copy reads the stored name from the book by the contact's ID.
class BirthdayModel : public QAbstractTableModel
{
  public:
    struct Row
    {
        QString nome; // bounded start of the stored name
        QString dia;  // the day as stored; null when it is the plain number 'day'
        qint64 id;
        int day;
        int month; // 1 to 12 when the month's name shows ("1" to "12" stored); 0 otherwise
        bool nomeNull;
        bool today;
    };

    BirthdayModel(const QIcon &todayIcon, const QSize &iconSize, QObject *parent)
        : QAbstractTableModel(parent), m_today(todayIcon), m_notToday(blankIcon(iconSize))
    {
    }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : int(m_rows.size());
    }

    int columnCount(const QModelIndex &parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : 3;
    }

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid() || index.row() >= rowCount())
            return QVariant();
        const Row &row = m_rows[std::size_t(index.row())];
        switch (role) {
        case Qt::DisplayRole:
            if (index.column() == 0)
                return row.nome;
            if (index.column() == 1)
                return (row.dia.isNull() ? QString::number(row.day) : row.dia) + m_de + m_nomesMes[row.month];
            return QString::number(row.id);
        case Qt::DecorationRole:
            if (index.column() == 0)
                return row.today ? m_today : m_notToday;
            return QVariant();
        case StoredTextRole:
            return index.column() == 0 ? storedName(row.id) : QVariant();
        default:
            return QVariant();
        }
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < 3)
            return m_headers[section];
        return QAbstractTableModel::headerData(section, orientation, role);
    }

    // The column titles, the word between day and month and the months' names.
    void setTexts(const QStringList &headers, const QString &de, const QString (&nomesMes)[13])
    {
        m_headers = headers;
        m_de = de;
        std::copy(std::begin(nomesMes), std::end(nomesMes), std::begin(m_nomesMes));
        m_nomesMes[0].clear();
        emit headerDataChanged(Qt::Horizontal, 0, 2);
    }

    void replace(std::vector<Row> rows)
    {
        beginResetModel();
        m_rows = std::move(rows);
        endResetModel();
    }

  private:
    static QVariant storedName(qint64 id)
    {
        try {
            const Recordset contact = DE::instance().run("cmdEditarNome", {QString::number(id)});
            if (!contact.eof())
                return contact.textOrEmpty(QStringLiteral("Nome"));
        } catch (const std::exception &) {
            // Copied as drawn.
        }
        return QVariant();
    }

    std::vector<Row> m_rows;
    QStringList m_headers{QStringLiteral("Nome"), QStringLiteral("Data"), QStringLiteral("ID")};
    QString m_de;
    QString m_nomesMes[13];
    QIcon m_today, m_notToday;
};

frmAniversarios &frmAniversarios::instance()
{
    if (!g_window) {
        g_window = new frmAniversarios;
        ownedByMainWindow(g_window);
    }
    return *g_window;
}

frmAniversarios *frmAniversarios::existing()
{
    return g_window;
}

frmAniversarios::frmAniversarios(QWidget *parent) : FormBase<QDialog>(parent)
{
    setObjectName(QStringLiteral("frmAniversarios"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setAttribute(Qt::WA_DeleteOnClose);
    Twips::useDesignFont(this);
    Program::loadResources();

    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    ListViewAniversarios = new QTreeView(this);
    ListViewAniversarios->setObjectName(QStringLiteral("ListViewAniversarios"));
    Thumb = new QLabel(this);
    Thumb->setObjectName(QStringLiteral("Thumb"));
    Thumb->setScaledContents(true);
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->hide();
    cmdFechar = new QPushButton(this);
    cmdFechar->setObjectName(QStringLiteral("cmdFechar"));
    ImageList1 = QIcon(QStringLiteral(":/icons/panel_aniversario.svg"));

    ListViewAniversarios->setIconSize(QSize(16, 16));
    m_model = new BirthdayModel(ImageList1, ListViewAniversarios->iconSize(), this);
    ListViewAniversarios->setModel(m_model);
    ListViewAniversarios->setRootIsDecorated(false);
    ListViewAniversarios->setUniformRowHeights(true);
    ListViewAniversarios->setSelectionMode(QAbstractItemView::SingleSelection);
    ListViewAniversarios->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListViewAniversarios->header()->setStretchLastSection(false);
    ListViewAniversarios->setColumnWidth(0, Twips::toPixels(kColumnNome));
    ListViewAniversarios->setColumnWidth(1, Twips::toPixels(kColumnData));
    ListViewAniversarios->setColumnHidden(2, true); // the contact's ID
    ListViewAniversarios->installEventFilter(this);
    copyStoredText(ListViewAniversarios);

    Label1->setGeometry(rectOf(kLabel1));
    ListViewAniversarios->setGeometry(rectOf(kList));
    Thumb->setGeometry(
        Twips::rect(kPhotoBox.left, kPhotoBox.top, ContactPhoto::BoxWidth, ContactPhoto::BoxHeight));
    cmdFechar->setGeometry(rectOf(kCmdFechar));
    setFixedSize(Twips::size(kWidth, kHeight));
    setTabOrder(ListViewAniversarios, cmdFechar);

    connect(cmdFechar, &QPushButton::clicked, this, &frmAniversarios::cmdFechar_Click);
    connect(ListViewAniversarios, &QTreeView::clicked, this, [this] { Mostrar_Foto(); });
}

void frmAniversarios::Form_Load()
{
    cmdFechar->setText(textOrEmpty(135));
    setWindowTitle(textOrEmpty(175));
    Label1->setText(textOrEmpty(175));
}

void frmAniversarios::Form_Unload(bool &cancel)
{
    Q_UNUSED(cancel);
    // Closed windows delete themselves; the next use makes a new one.
    if (g_window == this)
        g_window = nullptr;
    if (m_pausedTimers) {
        m_pausedTimers = false;
        Temporizadores(QStringLiteral("start"));
    }
    if (Main *main = Main::instance())
        main->setEnabled(true);
}

void frmAniversarios::cmdFechar_Click()
{
    close();
}

bool frmAniversarios::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ListViewAniversarios && event->type() == QEvent::FocusIn)
        Mostrar_Foto();
    return FormBase<QDialog>::eventFilter(watched, event);
}

std::optional<int> frmAniversarios::diasAteAniversario(int dia, int mes, const QDate &today)
{
    // This year's birthday when it is still to come, else next year's.
    for (const int year : {today.year(), today.year() + 1}) {
        const QDate birthday = birthdayIn(year, mes, dia);
        if (birthday.isValid() && birthday >= today)
            return int(today.daysTo(birthday));
    }
    return std::nullopt;
}

namespace {

// The days to every day of the year's birthdays, worked out once a fill, so
// that each of the book's rows costs a look-up.
class DaysAway
{
  public:
    explicit DaysAway(const QDate &today)
    {
        for (int month = 1; month <= 12; ++month) {
            for (int day = 1; day <= 31; ++day)
                m_days[month][day] = frmAniversarios::diasAteAniversario(day, month, today).value_or(-1);
        }
    }

    // -1 when day and month form no date.
    int operator()(int day, int month) const
    {
        return month >= 1 && month <= 12 && day >= 1 && day <= 31 ? m_days[month][day] : -1;
    }

  private:
    int m_days[13][32] = {};
};

// The ranges of month * 100 + day, as SQLite reads the stored text, that hold
// every contact the list can take, for cmdListarAniversarios. A day and month
// that the list reads as numbers SQLite reads alike, unless the text begins
// with a blank outside ASCII: then SQLite reads 0. So the ranges hold the keys
// of the days listed, day 0 of their months and all of month 0. Keys that are
// no date may join two ranges; the days listed follow one another, so three
// ranges always do (month 0, day 0 of the first month, the days; or across the
// new year the days to 31 December and month 0 with the days from 1 January).
std::array<std::pair<int, int>, 3> birthdayKeyRanges(const DaysAway &daysAway, int dias)
{
    auto listed = [&](int month, int day) {
        const int days = daysAway(day, month);
        return days >= 0 && days < dias;
    };
    bool monthListed[13] = {};
    for (int month = 1; month <= 12; ++month) {
        for (int day = 1; day <= 31; ++day)
            monthListed[month] = monthListed[month] || listed(month, day);
    }
    std::vector<std::pair<int, int>> ranges;
    bool open = false;
    for (int key = 0; key < 1300; ++key) {
        const int month = key / 100, day = key % 100;
        const bool needed = month == 0 || (day == 0 ? monthListed[month] : listed(month, day));
        const bool aDate = month >= 1 && day >= 1 && daysAway(day, month) >= 0;
        if (needed) {
            if (open)
                ranges.back().second = key;
            else
                ranges.push_back({key, key});
            open = true;
        } else if (aDate) {
            open = false; // a day not listed: a key that contacts hold
        }
    }
    while (ranges.size() > 3) { // never, by the above; a wider range still holds them all
        ranges[ranges.size() - 2].second = ranges.back().second;
        ranges.pop_back();
    }
    std::array<std::pair<int, int>, 3> result;
    result.fill({1, 0}); // empty
    std::copy(ranges.begin(), ranges.end(), result.begin());
    return result;
}

// "1" to "12": the stored months that name their month.
bool namesItsMonth(QByteArrayView mes, int month)
{
    static const char *const kMonths[] = {"", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12"};
    return month >= 1 && month <= 12 && mes == QByteArrayView(kMonths[month]);
}

// The day as a row keeps it: null when the stored text is the plain number.
QString storedDay(QByteArrayView dia, int day)
{
    const bool plain = day >= 1 && day <= 9
                           ? dia.size() == 1 && dia[0] == char('0' + day)
                           : day >= 10 && day <= 99 && dia.size() == 2 && dia[0] == char('0' + day / 10) &&
                                 dia[1] == char('0' + day % 10);
    return plain ? QString() : QString::fromUtf8(dia);
}

} // namespace

int frmAniversarios::Listar_Aniversarios()
{
    const DaysAway daysAway(Clock::today());
    const int dias = state().DiasAvisoAniversario;
    const QString de = QLatin1Char(' ') + textOrEmpty(176) + QLatin1Char(' ');
    int columnId = -1, columnNome = -1, columnDia = -1, columnMes = -1;
    bool anyRow = false;
    std::vector<BirthdayModel::Row> listed;

    // The candidates come from the birthday index, in no order: only the rows listed become text.
    QStringList params{state().IDUtilizador};
    for (const auto &[low, high] : birthdayKeyRanges(daysAway, dias))
        params << QString::number(low) << QString::number(high);
    DE::instance().forEachRow("cmdListarAniversarios", params, [&](const RowReader &row) {
        if (!anyRow) {
            anyRow = true;
            columnId = row.column("ID");
            columnNome = row.column("Nome");
            columnDia = row.column("Dia");
            columnMes = row.column("Mes");
        }
        const QByteArrayView dia = row.utf8(columnDia);
        const QByteArrayView mes = row.utf8(columnMes);
        if (dia.isEmpty() || mes.isEmpty())
            return;
        const std::optional<int> day = BirthdayText::number(dia);
        const std::optional<int> month = BirthdayText::number(mes);
        if (!day || !month)
            return;
        const int days = daysAway(*day, *month);
        if (days < 0 || days >= dias)
            return;
        // The list draws and orders a bounded start of a name of any length
        // (a copy reads the name whole: BirthdayModel). Only "1" to "12" name
        // a month: "05" is listed without a name.
        listed.push_back({boundedLine(row.utf8(columnNome)), storedDay(dia, *day), row.integer(columnId), *day,
                          namesItsMonth(mes, *month) ? *month : 0, row.isNull(columnNome), days == 0});
    });
    if (!anyRow && DE::instance().run("cmdExistemContactos", {state().IDUtilizador}).text("Existe") ==
                       QLatin1String("0"))
        return 0;

    frmAniversarios &w = instance();
    w.Load();
    QString nomesMes[13];
    for (int month = 1; month <= 12; ++month)
        nomesMes[month] = textOrEmpty(13 + month);
    w.m_model->setTexts({textOrEmpty(27), textOrEmpty(177), QStringLiteral("ID")}, de, nomesMes);
    w.fitDateColumn(de, nomesMes);
    // In name order: sorting only the entries costs far less than sorting every candidate in SQL.
    std::vector<NamedRow> names;
    names.reserve(listed.size());
    for (const BirthdayModel::Row &e : listed)
        names.push_back({e.nome, e.nomeNull, e.id});
    std::vector<BirthdayModel::Row> entries;
    entries.reserve(listed.size());
    for (const std::size_t position : nameOrder(names))
        entries.push_back(std::move(listed[position]));
    const int count = int(entries.size());
    w.m_model->replace(std::move(entries)); // no entry current or selected after
    return count;
}

void frmAniversarios::fitDateColumn(const QString &de, const QString (&nomesMes)[13])
{
    // Every date whole, however long the language's month names; the names
    // take the rest of the list's width, cut with an ellipsis where they must.
    QTreeView *list = ListViewAniversarios;
    const QFontMetrics metrics = list->fontMetrics();
    int widest = metrics.horizontalAdvance(m_model->headerData(1, Qt::Horizontal, Qt::DisplayRole).toString());
    for (int month = 1; month <= 12; ++month)
        widest = qMax(widest, metrics.horizontalAdvance(QStringLiteral("28") + de + nomesMes[month]));
    constexpr int kCellMargins = 12;
    const int room =
        list->width() - 2 * list->frameWidth() - list->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    const int dateWidth = qMax(widest + kCellMargins, Twips::toPixels(kColumnData));
    list->setColumnWidth(1, dateWidth);
    list->setColumnWidth(0, room - dateWidth);
}

void frmAniversarios::Mostrar_Foto()
{
    QModelIndex entry = ListViewAniversarios->currentIndex();
    if (!entry.isValid() || !ListViewAniversarios->selectionModel()->isSelected(entry)) {
        if (m_model->rowCount() == 0)
            return;
        entry = m_model->index(0, 0);
        ListViewAniversarios->setCurrentIndex(entry);
    }
    Main *main = Main::instance();
    if (!main)
        return;
    QString fotografia;
    try {
        const Recordset contact = DE::instance().run("cmdEditarNome", {entry.siblingAtColumn(2).data().toString()});
        if (!contact.eof())
            fotografia = contact.textOrEmpty(QStringLiteral("Fotografia"));
    } catch (const std::exception &) {
        // Read as no photo.
    }
    const PhotoLoader::Placed placed = main->m_painel->photos.place(fotografia, state().AppPath, kPhotoBox);
    Thumb->setGeometry(placed.pixels());
    Thumb->setPixmap(placed.pixmap);
    Image1->resize(Twips::size(placed.naturalTwips.width(), placed.naturalTwips.height()));
}

void frmAniversarios::mostrar(bool modal)
{
    if (!modal) {
        Forms::showModeless(this);
        raise();
        activateWindow();
        return;
    }
    Load();
    if (m_model->rowCount() > 0)
        ListViewAniversarios->setCurrentIndex(m_model->index(0, 0));
    // Only a modal list holds the reminders and the mail check back: a
    // modeless one may stay open all night.
    if (!m_pausedTimers) {
        m_pausedTimers = true;
        Temporizadores(QStringLiteral("stop"));
    }
    Forms::showModal(this);
}

void timerAniversarios_Timer()
{
    SharedState &s = state();
    bool isNumber = false;
    const int aviso = s.AvisoAniversario.trimmed().toInt(&isNumber);
    const QTime now = Clock::now().time();
    if (!isNumber || aviso != 0 || now.hour() != 0 || now.minute() != 0)
        return;
    try {
        if (frmAniversarios::Listar_Aniversarios() > 0)
            frmAniversarios::instance().mostrar(false);
    } catch (const std::exception &) {
        // The next tick tries again.
    }
}
