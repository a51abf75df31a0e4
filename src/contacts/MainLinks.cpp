#include "contacts/MainPainel.h"

#include "contacts/LinkAddress.h"
#include "contacts/QuickSearch.h"
#include "shell/FormServices.h"
#include "shell/core/SharedState.h"
#include "shell/core/Texts.h"
#include "ui/FocusColours.h"
#include "ui/MsgBox.h"

#include <QApplication>

// The three link boxes of the panel (the two e-mail addresses and the web
// site) and the quick search above the contact list.

namespace {

// The colour a box's text has when it is no link.
QColor windowText(const QLineEdit *box)
{
    return QApplication::palette(box).color(QPalette::Text);
}

// Underlined, in the highlight colour, with a pointing hand and a tooltip
// that names the action and the address as the box draws it.
void linkLook(QLineEdit *box, const QString &action)
{
    const QString tooltip = action + u' ' + box->text();
    box->setCursor(Qt::PointingHandCursor);
    QFont font = box->font();
    font.setUnderline(true);
    box->setFont(font);
    QPalette palette = box->palette();
    palette.setColor(QPalette::Text, palette.color(QPalette::Highlight));
    box->setPalette(palette);
    box->setToolTip(tooltip);
}

// The look of a box that holds no address.
void plainLook(QLineEdit *box)
{
    box->unsetCursor();
    box->setToolTip(QString());
    QFont font = box->font();
    font.setUnderline(false);
    box->setFont(font);
    QPalette palette = box->palette();
    palette.setColor(QPalette::Text, windowText(box));
    box->setPalette(palette);
}

// Takes the link look off a box the mouse has left; its pointer and tooltip
// only show while the mouse is over it, where its own move sets them again.
void resetLook(QLineEdit *box)
{
    QPalette palette = box->palette();
    if (palette.color(QPalette::Text) == palette.color(QPalette::Highlight)) {
        palette.setColor(QPalette::Text, windowText(box));
        box->setPalette(palette);
    }
    QFont font = box->font();
    if (font.underline()) {
        font.setUnderline(false);
        box->setFont(font);
    }
}

} // namespace

// --- hover ---

void Main::txtEmail1_MouseMove()
{
    state().EstadoLinks = QStringLiteral("0");
    if (txtEmail1->value().isEmpty())
        plainLook(txtEmail1);
    else
        linkLook(txtEmail1, textOrEmpty(55));
    resetLook(txtEmail2);
    resetLook(txtWebsite);
}

void Main::txtEmail2_MouseMove()
{
    state().EstadoLinks = QStringLiteral("0");
    if (txtEmail2->value().isEmpty())
        plainLook(txtEmail2);
    else
        linkLook(txtEmail2, textOrEmpty(55));
    resetLook(txtEmail1);
    resetLook(txtWebsite);
}

void Main::txtWebsite_MouseMove()
{
    state().EstadoLinks = QStringLiteral("0");
    if (LinkAddress::hasWebsite(txtWebsite->value()))
        linkLook(txtWebsite, textOrEmpty(56));
    else
        plainLook(txtWebsite);
    resetLook(txtEmail1);
    resetLook(txtEmail2);
}

void Main::Form_MouseMove()
{
    // Ordinary movement costs one comparison: the boxes are touched once per visit.
    if (state().EstadoLinks != QLatin1String("0"))
        return;
    for (QLineEdit *box : {txtEmail1, txtEmail2, txtWebsite})
        resetLook(box);
    state().EstadoLinks = QStringLiteral("1");
}

// --- opening ---

namespace {

// A release that ends a selection of text in the box opens nothing.
void abrirEmail(const BoundedLineEdit *box)
{
    if (box->value().isEmpty() || box->hasSelectedText())
        return;
    state().EnderecoAbrir = QStringLiteral("mailto:") + box->value();
    Abrir_Endereco(state().EnderecoAbrir);
}

} // namespace

void Main::txtEmail1_MouseUp()
{
    abrirEmail(txtEmail1);
}

void Main::txtEmail2_MouseUp()
{
    abrirEmail(txtEmail2);
}

void Main::Website_Click()
{
    if (!LinkAddress::hasWebsite(txtWebsite->value()) || txtWebsite->hasSelectedText())
        return;
    // Only an http or https address is ever opened.
    const QUrl site = LinkAddress::website(txtWebsite->value());
    if (site.isEmpty())
        return;
    state().EnderecoAbrir = site.toString(QUrl::FullyEncoded);
    Abrir_Endereco(state().EnderecoAbrir);
}

// --- quick search ---

int Main::quickSearchRow(QStringView typed) const
{
    return QuickSearch::firstMatch(
        typed, ListaNomes->ListCount(), [this](int row) { return ListaNomes->utf8(row); }, m_searchKeys);
}

void Main::txtProcura_Change()
{
    if (ListaNomes->ListCount() == 0) {
        MsgBox::show(textOrEmpty(2), MsgBox::OK, MsgBox::NoIcon);
        return;
    }
    const int row = quickSearchRow(txtProcura->text());
    if (row >= 0)
        ListaNomes->setListIndex(row);
}

void Main::txtProcura_GotFocus()
{
    FocusColours::setBackColour(txtProcura, FocusColours::Focused);
    // The window's own keys (F2, Delete, Esc) stay out of the box.
    setKeyPreview(false);
    txtProcura->selectAll();
}

void Main::txtProcura_LostFocus()
{
    setKeyPreview(true);
    FocusColours::setBackColour(txtProcura, FocusColours::Unfocused);
}

void Main::txtProcura_KeyDown(int key)
{
    // Delete is the box's own: it deletes a character of the search text.
    switch (key) {
    case Qt::Key_F2:
        if (cmdEditar->isEnabled())
            cmdEditar_Click();
        break;
    case Qt::Key_Escape:
        Minimizar_Tray();
        break;
    case Qt::Key_Up:
        ListaNomes->setFocus();
        Nome_Anterior();
        break;
    case Qt::Key_Down:
        ListaNomes->setFocus();
        Nome_Seguinte();
        break;
    default:
        break;
    }
}
