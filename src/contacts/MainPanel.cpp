#include "contacts/MainPainel.h"

#include "contacts/BirthdayText.h"
#include "contacts/ContactPhoto.h"
#include "data/DE.h"
#include "data/DbError.h"
#include "platform/Clock.h"
#include "shell/core/FailureText.h"
#include "shell/core/SharedState.h"
#include "shell/core/Texts.h"
#include "ui/MsgBox.h"
#include "ui/Twips.h"

#include <QIcon>
#include <QSignalBlocker>
#include <QTextDocument>

// The detail panel: the shown contact's fields in a two-column grid that
// closes up over empty fields, its birthday and age, presence and photo.

namespace {

constexpr int kBoxWidth = 4155;
constexpr int kIconGap = 300;

// The presence picture and command states of a stored Messenger status.
struct Presenca
{
    const char *picture;
    bool button;   // toolbar button "messenger"
    bool commands; // mnuMessenger and RightClickMessenger
};

Presenca presenca(const QString &estado)
{
    if (estado.isEmpty() || estado == QLatin1String("0"))
        return {"presence_none", false, false};
    if (estado == QLatin1String("1"))
        return {"presence_offline", true, false};
    if (estado == QLatin1String("10"))
        return {"presence_busy", true, true};
    if (estado == QLatin1String("18") || estado == QLatin1String("34"))
        return {"presence_away", true, true};
    // "2" (online) and any status the client reports that has no picture of its own.
    return {"presence_online", true, true};
}

// Height of the notes box by the row counter the entries above it left.
int alturaObs(int row)
{
    if (row <= 11)
        return 3400;
    switch (row) {
    case 12:
        return 3000;
    case 13:
        return 2700;
    case 15:
        return 2000;
    case 16:
        return 1635;
    default:
        return 1300;
    }
}

} // namespace

int Main::Calcular_Topo(int row)
{
    if (row >= 1 && row <= 10)
        return 2820 + 340 * (row - 1);
    if (row >= 11 && row <= 17)
        return 2820 + 340 * (row - 11);
    return -1;
}

int Main::Calcular_Esquerda(int row)
{
    if (row >= 1 && row <= 10)
        return 420;
    if (row >= 11 && row <= 17)
        return 5160;
    return -1;
}

