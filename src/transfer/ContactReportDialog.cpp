/*
 * Builds the shared choices of a contact report (all contacts or only the one shown, optionally
 * narrowed to one group, in memo or list layout) and turns them into the report's file, data
 * source, selection formula and sort. The constructor makes the controls with no size.
 * placeChoices lays them out at a given top and width and chains their tab order. loadChoices
 * fills captions and groups and resets the choices. The hidden txtGrupoID carries the chosen group
 * from the combo's clicks to selectionFormula, and setRun reads the choices as they stand when it
 * is called.
 */
#include "transfer/ContactReportDialog.h"

#include "data/DE.h"
#include "platform/gui/report/ReportControl.h"
#include "shell/FormServices.h"
#include "shell/Main.h"
#include "shell/core/SharedState.h"
#include "shell/core/Texts.h"
#include "ui/Controls.h"

#include <QDir>
#include <QStringList>

namespace {

// Marks in txtGrupoID that no single group is chosen; selectionFormula compares against it, so it
// cannot be mistaken for a numeric group ID.
const QString kAllGroups = QStringLiteral("%");

} // namespace

ContactReportDialog::ContactReportDialog(const char *name, QWidget *parent) : FormBase<QDialog>(parent)
{
    setObjectName(QLatin1String(name));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    Twips::useDesignFont(this);

    // Sizes are left at zero here and set only by placeChoices.
    FrameIntervalo = makeControl<QGroupBox>(this, "FrameIntervalo", 0, 0, 0, 0);
    OptionTodos = makeControl<QRadioButton>(FrameIntervalo, "OptionTodos", 0, 0, 0, 0);
    OptionSelecionado = makeControl<QRadioButton>(FrameIntervalo, "OptionSelecionado", 0, 0, 0, 0);
    lblGrupo = makeControl<QLabel>(FrameIntervalo, "lblGrupo", 0, 0, 0, 0);
    ComboGrupos = makeControl<ComboBox>(FrameIntervalo, "ComboGrupos", 0, 0, 0, 0);
    ComboGrupos->setTypingIgnored(true);
    lblGrupo->setBuddy(ComboGrupos);
    txtGrupoID = makeControl<QLineEdit>(this, "txtGrupoID", 0, 0, 0, 0);
    txtGrupoID->hide();
    FrameEstilo = makeControl<QGroupBox>(this, "FrameEstilo", 0, 0, 0, 0);
    OptionMemo = makeControl<QRadioButton>(FrameEstilo, "OptionMemo", 0, 0, 0, 0);
    OptionMemo->setText(QStringLiteral("Memo"));
    OptionLista = makeControl<QRadioButton>(FrameEstilo, "OptionLista", 0, 0, 0, 0);

    connect(ComboGrupos, &ComboBox::Click, this, &ContactReportDialog::ComboGrupos_Click);
    // toggled fires for the button turned off as well as the one turned on; only the one turned on
    // runs its handler, so each choice runs once.
    connect(OptionSelecionado, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            OptionSelecionado_Click();
    });
    connect(OptionTodos, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            OptionTodos_Click();
    });
}

void ContactReportDialog::placeChoices(int top, int width, QWidget *before)
{
    // Example: width 4200 gives inner 3960, so each option is 1920 twips wide, the second starts
    // at 2100, and the combo spans 1140 to 4080, 120 twips short of the frame's edge.
    const int inner = width - 240;
    FrameIntervalo->setGeometry(Twips::rect(120, top, width, 1170));
    OptionTodos->setGeometry(Twips::rect(120, 300, inner / 2 - 60, 285));
    OptionSelecionado->setGeometry(Twips::rect(120 + inner / 2, 300, inner / 2, 285));
    lblGrupo->setGeometry(Twips::rect(120, 720, 960, 255));
    ComboGrupos->setGeometry(Twips::rect(1140, 690, inner - 1020, 315));
    FrameEstilo->setGeometry(Twips::rect(120, top + 1290, width, 720));
    OptionMemo->setGeometry(Twips::rect(120, 300, inner / 2 - 60, 285));
    OptionLista->setGeometry(Twips::rect(120 + inner / 2, 300, inner / 2, 285));
    // With no widget given, OptionTodos keeps its place in the tab order.
    if (before)
        setTabOrder(before, OptionTodos);
    setTabOrder(OptionTodos, OptionSelecionado);
    setTabOrder(OptionSelecionado, ComboGrupos);
    setTabOrder(ComboGrupos, OptionMemo);
    setTabOrder(OptionMemo, OptionLista);
}

