#include "contacts/frmAddEdit.h"

#include "contacts/ContactPhoto.h"
#include "contacts/PicturePreview.h"
#include "data/DE.h"
#include "data/DbError.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "shell/FormServices.h"
#include "shell/Main.h"
#include "shell/Neighbours.h"
#include "shell/core/BirthDate.h"
#include "shell/core/FailureText.h"
#include "shell/core/Settings.h"
#include "shell/core/SharedState.h"
#include "shell/core/Texts.h"
#include "ui/CommonDialog.h"
#include "ui/Controls.h"
#include "ui/FocusColours.h"
#include "ui/MsgBox.h"
#include "ui/Twips.h"

#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QIcon>

#include <cmath>
#include <utility>

namespace {

// The number at the start of a box's text, as the calendar reads it: leading
// blanks skipped, digits with an optional decimal part; 0 when there is none.
// Rounded to the nearest whole number, halves to the even one.
long leadingNumber(const QString &text)
{
    QString number;
    int i = 0;
    while (i < text.size() && text[i].isSpace())
        ++i;
    bool point = false;
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c >= u'0' && c <= u'9')
            number += c;
        else if (c == u'.' && !point) {
            point = true;
            number += c;
        } else
            break;
    }
    if (number.isEmpty() || number == QLatin1String("."))
        return 0;
    return std::lround(std::nearbyint(number.toDouble()));
}

// The columns the editor writes, in the order of values() and the commands.
const QStringList kColumns = {
    QStringLiteral("Nome"),       QStringLiteral("Telefone1"),  QStringLiteral("Telefone2"),
    QStringLiteral("Fax"),        QStringLiteral("Telemovel1"), QStringLiteral("Telemovel2"),
    QStringLiteral("Telemovel3"), QStringLiteral("Dia"),        QStringLiteral("Mes"),
    QStringLiteral("Ano"),        QStringLiteral("Email1"),     QStringLiteral("Email2"),
    QStringLiteral("Website"),    QStringLiteral("Morada"),     QStringLiteral("Obs"),
    QStringLiteral("Fotografia"), QStringLiteral("Grupo")};

} // namespace