void Main::ListaNomes_Click()
{
    const int row = ListaNomes->ListIndex();
    if (row < 0)
        return;
    SharedState &s = state();
    txtIdade->clear();
    s.IDContactoActual = ListaNomes->ItemData(row);

    Recordset rs;
    BirthdayText::Shown nascimento;
    QString idade;
    try {
        rs = DE::instance().run("cmdEditarNome", {QString::number(s.IDContactoActual)});
        if (rs.eof())
            throw WordedError(textOrEmpty(2462)); // "The contact is no longer in the database."
        nascimento = BirthdayText::describe(rs.textOrEmpty(QStringLiteral("Dia")),
                                            rs.textOrEmpty(QStringLiteral("Mes")),
                                            rs.textOrEmpty(QStringLiteral("Ano")), Clock::today(),
                                            [](int month) { return Ler_Texto(13 + month); });
        if (nascimento.idade)
            idade = QString::number(*nascimento.idade) + u' ' + Ler_Texto(50);
    } catch (const std::exception &error) {
        // Nothing of the contact shown before stays on the panel, and no
        // command acts on a contact that cannot be shown.
        limparPainel();
        RightClickEmail->setEnabled(false);
        RightClickWebsite->setEnabled(false);
        m_painel->showPhoto(QString()); // the no-photo picture
        m_painel->shownName.clear();
        MsgBox::show(textOrEmpty(256) + QStringLiteral("\n\n") + FailureText::of(error), MsgBox::OK,
                     MsgBox::Critical);
        return;
    }

    // One-line boxes draw a bounded prefix of values of any length and keep the values.
    const auto field = [&rs](const char *column) { return rs.textOrEmpty(QString::fromLatin1(column)); };
    txtGrupo->setValue(field("NomeGrupo"));
    txtTelefone1->setValue(field("Telefone1"));
    txtTelefone2->setValue(field("Telefone2"));
    txtFax->setValue(field("Fax"));
    txtTelemovel1->setValue(field("Telemovel1"));
    txtTelemovel2->setValue(field("Telemovel2"));
    txtTelemovel3->setValue(field("Telemovel3"));
    txtAniversario->setValue(nascimento.aniversario);
    txtIdade->setValue(idade);
    txtEmail1->setValue(field("Email1"));
    txtEmail2->setValue(field("Email2"));
    txtWebsite->setValue(field("Website"));
    txtMorada->setText(field("Morada"));
    txtObs->setText(field("Obs"));

    // The stored presence until the client is asked; the address pictures
    // start plain, as nothing has been asked about this contact yet.
    mostrarPresenca(nullptr, rs.textOrEmpty(QStringLiteral("MSNMessenger")));
    mostrarEmailSimples(imgEmail1);
    mostrarEmailSimples(imgEmail2);

    // Starts the presence refresh, or restarts its interval.
    TimerStatusOfContact->setEnabled(false);
    TimerStatusOfContact->setEnabled(true);

    m_painel->showPhoto(rs.textOrEmpty(QStringLiteral("Fotografia")));
    s.IndiceContactoActual = row;
    m_painel->shownName = ListaNomes->List(row);
    cmdEditar->setEnabled(true);
    cmdEliminar->setEnabled(true);

    // The grid: each filled entry takes the next row, so the panel has no gaps.
    int r = 1;
    const auto place = [&](QWidget *box, QLabel *icon, int at) {
        const int top = Calcular_Topo(at);
        const int left = Calcular_Esquerda(at);
        box->move(Twips::point(left, top));
        box->show();
        if (icon) {
            icon->move(Twips::point(left - kIconGap, top));
            icon->show();
        }
    };
    const auto hide = [](QWidget *box, QLabel *icon) {
        box->hide();
        icon->hide();
    };
    const struct
    {
        BoundedLineEdit *box;
        QLabel *icon;
    } left[] = {
        {txtTelefone1, imgTelefone1},   {txtTelefone2, imgTelefone2},   {txtFax, imgFax},
        {txtTelemovel1, imgTelemovel1}, {txtTelemovel2, imgTelemovel2}, {txtTelemovel3, imgTelemovel3},
        {txtEmail1, imgEmail1},         {txtEmail2, imgEmail2},         {txtWebsite, imgWebsite}};
    for (const auto &entry : left) {
        if (entry.box->value().isEmpty()) {
            hide(entry.box, entry.icon);
        } else {
            place(entry.box, entry.icon, r);
            ++r;
        }
    }
    const bool website = !txtWebsite->value().isEmpty();
    Website->setEnabled(website);
    if (QAction *button = Toolbar1Button(QStringLiteral("visitar_website")))
        button->setEnabled(website);
    RightClickWebsite->setEnabled(website);

    place(txtGrupo, imgGrupo, r++);
    if (rs.textOrEmpty(QStringLiteral("Dia")).isEmpty()) {
        hide(txtAniversario, imgAniversario);
    } else {
        place(txtAniversario, imgAniversario, r++);
    }
    if (txtIdade->value().isEmpty()) {
        txtIdade->hide();
    } else {
        place(txtIdade, nullptr, r++);
    }
    if (txtMorada->document()->isEmpty()) {
        hide(txtMorada, imgMorada);
    } else if (r <= 11) {
        place(txtMorada, imgMorada, 11);
        r = 15;
    } else {
        place(txtMorada, imgMorada, r);
        r += 4;
    }
    if (txtObs->document()->isEmpty()) {
        hide(txtObs, imgObservacoes);
    } else {
        place(txtObs, imgObservacoes, r > 11 ? r : 11);
        txtObs->resize(Twips::size(kBoxWidth, alturaObs(r)));
    }

    for (QAction *command : {EliminarContacto, EditarContacto, Anterior, Seguinte})
        command->setEnabled(true);
    for (const char *key : {"eliminar_contacto", "editar_contacto", "cima", "baixo"}) {
        if (QAction *button = Toolbar1Button(QString::fromLatin1(key)))
            button->setEnabled(true);
    }
    const bool email = !txtEmail1->value().isEmpty() || !txtEmail2->value().isEmpty();
    Email->setEnabled(email);
    if (QAction *button = Toolbar1Button(QStringLiteral("enviar_email")))
        button->setEnabled(email);
    RightClickEmail->setEnabled(email);

    // The contact is shown with what can be shown; its birth date cannot.
    if (!nascimento.dateValid)
        MsgBox::show(textOrEmpty(256), MsgBox::OK, MsgBox::Critical);
}