void ContactReportDialog::loadChoices()
{
    FrameEstilo->setTitle(textOrEmpty(78));
    OptionLista->setText(textOrEmpty(79));
    FrameIntervalo->setTitle(textOrEmpty(74));
    OptionTodos->setText(textOrEmpty(75));
    OptionSelecionado->setText(textOrEmpty(76));
    lblGrupo->setText(textOrEmpty(42));
    OptionMemo->setChecked(true);
    OptionTodos->setChecked(true);

    // Entry 0, whose data is 0, stands for all groups; ComboGrupos_Click and selectionFormula rely
    // on it being first.
    ComboGrupos->Clear();
    ComboGrupos->AddItem(textOrEmpty(48), 0);
    Carregar_Grupos(objectName());
    ComboGrupos->setListIndex(0);
    txtGrupoID->setText(kAllGroups);

    const Main *main = Main::instance();
    // Choosing the shown contact needs a contact selected in the main window's list; with no main
    // window it stays disabled.
    OptionSelecionado->setEnabled(main && main->ListaNomes->ListIndex() >= 0);
}

void ContactReportDialog::selectShownContact()
{
    Load();
    // When no contact is selected the option stays disabled, so the report keeps all contacts.
    if (OptionSelecionado->isEnabled())
        OptionSelecionado->setChecked(true);
}

void ContactReportDialog::ComboGrupos_Click()
{
    // Groups are told apart by ID: two groups may share a name.
    const qint64 id = ComboGrupos->ItemData(ComboGrupos->ListIndex());
    // Entry 0 has data 0, so choosing it goes back to kAllGroups.
    txtGrupoID->setText(id > 0 ? QString::number(id) : kAllGroups);
}

void ContactReportDialog::OptionSelecionado_Click()
{
    // A single contact ignores the group, so the combo is reset to all groups and locked.
    ComboGrupos->setEnabled(false);
    ComboGrupos->setListIndex(0);
    txtGrupoID->setText(kAllGroups);
}

void ContactReportDialog::OptionTodos_Click()
{
    ComboGrupos->setEnabled(true);
}

QString ContactReportDialog::selectionFormula() const
{
    // Example: a current contact ID of 42 gives {TblLista.ID}=42.
    if (OptionSelecionado->isChecked())
        return QStringLiteral("{TblLista.ID}=") + QString::number(state().IDContactoActual);
    if (txtGrupoID->text() != kAllGroups)
        return QStringLiteral("{TblLista.Grupo}=") + txtGrupoID->text();
    // All groups: exactly those listed, the shared ones and the user's own,
    // so another user's private groups never reach a report.
    QStringList ids;
    // Starting at 1 skips the all-groups entry; listed groups 3 and 7 give {TblLista.Grupo} IN [3,
    // 7].
    for (int entry = 1; entry < ComboGrupos->ListCount(); ++entry)
        ids << QString::number(ComboGrupos->ItemData(entry));
    return QStringLiteral("{TblLista.Grupo} IN [") + ids.join(QStringLiteral(", ")) + u']';
}

void ContactReportDialog::setRun(ReportControl &report) const
{
    // The list layout chosen selects lista.rpt in the program's folder; otherwise memo.rpt is
    // used.
    report.ReportFileName =
        QDir(state().AppPath)
            .filePath(OptionLista->isChecked() ? QStringLiteral("lista.rpt") : QStringLiteral("memo.rpt"));
    report.DataSource = DE::bookFile();
    report.DataFiles0 = report.DataSource;
    report.SelectionFormula = selectionFormula();
    report.SortFields0 = QStringLiteral("+{TblLista.Nome}");
}
