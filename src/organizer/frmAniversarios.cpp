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
    ListViewAniversarios = new QTreeWidget(this);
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

    ListViewAniversarios->setColumnCount(3);
    ListViewAniversarios->setHeaderLabels(
        {QStringLiteral("Nome"), QStringLiteral("Data"), QStringLiteral("ID")});
    ListViewAniversarios->setRootIsDecorated(false);
    ListViewAniversarios->setUniformRowHeights(true);
    ListViewAniversarios->setSelectionMode(QAbstractItemView::SingleSelection);
    ListViewAniversarios->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListViewAniversarios->setIconSize(QSize(16, 16));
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
    connect(ListViewAniversarios, &QTreeWidget::itemClicked, this, [this] { Mostrar_Foto(); });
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

struct Entry
{
    QString nome;
    bool nomeNull;
    QString data;
    qint64 id;
    bool today;
};

// A row of the list: name, date and the contact's ID. It holds the bounded
// start of the name it draws; a copy reads the stored name from the book.
class BirthdayRow : public QTreeWidgetItem
{
  public:
    using QTreeWidgetItem::QTreeWidgetItem;

    QVariant data(int column, int role) const override
    {
        if (column != 0 || role != StoredTextRole)
            return QTreeWidgetItem::data(column, role);
        try {
            const Recordset contact = DE::instance().run("cmdEditarNome", {text(2)});
            if (!contact.eof())
                return contact.textOrEmpty(QStringLiteral("Nome"));
        } catch (const std::exception &) {
            // Copied as drawn.
        }
        return QVariant();
    }
};

} // namespace

int frmAniversarios::Listar_Aniversarios()
{
    const DaysAway daysAway(Clock::today());
    const int dias = state().DiasAvisoAniversario;
    const QString de = QLatin1Char(' ') + textOrEmpty(176) + QLatin1Char(' ');
    QString nomesMes[13]; // read once a fill, when first needed
    int columnId = -1, columnNome = -1, columnDia = -1, columnMes = -1;
    bool anyRow = false;
    std::vector<Entry> listed;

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
        // Only "1" to "12" name a month: "05" is listed without a name.
        QString nomeMes;
        if (*month <= 12 && mes == QByteArray::number(*month)) {
            if (nomesMes[*month].isNull())
                nomesMes[*month] = textOrEmpty(13 + *month);
            nomeMes = nomesMes[*month];
        }
        // The list draws and orders a bounded start of a name of any length
        // (a copy reads the name whole: BirthdayRow).
        listed.push_back({boundedLine(row.utf8(columnNome)), row.isNull(columnNome),
                          QString::fromUtf8(dia) + de + nomeMes, row.integer(columnId), days == 0});
    });
    if (!anyRow && DE::instance().run("cmdExistemContactos", {state().IDUtilizador}).text("Existe") ==
                       QLatin1String("0"))
        return 0;

    frmAniversarios &w = instance();
    w.Load();
    QTreeWidget *list = w.ListViewAniversarios;
    list->clear();
    list->setHeaderLabels({textOrEmpty(27), textOrEmpty(177), QStringLiteral("ID")});
    w.fitDateColumn(de, nomesMes);
    // In name order: sorting only the entries costs far less than sorting every candidate in SQL.
    std::vector<NamedRow> names;
    names.reserve(listed.size());
    for (const Entry &e : listed)
        names.push_back({e.nome, e.nomeNull, e.id});
    QList<QTreeWidgetItem *> entries;
    entries.reserve(qsizetype(listed.size()));
    const QIcon notToday = blankIcon(list->iconSize());
    for (const std::size_t position : nameOrder(names)) {
        const Entry &e = listed[position];
        auto *entry = new BirthdayRow(QStringList{e.nome, e.data, QString::number(e.id)});
        entry->setIcon(0, e.today ? w.ImageList1 : notToday);
        entries << entry;
    }
    list->addTopLevelItems(entries);
    list->setCurrentItem(nullptr);
    list->clearSelection();
    return int(entries.size());
}

void frmAniversarios::fitDateColumn(const QString &de, QString (&nomesMes)[13])
{
    // Every date whole, however long the language's month names; the names
    // take the rest of the list's width, cut with an ellipsis where they must.
    QTreeWidget *list = ListViewAniversarios;
    const QFontMetrics metrics = list->fontMetrics();
    int widest = metrics.horizontalAdvance(list->headerItem()->text(1));
    for (int month = 1; month <= 12; ++month) {
        if (nomesMes[month].isNull())
            nomesMes[month] = textOrEmpty(13 + month);
        widest = qMax(widest, metrics.horizontalAdvance(QStringLiteral("28") + de + nomesMes[month]));
    }
    constexpr int kCellMargins = 12;
    const int room =
        list->width() - 2 * list->frameWidth() - list->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    const int dateWidth = qMax(widest + kCellMargins, Twips::toPixels(kColumnData));
    list->setColumnWidth(1, dateWidth);
    list->setColumnWidth(0, room - dateWidth);
}

void frmAniversarios::Mostrar_Foto()
{
    QTreeWidgetItem *entry = ListViewAniversarios->currentItem();
    if (!entry || !entry->isSelected()) {
        if (ListViewAniversarios->topLevelItemCount() == 0)
            return;
        entry = ListViewAniversarios->topLevelItem(0);
        ListViewAniversarios->setCurrentItem(entry);
    }
    Main *main = Main::instance();
    if (!main)
        return;
    QString fotografia;
    try {
        const Recordset contact = DE::instance().run("cmdEditarNome", {entry->text(2)});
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
    if (ListViewAniversarios->topLevelItemCount() > 0)
        ListViewAniversarios->setCurrentItem(ListViewAniversarios->topLevelItem(0));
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