void Main::limparPainel()
{
    for (BoundedLineEdit *box :
         {txtTelefone1, txtTelefone2, txtFax, txtTelemovel1, txtTelemovel2, txtTelemovel3, txtAniversario,
          txtIdade, txtEmail1, txtEmail2, txtWebsite, txtGrupo}) {
        const QSignalBlocker quiet(box); // clearing runs none of the boxes' handlers
        if (!box->value().isEmpty())
            box->setValue(QString());
        box->hide();
    }
    // An empty document is left as it is: clearing one lays it out anew,
    // and every reload of the list comes through here.
    for (QPlainTextEdit *box : {txtMorada, txtObs}) {
        const QSignalBlocker quiet(box);
        if (!box->document()->isEmpty())
            box->clear();
        box->hide();
    }
    for (QLabel *icon :
         {imgGrupo, imgTelefone1, imgTelefone2, imgFax, imgTelemovel1, imgTelemovel2, imgTelemovel3,
          imgAniversario, imgEmail1, imgEmail2, imgWebsite, imgMorada, imgObservacoes})
        icon->hide();
    cmdEditar->setEnabled(false);
    cmdEliminar->setEnabled(false);
    for (QAction *command : {EditarContacto, EliminarContacto, Email, Website, Anterior, Seguinte})
        command->setEnabled(false);
    for (const char *key :
         {"editar_contacto", "eliminar_contacto", "enviar_email", "visitar_website", "cima", "baixo"}) {
        if (QAction *button = Toolbar1Button(QString::fromLatin1(key)))
            button->setEnabled(false);
    }
}

void Main::ListaNomes_DblClick()
{
    cmdEditar_Click();
}

void Main::ListaNomes_MouseMove()
{
    Form_MouseMove();
}

void Main::ListaNomes_MouseUp(Qt::MouseButton button, const QPoint &globalPos)
{
    // Over the contact the panel shows, whichever row is under the mouse.
    if (button == Qt::RightButton && ListaNomes->ListIndex() >= 0 && cmdEditar->isEnabled())
        RightClick->popup(globalPos);
}

QImage Main::fullSizePicture() const
{
    // A reload puts the no-photo picture into Image1 itself; the panel leaves
    // Image1 empty and names the file, decoded only now.
    const QPixmap held = Image1->pixmap();
    if (!held.isNull())
        return held.toImage();
    return PhotoLoader::fullSize(m_painel->image1File);
}

// --- the photo ---

void Main::Painel::showPhoto(const QString &fotografia)
{
    Main &w = *m_main;
    const PhotoLoader::Placed placed = photos.place(
        fotografia, state().AppPath, {ContactPhoto::BoxLeft, ContactPhoto::BoxTop, ContactPhoto::PhotoTop});
    w.Thumb->setGeometry(placed.pixels());
    w.Image1->clear();
    image1File = placed.file;
    if (placed.pixmap.isNull()) {
        w.Thumb->clear();
        return;
    }
    setPicture(w.Thumb, placed.pixmap);
    w.Image1->resize(Twips::size(placed.naturalTwips.width(), placed.naturalTwips.height()));
}

QIcon Main::Painel::icon(const char *name)
{
    auto found = m_icons.find(name);
    if (found == m_icons.end())
        found = m_icons.insert(name, QIcon(QStringLiteral(":/icons/%1.svg").arg(QLatin1String(name))));
    return *found;
}

void Main::Painel::setPicture(QLabel *label, const QPixmap &picture)
{
    if (label->pixmap().cacheKey() != picture.cacheKey())
        label->setPixmap(picture);
}

void Main::mostrarPresenca(QLabel *imagemEndereco, const QString &estado)
{
    const Presenca presence = presenca(estado);
    if (imagemEndereco) {
        const QIcon icon = m_painel->icon(presence.button ? presence.picture : "panel_email");
        Painel::setPicture(imagemEndereco,
                           icon.pixmap(imagemEndereco->size(), imagemEndereco->devicePixelRatioF()));
    }
    const bool messenger = commandAvailable(mnuMessenger);
    if (QAction *button = Toolbar1Button(QStringLiteral("messenger"))) {
        const QIcon icon = m_painel->icon(presence.picture);
        if (button->icon().cacheKey() != icon.cacheKey())
            button->setIcon(icon);
        button->setEnabled(presence.button && messenger);
    }
    mnuMessenger->setEnabled(presence.commands && messenger);
    RightClickMessenger->setEnabled(presence.commands && messenger);
}

void Main::mostrarEmailSimples(QLabel *imagemEndereco)
{
    const QIcon icon = m_painel->icon("panel_email");
    Painel::setPicture(imagemEndereco,
                       icon.pixmap(imagemEndereco->size(), imagemEndereco->devicePixelRatioF()));
}
