/*
 * Shows a dialog for choosing one of three envelope feed positions and printing the current
 * contact's envelope. Form_Load fills in the texts and colours the stored position. A feed button
 * recolours the buttons, then writes the choice to the shared state and the settings file. Print
 * closes the window, points the main window's report control at the template for the stored
 * position and the book file, and limits it to the current contact before running it.
 */
#include "transfer/frmEnvelope.h"

#include "data/DE.h"
#include "platform/gui/report/ReportControl.h"
#include "shell/FormServices.h"
#include "shell/Main.h"
#include "shell/core/Settings.h"
#include "shell/core/SharedState.h"
#include "shell/core/Texts.h"
#include "transfer/ContactReportDialog.h"
#include "ui/Colour.h"
#include "ui/Controls.h"

#include <QDir>
#include <QIcon>

namespace {

// Each name is the stored value, the icon name and the template base, so "envelope_left" gives
// ":/icons/envelope_left.svg" and "envelope_left.rpt".
const QString kLeft = QStringLiteral("envelope_left");
const QString kCenter = QStringLiteral("envelope_center");
const QString kRight = QStringLiteral("envelope_right");

} // namespace

frmEnvelope::frmEnvelope(QWidget *parent) : FormBase<QDialog>(parent)
{
    setObjectName(QStringLiteral("frmEnvelope"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    Twips::useDesignFont(this);

    lblNome = makeControl<QLabel>(this, "lblNome", 120, 120, 4800, 255);
    // The buttons start at 240, 1860 and 3480 twips and are 1320 wide, leaving 300 twips between
    // them. They are not auto-default, so Print stays the default button when one has focus.
    const auto feedButton = [this](const char *name, int left, const QString &picture) {
        auto *button = makeControl<QPushButton>(this, name, left, 480, 1320, 1080);
        button->setIcon(QIcon(QStringLiteral(":/icons/%1.svg").arg(picture)));
        button->setIconSize(Twips::size(1080, 840));
        button->setAutoDefault(false);
        return button;
    };
    cmdLeft = feedButton("cmdLeft", 240, kLeft);
    cmdCenter = feedButton("cmdCenter", 1860, kCenter);
    cmdRight = feedButton("cmdRight", 3480, kRight);
    // The caption is sized from the button's pixel geometry, 5 pixels below its bottom edge, so
    // its button must already be placed.
    const auto caption = [this](const char *name, const QPushButton *button) {
        auto *label = makeControl<QLabel>(this, name, 0, 0, 0, 0);
        label->setGeometry(button->x(), button->geometry().bottom() + 5, button->width(),
                           Twips::toPixels(255));
        label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        return label;
    };
    lblLeft = caption("lblLeft", cmdLeft);
    lblCenter = caption("lblCenter", cmdCenter);
    lblRight = caption("lblRight", cmdRight);
    cmdImprimir = makeControl<QPushButton>(this, "cmdImprimir", 2280, 2040, 1260, 375);
    cmdCancelar = makeControl<QPushButton>(this, "cmdCancelar", 3660, 2040, 1260, 375);
    cmdImprimir->setDefault(true);
    setFixedSize(Twips::size(5040, 2550));

    setTabOrder(cmdLeft, cmdCenter);
    setTabOrder(cmdCenter, cmdRight);
    setTabOrder(cmdRight, cmdImprimir);
    setTabOrder(cmdImprimir, cmdCancelar);

    connect(cmdLeft, &QPushButton::clicked, this, &frmEnvelope::cmdLeft_Click);
    connect(cmdCenter, &QPushButton::clicked, this, &frmEnvelope::cmdCenter_Click);
    connect(cmdRight, &QPushButton::clicked, this, &frmEnvelope::cmdRight_Click);
    connect(cmdImprimir, &QPushButton::clicked, this, &frmEnvelope::cmdImprimir_Click);
    connect(cmdCancelar, &QPushButton::clicked, this, &frmEnvelope::cmdCancelar_Click);
}

void frmEnvelope::Form_Load()
{
    Temporizadores(QStringLiteral("stop"));
    setWindowTitle(textOrEmpty(159));
    lblNome->setText(textOrEmpty(161));
    lblLeft->setText(textOrEmpty(162));
    lblCenter->setText(textOrEmpty(163));
    lblRight->setText(textOrEmpty(164));
    cmdImprimir->setText(textOrEmpty(80));
    cmdCancelar->setText(textOrEmpty(43));
    // A stored value that is none of the three names leaves every button in the normal colour.
    showFeed(state().AlimentacaoEnvelope);
}

QString frmEnvelope::templateName()
{
    const QString feed = state().AlimentacaoEnvelope;
    // An empty or unknown stored value falls back to the centre template, "envelope_center.rpt".
    return (feed == kLeft || feed == kRight ? feed : kCenter) + QStringLiteral(".rpt");
}

qint32 frmEnvelope::backColour(const QPushButton *button)
{
    return Colour::fromQColor(button->palette().color(QPalette::Button));
}

void frmEnvelope::showFeed(const QString &feed)
{
    // The pairs refer to the namespace constants, which outlive the array.
    const std::pair<QPushButton *, const QString &> buttons[] = {
        {cmdLeft, kLeft}, {cmdCenter, kCenter}, {cmdRight, kRight}};
    for (const auto &[button, name] : buttons) {
        QPalette colours = button->palette();
        // Only the button whose name equals the feed gets the chosen colour; every other button is
        // reset to normal.
        colours.setColor(QPalette::Button, Colour::toQColor(feed == name ? Escolhido : Normal));
        button->setPalette(colours);
    }
}

void frmEnvelope::chooseFeed(const QString &feed)
{
    showFeed(feed);
    state().AlimentacaoEnvelope = feed;
    // Stored at once: the choice stays even when the window is cancelled.
    Escrever_INI(QStringLiteral("envelopes"), QStringLiteral("alimentacao"), feed);
}

void frmEnvelope::cmdLeft_Click()
{
    chooseFeed(kLeft);
}

void frmEnvelope::cmdCenter_Click()
{
    chooseFeed(kCenter);
}

void frmEnvelope::cmdRight_Click()
{
    chooseFeed(kRight);
}

void frmEnvelope::cmdImprimir_Click()
{
    // The window closes first, so it is gone even when no main window exists to print with.
    close();
    Main *main = Main::instance();
    if (!main)
        return;
    ReportControl &report = *main->CrystalReport1;
    report.ReportFileName = QDir(state().AppPath).filePath(templateName());
    report.DataSource = DE::bookFile();
    report.DataFiles0 = report.DataSource;
    report.clearParameterFields();
    // For contact ID 42 this gives "{TblLista.ID}=42": only that row of the list is printed.
    report.SelectionFormula = QStringLiteral("{TblLista.ID}=") + QString::number(state().IDContactoActual);
    report.SortFields0.clear();
    report.ReportTitle =
        textOrEmpty(128) + QStringLiteral(" – ") + main->ListaNomes->List(main->ListaNomes->ListIndex());
    report.Destination = ReportControl::ToWindow;
    report.WindowTitle = textOrEmpty(77);
    report.WindowState = 2;
    report.WindowSwitch1 = true;
    report.setAction(1);
}

void frmEnvelope::cmdCancelar_Click()
{
    close();
}

void frmEnvelope::Form_QueryUnload(bool &cancel)
{
    // Cancel is never set, so closing always goes ahead.
    Q_UNUSED(cancel);
    Fechar_Dialogo();
}
