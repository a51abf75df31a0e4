/*
 * Builds the e-mail chooser at its fixed design geometry. At load it fills its two options from
 * the main window's two address boxes and centres itself over its parent, or over the main window.
 * Clicking an option enables OK. OK takes the chosen box's value, stores a mailto address in the
 * shared state, hands it to Abrir_Endereco and closes. Cancel only closes, and closing runs
 * Fechar_Dialogo through Form_QueryUnload.
 */
#include "contacts/frmEmail.h"

#include "data/DbError.h"
#include "shell/FormServices.h"
#include "shell/Main.h"
#include "shell/core/SharedState.h"
#include "shell/core/Texts.h"
#include "ui/Controls.h"
#include "ui/TextBounds.h"
#include "ui/Twips.h"

#include <QStyle>
#include <QStyleOptionButton>

frmEmail::frmEmail(QWidget *parent) : FormBase<QDialog>(parent)
{
    setObjectName(QStringLiteral("frmEmail"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    Twips::useDesignFont(this);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    setAutoFillBackground(true);

    lblLegenda1 = new QLabel(this);
    lblLegenda1->setObjectName(QStringLiteral("lblLegenda1"));
    OptionEmail1 = new QRadioButton(this);
    OptionEmail1->setObjectName(QStringLiteral("OptionEmail1"));
    OptionEmail2 = new QRadioButton(this);
    OptionEmail2->setObjectName(QStringLiteral("OptionEmail2"));
    cmdOk = new QPushButton(QStringLiteral("&Ok"), this);
    cmdOk->setObjectName(QStringLiteral("cmdOk"));
    // OK stays disabled until an option is clicked, since only OptionEmail_Click enables it.
    cmdOk->setEnabled(false);
    cmdCancelar = new QPushButton(this);
    cmdCancelar->setObjectName(QStringLiteral("cmdCancelar"));
    // Addresses are data: shown as they are, never as markup.
    lblLegenda1->setTextFormat(Qt::PlainText);

    lblLegenda1->setGeometry(Twips::rect(120, 240, 4695, 210));
    OptionEmail1->setGeometry(Twips::rect(120, 600, 4695, 255));
    OptionEmail2->setGeometry(Twips::rect(120, 960, 4695, 255));
    // Wider than designed, for "Cancel" in German, with the design's gap.
    cmdOk->setGeometry(Twips::rect(1035, 1440, 1260, 315));
    cmdCancelar->setGeometry(Twips::rect(2400, 1440, 1260, 315));
    setFixedSize(Twips::size(4950, 1860));

    connect(OptionEmail1, &QRadioButton::clicked, this, &frmEmail::OptionEmail_Click);
    connect(OptionEmail2, &QRadioButton::clicked, this, &frmEmail::OptionEmail_Click);
    connect(cmdOk, &QPushButton::clicked, this, &frmEmail::cmdOk_Click);
    connect(cmdCancelar, &QPushButton::clicked, this, &frmEmail::cmdCancelar_Click);
}

void frmEmail::Form_Load()
{
    Temporizadores(QStringLiteral("stop"));
    setWindowTitle(textOrEmpty(55));
    lblLegenda1->setText(textOrEmpty(58));
    fitCaption(lblLegenda1);
    cmdCancelar->setText(textOrEmpty(43));
    Main *main = Main::instance();
    if (main) {
        // A long address is cut with an ellipsis within the window; "&" in an
        // address is a character, not a mnemonic.
        const auto show = [](QRadioButton *option, const QString &address) {
            QStyleOptionButton button;
            button.initFrom(option);
            // The label's room beside the circle, less the style's margin round the text.
            const int room =
                option->style()->subElementRect(QStyle::SE_RadioButtonContents, &button, option).width() - 6;
            const QString shown =
                option->fontMetrics().elidedText(boundedLine(address), Qt::ElideRight, room);
            option->setText(QString(shown).replace(u'&', QStringLiteral("&&")));
        };
        show(OptionEmail1, main->txtEmail1->value());
        show(OptionEmail2, main->txtEmail2->value());
    }
    // With neither a parent nor a main window the dialog stays where it was placed; rect() already
    // has the fixed size, so the offset is half of it.
    if (QWidget *owner = parentWidget() ? parentWidget() : main)
        move(owner->geometry().center() - rect().center());
}

void frmEmail::OptionEmail_Click()
{
    cmdOk->setEnabled(true);
}

void frmEmail::cmdOk_Click()
{
    Main *main = Main::instance();
    const BoundedLineEdit *box = nullptr;
    // If the main window is gone or no option is checked, box stays null and OK only closes.
    if (main && OptionEmail1->isChecked())
        box = main->txtEmail1;
    else if (main && OptionEmail2->isChecked())
        box = main->txtEmail2;
    if (box) {
        // The contact's address itself, not the prefix its box draws.
        state().EnderecoAbrir = QStringLiteral("mailto:") + box->value();
        Abrir_Endereco(state().EnderecoAbrir);
    }
    close();
}

void frmEmail::cmdCancelar_Click()
{
    close();
}

void frmEmail::Form_QueryUnload(bool &cancel)
{
    Q_UNUSED(cancel);
    // cancel is left untouched, so this form never refuses to close; Fechar_Dialogo runs as part
    // of each close.
    Fechar_Dialogo();
}