frmAddEdit::frmAddEdit(QWidget *parent) : FormBase<QDialog>(parent)
{
    setObjectName(QStringLiteral("frmAddEdit"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    Twips::useDesignFont(this);
    createControls();
    placeControls();

    connect(cmdOk, &QPushButton::clicked, this, &frmAddEdit::cmdOk_Click);
    connect(cmdCancelar, &QPushButton::clicked, this, &frmAddEdit::cmdCancelar_Click);
    connect(cmd_foto, &QPushButton::clicked, this, &frmAddEdit::cmd_foto_Click);
    connect(ComboGrupos, &ComboBox::Click, this, &frmAddEdit::ComboGrupos_Click);
    connect(Calendario, &QCalendarWidget::clicked, this, &frmAddEdit::Calendario_DateClick);
}

void frmAddEdit::createControls()
{
    auto label = [this](const char *name, const char *caption) {
        auto *l = new QLabel(QString::fromUtf8(caption), this);
        l->setObjectName(QLatin1String(name));
        return l;
    };
    auto line = [this](const char *name, int maxLength) {
        auto *box = new BoundedLineEdit(this);
        box->setObjectName(QLatin1String(name));
        if (maxLength > 0)
            box->setMaxLength(maxLength);
        return box;
    };
    auto multiLine = [this](const char *name) {
        // Shows notes of any length and shape at once, long lines broken for display only.
        auto *box = new ReadingBox(this);
        box->setReadOnly(false);
        box->document()->setUndoRedoEnabled(true);
        box->setObjectName(QLatin1String(name));
        box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        box->setTabChangesFocus(true);
        return box;
    };
    auto button = [this](const char *name, const char *caption) {
        auto *b = new QPushButton(QString::fromUtf8(caption), this);
        b->setObjectName(QLatin1String(name));
        return b;
    };

    // Design captions; the load replaces most of them by the user's language.
    lblNome = label("lblNome", "Nome");
    lblTelefone1 = label("lblTelefone1", "Telefone 1");
    lblTelefone2 = label("lblTelefone2", "Telefone 2");
    lblFax = label("lblFax", "Fax");
    lblTelemovel1 = label("lblTelemovel1", "Telemóvel 1");
    lblTelemovel2 = label("lblTelemovel2", "Telemóvel 2");
    lblTelemovel3 = label("lblTelemovel3", "Telemóvel 3");
    lblFotografia = label("lblFotografia", "Fotografia");
    lblWebsite = label("lblWebsite", "Website");
    lblEmail1 = label("lblEmail1", "E-mail 1");
    lblEmail2 = label("lblEmail2", "E-mail 2");
    lblMorada = label("lblMorada", "Morada");
    lblObs = label("lblObs", "Observações");
    lblAniversario = label("lblAniversario", "Aniversário");
    lblDia = label("lblDia", "Dia:");
    lblMes = label("lblMes", "Mês:");
    lblAno = label("lblAno", "Ano:");
    lblGrupo = label("lblGrupo", "Grupo");

    // Created in tab order.
    txtNome = line("txtNome", 55);
    txtTelefone1 = line("txtTelefone1", 25);
    txtTelefone2 = line("txtTelefone2", 25);
    txtFax = line("txtFax", 25);
    txtTelemovel1 = line("txtTelemovel1", 25);
    txtTelemovel2 = line("txtTelemovel2", 25);
    txtTelemovel3 = line("txtTelemovel3", 25);
    txtFotografia = line("txtFotografia", 0);
    cmd_foto = button("cmd_foto", "&Procurar Imagem");
    txtWebsite = line("txtWebsite", 0);
    txtEmail1 = line("txtEmail1", 60);
    txtEmail2 = line("txtEmail2", 0);
    txtMorada = multiLine("txtMorada");
    txtObs = multiLine("txtObs");
    txtDia = line("txtDia", 0);
    txtMes = line("txtMes", 0);
    txtAno = line("txtAno", 0);
    for (QLineEdit *box : {txtDia, txtMes, txtAno})
        box->setAlignment(Qt::AlignCenter);
    ComboGrupos = new ComboBox(this);
    ComboGrupos->setObjectName(QStringLiteral("ComboGrupos"));
    ComboGrupos->setTypingIgnored(true);
    cmdOk = button("cmdOk", "&Ok");
    cmdCancelar = button("cmdCancelar", "&Cancelar");

    const QList<QWidget *> tabOrder = {txtNome,       txtTelefone1,  txtTelefone2,  txtFax,   txtTelemovel1,
                                       txtTelemovel2, txtTelemovel3, txtFotografia, cmd_foto, txtWebsite,
                                       txtEmail1,     txtEmail2,     txtMorada,     txtObs,   txtDia,
                                       txtMes,        txtAno,        ComboGrupos,   cmdOk,    cmdCancelar};
    for (int i = 0; i + 1 < tabOrder.size(); ++i)
        setTabOrder(tabOrder[i], tabOrder[i + 1]);

    Calendario = new QCalendarWidget(this);
    Calendario->setObjectName(QStringLiteral("Calendario"));
    Calendario->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    Calendario->setHorizontalHeaderFormat(QCalendarWidget::SingleLetterDayNames);
    Calendario->setLocale(interfaceLocale());
    Calendario->setDateRange(QDate(1753, 1, 1), QDate(9999, 12, 31));
    Calendario->setSelectedDate(Clock::today());
    Calendario->setFocusPolicy(Qt::NoFocus);
    Calendario->setAutoFillBackground(true);
    Calendario->hide();

    Thumb = new QLabel(this);
    Thumb->setObjectName(QStringLiteral("Thumb"));
    // The photo keeps its proportions: a face stretched to a square looks wrong.
    Thumb->setAlignment(Qt::AlignCenter);
    Thumb->setFrameShape(QFrame::StyledPanel);

    txtIDGrupo = new QLineEdit(this);
    txtIDGrupo->setObjectName(QStringLiteral("txtIDGrupo"));
    txtIDGrupo->hide();

    IconNovo = new QLabel(this);
    IconNovo->setObjectName(QStringLiteral("IconNovo"));
    IconNovo->setPixmap(QIcon(QStringLiteral(":/icons/tb_novo_contacto.svg")).pixmap(16, 16));
    IconNovo->hide();
    IconEditar = new QLabel(this);
    IconEditar->setObjectName(QStringLiteral("IconEditar"));
    IconEditar->setPixmap(QIcon(QStringLiteral(":/icons/tb_editar_contacto.svg")).pixmap(16, 16));
    IconEditar->hide();

    // Single-line boxes and the group box make Enter press OK; the address and
    // notes boxes take Enter as a new line.
    const QList<QWidget *> entryBoxes = {
        txtNome,       txtTelefone1,  txtTelefone2, txtFax,    txtTelemovel1, txtTelemovel2,
        txtTelemovel3, txtFotografia, txtWebsite,   txtEmail1, txtEmail2,     txtMorada,
        txtObs,        txtDia,        txtMes,       txtAno,    ComboGrupos};
    FocusColours::apply(entryBoxes);
    for (QWidget *box : entryBoxes)
        box->installEventFilter(this);
    cmdOk->setDefault(true);
}

void frmAddEdit::placeControls()
{
    struct Place
    {
        QWidget *control;
        int left, top, width, height;
    };
    const Place places[] = {
        {txtNome, 120, 360, 8655, 285},
        {txtTelefone1, 120, 960, 2175, 285},
        {txtTelefone2, 2400, 960, 2175, 285},
        {txtFax, 4680, 960, 2175, 285},
        {txtTelemovel1, 120, 1560, 2175, 285},
        {txtTelemovel2, 2400, 1560, 2175, 285},
        {txtTelemovel3, 4680, 1560, 2175, 285},
        {txtFotografia, 120, 2160, 6735, 285},
        {cmd_foto, 7020, 2640, 1815, 420},
        {txtWebsite, 120, 2760, 6735, 285},
        {txtEmail1, 120, 3360, 4335, 285},
        {txtEmail2, 4560, 3360, 4215, 285},
        {txtMorada, 120, 3960, 4335, 1215},
        {txtObs, 4560, 3960, 4215, 1215},
        // The date boxes are narrower than designed (they hold two and four
        // digits), leaving their captions room in the window's type.
        {txtDia, 810, 5520, 450, 285},
        {txtMes, 2070, 5520, 450, 285},
        {txtAno, 3390, 5520, 945, 285},
        {ComboGrupos, 4560, 5520, 1755, 315},
        {cmdOk, 6420, 5460, 1050, 375},
        {cmdCancelar, 7575, 5460, 1260, 375},
        {Calendario, 405, 3150, 2715, 2370},
        {Thumb, 7080, 960, 1680, 1680},
        {txtIDGrupo, 4260, 5520, 315, 315},
        {IconNovo, 8520, 75, 240, 240},
        {IconEditar, 8520, 80, 240, 240},
        // Labels stand 240 twips above their boxes; the date labels beside theirs.
        {lblNome, 120, 120, 8000, 240},
        {lblTelefone1, 120, 720, 2175, 240},
        {lblTelefone2, 2400, 720, 2175, 240},
        {lblFax, 4680, 720, 2175, 240},
        {lblTelemovel1, 120, 1320, 2175, 240},
        {lblTelemovel2, 2400, 1320, 2175, 240},
        {lblTelemovel3, 4680, 1320, 2175, 240},
        {lblFotografia, 120, 1920, 6735, 240},
        {lblWebsite, 120, 2520, 6735, 240},
        {lblEmail1, 120, 3120, 4335, 240},
        {lblEmail2, 4560, 3120, 4215, 240},
        {lblMorada, 120, 3720, 4335, 240},
        {lblObs, 4560, 3720, 4215, 240},
        {lblAniversario, 120, 5280, 4215, 240},
        {lblGrupo, 4560, 5280, 1755, 240},
        {lblDia, 100, 5535, 690, 255},
        {lblMes, 1320, 5535, 730, 255},
        {lblAno, 2580, 5535, 790, 255},
    };
    for (const Place &p : places)
        p.control->setGeometry(Twips::rect(p.left, p.top, p.width, p.height));
    setFixedSize(Twips::size(8955, 6015));
    // The calendar opens over the boxes above the date row, its lower edge on
    // that row; it grows upwards when the type needs more room than designed.
    const QSize calendar = Calendario->size().expandedTo(Calendario->sizeHint());
    Calendario->setGeometry(
        QRect(QPoint(Calendario->x(), Twips::toPixels(5520) - calendar.height()), calendar));
    Calendario->raise();
}

void frmAddEdit::setCaptions()
{
    const std::pair<QWidget *, int> captions[] = {
        {lblNome, 27},       {lblTelefone1, 28},  {lblTelefone2, 29},   {lblTelemovel1, 30},
        {lblTelemovel2, 31}, {lblTelemovel3, 32}, {lblWebsite, 34},     {lblFotografia, 35},
        {lblMorada, 36},     {lblObs, 37},        {lblAniversario, 38}, {lblDia, 39},
        {lblMes, 40},        {lblAno, 41},        {lblGrupo, 42},       {cmdCancelar, 43},
        {cmd_foto, 44},
    };
    for (const auto &[control, id] : captions) {
        try {
            const QString text = Ler_Texto(id);
            if (auto *l = qobject_cast<QLabel *>(control))
                l->setText(text);
            else if (auto *b = qobject_cast<QPushButton *>(control))
                b->setText(text);
        } catch (const DbError &) {
            // The design caption stays.
        }
    }
    // The picture button stays under the picture.
    fitCaption(cmd_foto);
}

void frmAddEdit::Form_Load()
{
    if (!fillGroups()) {
        // Nothing typed is lost: the editor stays open and offers the groups
        // created meanwhile. The group window waits until the editor is on
        // the screen and active: opened before, it would end up beneath it.
        MsgBox::show(textOrEmpty(2041), MsgBox::OK, MsgBox::Exclamation);
        m_offerNewGroup = true;
    }
    Temporizadores(QStringLiteral("stop"));
    setCaptions();
    Calendario->hide();
    m_calendarioAno = QStringLiteral("nao");
    showProgramPicture(QStringLiteral("semfoto_small.jpg"));
    if (state().ModoContacto == QLatin1String("Edit"))
        loadContact(state().IDContactoActual);
}

bool frmAddEdit::fillGroups()
{
    ComboGrupos->Clear();
    txtIDGrupo->clear();
    try {
        Carregar_Grupos(QStringLiteral("frmAddEdit"));
    } catch (const DbError &error) {
        reportFailure(error);
    }
    if (ComboGrupos->ListCount() == 0)
        return false;
    ComboGrupos->setListIndex(0);
    return true;
}

void frmAddEdit::refillGroupsIfEmpty()
{
    if (ComboGrupos->ListCount() == 0)
        fillGroups();
}

void frmAddEdit::openNewGroup()
{
    // Modeless over the editor: the editor offers the new group when it is
    // active again.
    if (neighbours().novoGrupoNaoModal) {
        neighbours().novoGrupoNaoModal(this);
        refillGroupsIfEmpty();
    }
}

void frmAddEdit::loadContact(qint64 id)
{
    Recordset rs;
    try {
        m_loaded = LoadedRow("cmdEditarNome", {QString::number(id)}, kColumns);
        rs = m_loaded.row();
    } catch (const DbError &error) {
        reportFailure(error);
    }
    if (rs.eof()) {
        // The contact is no longer there: there is nothing to edit or save,
        // and the opener shows no editor.
        try {
            MsgBox::show(Ler_Texto(256), MsgBox::OK, MsgBox::Critical);
        } catch (const DbError &) {
        }
        m_contactGone = true;
        cmdOk->setEnabled(false);
        return;
    }
    // A box showing less than its stored value (a bounded prefix, the notes'
    // first part) keeps it: saved unchanged, it is saved whole.
    const std::pair<BoundedLineEdit *, const char *> boxes[] = {
        {txtNome, "Nome"},
        {txtTelefone1, "Telefone1"},
        {txtTelefone2, "Telefone2"},
        {txtFax, "Fax"},
        {txtTelemovel1, "Telemovel1"},
        {txtTelemovel2, "Telemovel2"},
        {txtTelemovel3, "Telemovel3"},
        {txtWebsite, "Website"},
        {txtFotografia, "Fotografia"},
        {txtEmail1, "Email1"},
        {txtEmail2, "Email2"},
        {txtDia, "Dia"},
        {txtMes, "Mes"},
        {txtAno, "Ano"},
    };
    // A box may cut the drawn prefix further, at its length limit.
    for (const auto &[box, column] : boxes)
        box->setValue(rs.textOrEmpty(QLatin1String(column)));
    for (const auto &[box, column] : {std::pair{txtMorada, "Morada"}, std::pair{txtObs, "Obs"}}) {
        const QString value = rs.textOrEmpty(QLatin1String(column));
        box->setText(value);
        // A note longer than the box holds is shown, not edited: an edit would store the part.
        box->setReadOnly(value.size() > ReadingBox::kLongestText);
    }
    selectGroup(rs.id(QStringLiteral("Grupo")));

    // A photo that cannot be shown keeps its path: it is saved again as it is.
    if (!txtFotografia->value().isEmpty() && !showPreview(txtFotografia->value()))
        showProgramPicture(QStringLiteral("fotoerro_small.jpg"));
}

void frmAddEdit::selectGroup(qint64 groupId)
{
    // By ID, not by name: two groups may share a name.
    for (int i = 0; i < ComboGrupos->ListCount(); ++i) {
        if (ComboGrupos->ItemData(i) == groupId) {
            ComboGrupos->setListIndex(i);
            return;
        }
    }
    // A group the box does not offer: the contact keeps it unless the user picks another.
    ComboGrupos->setListIndex(-1);
    txtIDGrupo->setText(QString::number(groupId));
}

void frmAddEdit::Form_Activate()
{
    txtNome->setCursorPosition(txtNome->text().size());
    refillGroupsIfEmpty();
    if (std::exchange(m_offerNewGroup, false))
        openNewGroup();
}

void frmAddEdit::Form_QueryUnload(bool &cancel)
{
    Q_UNUSED(cancel);
    Fechar_Dialogo();
}

void frmAddEdit::ComboGrupos_Click()
{
    txtIDGrupo->setText(QString::number(ComboGrupos->ItemData(ComboGrupos->ListIndex())));
}

void frmAddEdit::cmdCancelar_Click()
{
    close();
}

void frmAddEdit::cmdOk_Click()
{
    if (ComboGrupos->ListCount() == 0) {
        MsgBox::show(textOrEmpty(2041), MsgBox::OK, MsgBox::Exclamation);
        openNewGroup();
        return;
    }
    if (!birthDateAccepted(txtDia->value(), txtMes->value(), txtAno->value())) {
        // The typed date stays, so the user can correct it.
        MsgBox::show(textOrEmpty(232), MsgBox::OK, MsgBox::Critical);
        return;
    }
    const QString &mode = state().ModoContacto;
    if (mode != QLatin1String("Add") && mode != QLatin1String("Edit"))
        return;
    try {
        if (!save())
            return;
    } catch (const DbError &error) {
        MsgBox::show(FailureText::of(error), MsgBox::OK, MsgBox::Critical);
        // Not saved: the editor stays open with everything typed, unless its
        // contact is gone; then the list no longer shows it either.
        if (!m_contactGone)
            return;
        if (Main *main = Main::instance())
            main->Carregar_Tabela();
    }
    close();
}

QStringList frmAddEdit::values() const
{
    QStringList columns;
    for (const BoundedLineEdit *box :
         {txtNome, txtTelefone1, txtTelefone2, txtFax, txtTelemovel1, txtTelemovel2, txtTelemovel3, txtDia,
          txtMes, txtAno, txtEmail1, txtEmail2, txtWebsite})
        columns << box->value();
    for (const ReadingBox *box : {txtMorada, txtObs})
        columns << box->text();
    return columns << txtFotografia->value() << txtIDGrupo->text();
}

bool frmAddEdit::save()
{
    DE &de = DE::instance();
    qint64 id = 0;
    qint64 group = txtIDGrupo->text().toLongLong();
    if (state().ModoContacto == QLatin1String("Add")) {
        de.run("cmdAdicionarNome", values());
        id = de.cn.lastInsertId();
    } else {
        id = state().IDContactoActual;
        const LoadedRow::Outcome outcome = storeEdited(m_loaded, values(), [&](const QStringList &columns) {
            de.run("cmdUpdateNome", QStringList(columns) << QString::number(id));
            group = columns.last().toLongLong();
        });
        if (outcome == LoadedRow::Outcome::WentBack)
            return false;
        // What the main window shows: the contact as stored now.
        if (outcome == LoadedRow::Outcome::KeptStored)
            group = m_loaded.stored().id(QStringLiteral("Grupo"));
        // Deleted meanwhile (another copy of the program on the same book):
        // nothing was saved.
        if (outcome == LoadedRow::Outcome::Gone) {
            m_contactGone = true;
            throw WordedError(textOrEmpty(2046));
        }
    }
    Main *main = Main::instance();
    if (!main)
        return true;
    showGroupInMain(group);
    // By ID: equal names, case and accents can never make it select another contact.
    main->selectContactById(id);
    return true;
}

void frmAddEdit::showGroupInMain(qint64 groupId)
{
    Main *main = Main::instance();
    ComboBox *filter = main->ComboGrupos;
    const bool groupShown = filter->ListIndex() == 0 || filter->ItemData(filter->ListIndex()) == groupId;
    if (groupShown && filter->ListIndex() >= 0) {
        main->Carregar_Tabela();
    } else {
        // Switching the filter to all groups reloads the list.
        filter->setListIndex(0);
    }
}

void frmAddEdit::cmd_foto_Click()
{
    SharedState &s = state();
    const QString chosen =
        CommonDialog::openFile(QString(), s.UltimaPastaFotos, PicturePreview::fileFilter(textOrEmpty(1)));
    if (!chosen.isEmpty()) {
        QString folder = QFileInfo(chosen).absolutePath();
        if (!folder.endsWith(u'/'))
            folder += u'/';
        s.UltimaPastaFotos = QDir::toNativeSeparators(folder);
        Escrever_INI(QStringLiteral("fotografias"), QStringLiteral("lastpathpic"), s.UltimaPastaFotos);
        txtFotografia->setText(QDir::toNativeSeparators(chosen));
        if (!showPreview(txtFotografia->value())) {
            // The chosen file is no picture: the contact gets no photo.
            if (Files::isBookFile(chosen))
                MsgBox::show(textOrEmpty(2010), MsgBox::OK, MsgBox::Exclamation);
            showProgramPicture(QStringLiteral("semfoto_small.jpg"));
            txtFotografia->clear();
        }
    } else if (txtFotografia->value().isEmpty()) {
        showProgramPicture(QStringLiteral("semfoto_small.jpg"));
    } else if (!showPreview(txtFotografia->value())) {
        // Nothing chosen: the stored photo keeps its path even when it cannot be shown.
        showProgramPicture(QStringLiteral("fotoerro_small.jpg"));
    }
    if (s.ModoContacto == QLatin1String("Edit")) {
        cmdOk->setDefault(true);
        cmdOk->setFocus();
    }
}

bool frmAddEdit::showPreview(const QString &fotografia)
{
    const QString path = ContactPhoto::resolve(fotografia, state().AppPath);
    const QPixmap picture = PicturePreview::load(path, Thumb->size());
    if (picture.isNull())
        return false;
    Thumb->setPixmap(picture);
    return true;
}

void frmAddEdit::showProgramPicture(const QString &fileName)
{
    const QPixmap picture = PicturePreview::load(QDir(state().AppPath).filePath(fileName), Thumb->size());
    if (picture.isNull())
        Thumb->clear();
    else
        Thumb->setPixmap(picture);
}

void frmAddEdit::txtDia_Click()
{
    openCalendar(txtDia);
}

void frmAddEdit::txtMes_Click()
{
    openCalendar(txtMes);
}

void frmAddEdit::txtAno_Click()
{
    openCalendar(txtAno);
}

void frmAddEdit::openCalendar(BoundedLineEdit *box)
{
    if (!Calendario->isHidden()) {
        Calendario->hide();
        m_calendarioAno = QStringLiteral("nao");
        return;
    }
    const QDate today = Clock::today();
    const QDate shown = Calendario->selectedDate();
    int day = shown.day();
    int month = shown.month();
    int year = shown.year();
    const long number = leadingNumber(box->value());
    if (box == txtDia)
        day = number > 0 ? int(number) : today.day();
    else if (box == txtMes)
        month = number > 0 ? int(number) : today.month();
    else
        year = number > 1768 ? int(qMin(number, 100000L)) : today.year();
    // A part the calendar cannot show (a day 45, a month 13) leaves its date as it was.
    const QDate date(year, month, day);
    if (date.isValid() && date >= Calendario->minimumDate() && date <= Calendario->maximumDate())
        Calendario->setSelectedDate(date);
    dateBoxKey(box);
}

void frmAddEdit::dateBoxKey(BoundedLineEdit *box)
{
    const int left = box == txtDia ? 400 : box == txtMes ? 1440 : 2400;
    Calendario->move(Twips::toPixels(left), Calendario->y());
    Calendario->show();
    Calendario->raise();
    m_calendarioAno = box == txtAno ? QStringLiteral("sim") : QStringLiteral("nao");
}

void frmAddEdit::Calendario_DateClick(const QDate &date)
{
    Calendario->hide();
    txtDia->setText(QString::number(date.day()));
    txtMes->setText(QString::number(date.month()));
    if (m_calendarioAno == QLatin1String("sim"))
        txtAno->setText(QString::number(date.year()));
}

void frmAddEdit::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    FormBase<QDialog>::keyPressEvent(event);
}

bool frmAddEdit::eventFilter(QObject *watched, QEvent *event)
{
    BoundedLineEdit *box = nullptr;
    for (BoundedLineEdit *date : {txtDia, txtMes, txtAno}) {
        if (watched == date)
            box = date;
    }
    const bool dateBox = box != nullptr;
    switch (event->type()) {
    case QEvent::FocusIn:
        // Enter presses OK everywhere but in the address and notes boxes.
        cmdOk->setDefault(watched != txtMorada && watched != txtObs);
        break;
    case QEvent::MouseButtonDblClick:
        // The second press of a double-click is no click of its own.
        if (dateBox)
            m_doubleClickRelease = true;
        break;
    case QEvent::MouseButtonRelease:
        if (dateBox) {
            const auto *mouse = static_cast<QMouseEvent *>(event);
            const bool endsDoubleClick = std::exchange(m_doubleClickRelease, false);
            if (!endsDoubleClick && mouse->button() == Qt::LeftButton &&
                box->rect().contains(mouse->position().toPoint()))
                openCalendar(box);
        }
        break;
    case QEvent::KeyPress: {
        const auto *key = static_cast<QKeyEvent *>(event);
        const bool leavesBox = key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab ||
                               key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter ||
                               key->key() == Qt::Key_Escape;
        if (dateBox && !leavesBox)
            dateBoxKey(box); // the key still reaches the box
        break;
    }
    default:
        break;
    }
    return FormBase<QDialog>::eventFilter(watched, event);
}
