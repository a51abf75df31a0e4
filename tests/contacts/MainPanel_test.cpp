/*
 * Checks how the contact window's panel shows one contact: which boxes appear and at which grid
 * row, which commands are enabled, the presence picture, the photo thumbnail, and the messages
 * raised for dates or contacts that cannot be shown. Contacts are added with addContact, the
 * window is opened with open(), and a contact is shown with selectContactById. layoutOf maps each
 * visible box back to a grid row by comparing its position with Main::Calcular_Esquerda and
 * Main::Calcular_Topo. contactCommands lists the commands that are on. Parameterised suites run
 * the same checks over layouts, bad dates, presence statuses and photo paths.
 */
#include "contacts/ContactWindow.h"
#include "contacts/ContactPhoto.h"
#include "ui/TextBounds.h"
#include "ui/Twips.h"

#include <QDir>
#include <QMouseEvent>
#include <QApplication>

#include <cmath>

namespace {

// The panel's boxes with their icons (the age box has none).
const std::vector<std::pair<const char *, const char *>> kEntries = {{"txtTelefone1", "imgTelefone1"},
                                                                     {"txtTelefone2", "imgTelefone2"},
                                                                     {"txtFax", "imgFax"},
                                                                     {"txtTelemovel1", "imgTelemovel1"},
                                                                     {"txtTelemovel2", "imgTelemovel2"},
                                                                     {"txtTelemovel3", "imgTelemovel3"},
                                                                     {"txtEmail1", "imgEmail1"},
                                                                     {"txtEmail2", "imgEmail2"},
                                                                     {"txtWebsite", "imgWebsite"},
                                                                     {"txtGrupo", "imgGrupo"},
                                                                     {"txtAniversario", "imgAniversario"},
                                                                     {"txtIdade", nullptr},
                                                                     {"txtMorada", "imgMorada"},
                                                                     {"txtObs", "imgObservacoes"}};

// Where each entry stands ("txtGrupo@1"), the hidden ones left out, and the notes' height.
QString layoutOf(const Main &window)
{
    QStringList shown;
    for (const auto &[boxName, iconName] : kEntries) {
        const auto *box = window.findChild<QWidget *>(QLatin1String(boxName));
        const auto *icon = iconName ? window.findChild<QWidget *>(QLatin1String(iconName)) : nullptr;
        // A hidden box is left out, but a visible icon beside it is reported, since box and icon
        // must hide together.
        if (box->isHidden()) {
            if (icon && !icon->isHidden())
                shown << QStringLiteral("%1 without its box").arg(QLatin1String(iconName));
            continue;
        }
        // row stays 0 when the box stands on no grid position, which shows up as "@0" in the
        // result.
        int row = 0;
        // Rows 1 to 17 make up the whole grid; the Calcular functions give -1 outside it.
        for (int r = 1; r <= 17; ++r) {
            if (box->pos() == Twips::point(Main::Calcular_Esquerda(r), Main::Calcular_Topo(r)))
                row = r;
        }
        QString entry = QStringLiteral("%1@%2").arg(QLatin1String(boxName)).arg(row);
        // Each icon must be visible and stand 300 twips left of its box, at the same height.
        if (icon && (icon->isHidden() || icon->pos() != box->pos() - QPoint(Twips::toPixels(300), 0)))
            entry += QStringLiteral(" (icon misplaced)");
        shown << entry;
    }
    if (!window.txtObs->isHidden()) {
        // Only these six heights are recognised. Any other notes height adds no entry, so a wrong
        // height shows as a missing "obs height" part.
        for (int twips : {3400, 3000, 2700, 2000, 1635, 1300}) {
            if (window.txtObs->height() == Twips::toPixels(twips))
                shown << QStringLiteral("obs height %1").arg(twips);
        }
    }
    // Entries keep the kEntries order, so one string compares the whole layout.
    return shown.join(u", ");
}

struct LayoutCase
{
    const char *name;
    Fields fields;
    const char *layout;
};

class PanelLayout : public ContactWindowTest, public ::testing::WithParamInterface<LayoutCase>
{
};

// Only Ana is added, so the layout reflects her fields alone.
TEST_P(PanelLayout, FilledEntriesCloseUpIntoTheGrid)
{
    const qint64 id = addContact(QStringLiteral("Ana"), GetParam().fields);
    Main &window = open();
    window.selectContactById(id);
    EXPECT_EQ(layoutOf(window), QString::fromLatin1(GetParam().layout));
}

// Takes the fields by value and removes every entry of the named columns, so everyField() can be
// reused without some of them.
Fields without(Fields fields, std::initializer_list<const char *> columns)
{
    for (const char *column : columns)
        std::erase_if(fields, [column](const auto &field) { return QLatin1String(field.first) == column; });
    return fields;
}

// With only a name, the group box is alone and takes row 1; each filled entry before it pushes it
// down one row. The address never starts above row 11. The notes come four rows after the address,
// or take the next row of at least 11 when there is no address. Later notes are lower: 3400 twips
// at row 11, 2700 at 13, 2000 at 15, 1635 at 16 and 1300 at 17.
INSTANTIATE_TEST_SUITE_P(
    Contacts, PanelLayout,
    ::testing::Values(
        LayoutCase{"NameOnly", {}, "txtGrupo@1"},
        LayoutCase{"SecondPhoneOnly", {{"Telefone2", "22"}}, "txtTelefone2@1, txtGrupo@2"},
        LayoutCase{"PhonesAddressNotes",
                   {{"Telefone1", "21"}, {"Telefone2", "22"}, {"Morada", "Rua"}, {"Obs", "x"}},
                   "txtTelefone1@1, txtTelefone2@2, txtGrupo@3, txtMorada@11, txtObs@15, obs height 2000"},
        LayoutCase{
            "EveryField", everyField(),
            "txtTelefone1@1, txtTelefone2@2, txtFax@3, txtTelemovel1@4, txtTelemovel2@5, txtTelemovel3@6, "
            "txtEmail1@7, txtEmail2@8, txtWebsite@9, txtGrupo@10, txtAniversario@11, txtIdade@12, "
            "txtMorada@13, txtObs@17, obs height 1300"},
        LayoutCase{"BirthdayWithoutYear", {{"Dia", "7"}, {"Mes", "11"}}, "txtGrupo@1, txtAniversario@2"},
        LayoutCase{"NotesAlone", {{"Obs", "x"}}, "txtGrupo@1, txtObs@11, obs height 3400"},
        LayoutCase{"WebsiteHttpCountsAsFilled", {{"Website", "http://"}}, "txtWebsite@1, txtGrupo@2"},
        LayoutCase{
            "AddressAtRowTwelve", without(everyField(), {"Ano"}),
            "txtTelefone1@1, txtTelefone2@2, txtFax@3, txtTelemovel1@4, txtTelemovel2@5, txtTelemovel3@6, "
            "txtEmail1@7, txtEmail2@8, txtWebsite@9, txtGrupo@10, txtAniversario@11, txtMorada@12, "
            "txtObs@16, obs height 1635"},
        LayoutCase{
            "NotesAtRowThirteen", without(everyField(), {"Morada"}),
            "txtTelefone1@1, txtTelefone2@2, txtFax@3, txtTelemovel1@4, txtTelemovel2@5, txtTelemovel3@6, "
            "txtEmail1@7, txtEmail2@8, txtWebsite@9, txtGrupo@10, txtAniversario@11, txtIdade@12, "
            "txtObs@13, obs height 2700"}),
    [](const auto &info) { return std::string(info.param.name); });

class Panel : public ContactWindowTest
{
  protected:
    // The commands that need a shown contact, by whether they are enabled.
    static QString contactCommands(const Main &w)
    {
        // Names the enabled commands in a fixed order, with toolbar buttons by their key, so one
        // string compare checks them all and an empty string means every one is off.
        QStringList on;
        const std::pair<const char *, bool> states[] = {
            {"cmdEditar", w.cmdEditar->isEnabled()},
            {"cmdEliminar", w.cmdEliminar->isEnabled()},
            {"EditarContacto", w.EditarContacto->isEnabled()},
            {"EliminarContacto", w.EliminarContacto->isEnabled()},
            {"Anterior", w.Anterior->isEnabled()},
            {"Seguinte", w.Seguinte->isEnabled()},
            {"Email", w.Email->isEnabled()},
            {"RightClickEmail", w.RightClickEmail->isEnabled()},
            {"Website", w.Website->isEnabled()},
            {"RightClickWebsite", w.RightClickWebsite->isEnabled()},
        };
        for (const auto &[name, enabled] : states) {
            if (enabled)
                on << QLatin1String(name);
        }
        for (const char *key :
             {"editar_contacto", "eliminar_contacto", "cima", "baixo", "enviar_email", "visitar_website"}) {
            if (w.Toolbar1Button(QLatin1String(key))->isEnabled())
                on << QLatin1String(key);
        }
        return on.join(u' ');
    }
};

TEST_F(Panel, ShowsTheTextsOfAFullContactAndEnablesEveryContactCommand)
{
    const qint64 id = addContact(QString::fromUtf8("Ana Sá"), everyField());
    addContact(QStringLiteral("Bruno"));
    Main &w = open();
    // Before any contact is shown, every contact command is off.
    EXPECT_EQ(contactCommands(w), QString());

    w.selectContactById(id);
    EXPECT_EQ(w.txtGrupo->text(), QStringLiteral("Amigos"));
    EXPECT_EQ(w.txtTelemovel3->text(), QStringLiteral("910 000 003"));
    EXPECT_EQ(w.txtAniversario->text(), QStringLiteral("5 March 1980"));
    EXPECT_EQ(w.txtIdade->text(), QStringLiteral("44 ") + Ler_Texto(50));
    EXPECT_EQ(w.txtMorada->toPlainText(), QStringLiteral("Rua Direita 1\nLisboa"));
    EXPECT_EQ(state().IDContactoActual, id);
    // The contact added first stands at list index 0.
    EXPECT_EQ(state().IndiceContactoActual, 0);
    // The status timer starts once a contact is shown.
    EXPECT_TRUE(w.TimerStatusOfContact->Enabled());
    EXPECT_EQ(contactCommands(w),
              QStringLiteral("cmdEditar cmdEliminar EditarContacto EliminarContacto Anterior "
                             "Seguinte Email RightClickEmail Website RightClickWebsite "
                             "editar_contacto eliminar_contacto cima baixo enviar_email "
                             "visitar_website"));
    EXPECT_TRUE(MsgBox::shown().isEmpty());
}

// A value of megabytes (an old data file may hold one) shows at once as a
// bounded prefix and stays whole in the book.
TEST_F(Panel, ValuesOfMegabytesShowAtOnceAsABoundedPrefix)
{
    // 2 MiB of digits, far beyond what a one-line box draws.
    const QString huge = QString(2 * 1024 * 1024, u'9');
    const QString name = QString(100000, u'N');
    const qint64 id = addContact(name, {{"Telefone1", huge},
                                        {"Email1", huge + QStringLiteral("@example.org")},
                                        {"Website", QStringLiteral("www.") + huge}});
    Main &w = open();

    w.selectContactById(id);
    for (QLineEdit *box : {w.txtTelefone1, w.txtEmail1, w.txtWebsite}) {
        // grab() paints each box, so drawing the huge value is exercised too. Each box holds only
        // kBoundedLineLength characters of the value.
        box->grab();
        EXPECT_EQ(box->text().size(), kBoundedLineLength) << box->objectName().toStdString();
    }
    EXPECT_TRUE(w.txtTelefone1->text() == huge.left(kBoundedLineLength));
    // The delete question quotes the 100000-character name, yet its text stays under twice
    // kBoundedLineLength. Answering No keeps the contact.
    MsgBox::setNextAnswer(MsgBox::No);
    w.cmdEliminar_Click();
    ASSERT_EQ(MsgBox::shown().size(), 1);
    EXPECT_LT(MsgBox::shown()[0].text.size(), 2 * kBoundedLineLength);

    const Recordset rs = DE::instance().run("cmdEditarNome", {QString::number(id)});
    // Reading the record back shows the values stored in the book are still whole.
    EXPECT_TRUE(rs.text(QStringLiteral("Telefone1")) == huge);
    EXPECT_TRUE(rs.text(QStringLiteral("Nome")) == name);
}

TEST_F(Panel, AContactWithoutAddressesDisablesTheMailAndSiteCommands)
{
    const qint64 full = addContact(QStringLiteral("Ana"), everyField());
    const qint64 bare = addContact(QStringLiteral("Bruno"), {{"Email2", "b@example.org"}});
    Main &w = open();
    w.selectContactById(full);
    // Showing the full contact first proves the site commands are turned off again, not just left
    // off. Bruno's single second address keeps the mail commands on.
    w.selectContactById(bare);
    EXPECT_EQ(contactCommands(w),
              QStringLiteral("cmdEditar cmdEliminar EditarContacto EliminarContacto Anterior "
                             "Seguinte Email RightClickEmail editar_contacto "
                             "eliminar_contacto cima baixo enviar_email"));
}

// A birth date that cannot be shown still shows this contact, every box of it,
// and leaves nothing of the contact shown before.
struct BadDateCase
{
    // One bad date: dia, mes and ano are stored as text, and aniversario is the text expected in
    // the birthday box.
    const char *name;
    const char *dia;
    const char *mes;
    const char *ano;
    const char *aniversario;
};

class PanelBadDate : public Panel, public ::testing::WithParamInterface<BadDateCase>
{
};

TEST_P(PanelBadDate, ShowsThisContactWithoutAgeAndSaysSo)
{
    const qint64 before = addContact(QStringLiteral("Ana"), everyField());
    const qint64 bad = addContact(QStringLiteral("Bruno"), {{"Telefone2", "22"},
                                                            {"Dia", QString::fromLatin1(GetParam().dia)},
                                                            {"Mes", QString::fromLatin1(GetParam().mes)},
                                                            {"Ano", QString::fromLatin1(GetParam().ano)}});
    Main &w = open();
    // A full contact is shown first, so the checks below prove none of its values remain.
    w.selectContactById(before);
    w.selectContactById(bad);

    ASSERT_EQ(MsgBox::shown().size(), 1) << MsgBox::shown().first().text.toStdString();
    EXPECT_EQ(MsgBox::shown().first().text, Ler_Texto(256));
    EXPECT_EQ(MsgBox::shown().first().icon, MsgBox::Critical);
    // The birthday is still laid out, at row 3, but the age box is not.
    EXPECT_EQ(layoutOf(w), QStringLiteral("txtTelefone2@1, txtGrupo@2, txtAniversario@3"));
    EXPECT_EQ(w.txtAniversario->text(), QString::fromLatin1(GetParam().aniversario));
    for (QLineEdit *box : {w.txtTelefone1, w.txtEmail1, w.txtWebsite, w.txtIdade})
        EXPECT_TRUE(box->text().isEmpty()) << box->objectName().toStdString();
    EXPECT_TRUE(w.txtObs->toPlainText().isEmpty());
    EXPECT_EQ(state().IDContactoActual, bad);
    // Bruno is the second row.
    EXPECT_EQ(state().IndiceContactoActual, 1);
    EXPECT_FALSE(w.Email->isEnabled());

    // The commands act on the contact shown.
    MsgBox::setNextAnswer(MsgBox::No);
    // The delete question names Bruno, so the commands follow the contact whose date failed.
    w.cmdEliminar_Click();
    EXPECT_EQ(MsgBox::shown().last().text, Ler_Texto(54) + QStringLiteral(" Bruno?"));
}

// There is no 31 April; "19x0" is not a number; month 14 has no name, so the box shows the raw
// "14".
INSTANTIATE_TEST_SUITE_P(Dates, PanelBadDate,
                         ::testing::Values(BadDateCase{"NoSuchDay", "31", "4", "1990", "31 April 1990"},
                                           BadDateCase{"YearNotANumber", "5", "3", "19x0", "5 March 19x0"},
                                           BadDateCase{"NoSuchMonth", "5", "14", "1990", "5 14 1990"}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(Panel, ABirthYearAfterTodayShowsNoAge)
{
    // A year later than today still shows the birthday, but leaves the age box hidden and raises
    // no message.
    const qint64 id = addContact(QStringLiteral("Ana"), {{"Dia", "1"}, {"Mes", "1"}, {"Ano", "2030"}});
    Main &w = open();
    w.selectContactById(id);
    EXPECT_EQ(layoutOf(w), QStringLiteral("txtGrupo@1, txtAniversario@2"));
    EXPECT_TRUE(w.txtIdade->text().isEmpty());
    EXPECT_TRUE(MsgBox::shown().isEmpty());
}

TEST_F(Panel, AContactGoneFromTheBookBlanksThePanelAndDisablesItsCommands)
{
    writePicture(QStringLiteral("ana.png"), QSize(50, 50));
    Fields withPhoto = everyField();
    withPhoto.push_back({"Fotografia", "ana.png"});
    const qint64 ana = addContact(QStringLiteral("Ana"), withPhoto);
    const qint64 gone = addContact(QStringLiteral("Bruno"), everyField());
    Main &w = open();
    w.selectContactById(ana);
    // Bruno is removed from the book while the window still lists him.
    DE::instance().run("cmdEliminarNome", {QString::number(gone)});

    // Row 1 is Bruno, the contact just removed.
    w.ListaNomes->setListIndex(1);
    ASSERT_EQ(MsgBox::shown().size(), 1) << MsgBox::shown().first().text.toStdString();
    // The message joins Ler_Texto(256) and Ler_Texto(2462) with a blank line between them.
    EXPECT_EQ(MsgBox::shown().first().text, Ler_Texto(256) + QStringLiteral("\n\n") + Ler_Texto(2462));
    EXPECT_EQ(layoutOf(w), QString());
    EXPECT_EQ(contactCommands(w), QString());
    EXPECT_EQ(w.fullSizePicture().pixelColor(0, 0), QColor(Qt::lightGray)); // not Ana's photo

    // Delete from the keyboard has nothing to act on: Ana stays.
    w.Form_KeyDown(Qt::Key_Delete, Qt::NoModifier);
    // No delete question is added: the message count stays at one.
    EXPECT_EQ(MsgBox::shown().size(), 1);
    EXPECT_EQ(contactCount(), 1);
}

// --- presence ---

struct PresenceCase
{
    // status is the text stored for the contact, picture is the resource icon expected, and button
    // and commands are the expected enabled states.
    const char *status;
    const char *picture;
    bool button;
    bool commands;
};

class PanelPresence : public Panel, public ::testing::WithParamInterface<PresenceCase>
{
};

TEST_P(PanelPresence, ShowsTheStoredStatusAndEnablesMessagesByIt)
{
    // A message sender is set, so only the status decides the enabled states.
    neighbours().enviarMensagem = [] {};
    const qint64 id = addContact(QStringLiteral("Ana"));
    setPresence(id, QString::fromLatin1(GetParam().status));
    Main &w = open();
    w.selectContactById(id);

    QAction *button = w.Toolbar1Button(QStringLiteral("messenger"));
    const QSize size(24, 24);
    // The expected icon is rendered from the resources at the same 24x24 size, so the two images
    // compare pixel for pixel.
    const QImage expected =
        QIcon(QStringLiteral(":/icons/%1.svg").arg(QLatin1String(GetParam().picture))).pixmap(size).toImage();
    ASSERT_FALSE(expected.isNull()) << "the presence pictures must be in the resources";
    EXPECT_EQ(button->icon().pixmap(size).toImage(), expected);
    EXPECT_EQ(button->isEnabled(), GetParam().button);
    EXPECT_EQ(w.mnuMessenger->isEnabled(), GetParam().commands);
    EXPECT_EQ(w.RightClickMessenger->isEnabled(), GetParam().commands);
}

// An empty status and "0" show the none picture with everything off. "1" shows offline, with the
// button on but the message commands off. The remaining statuses listed turn both on.
INSTANTIATE_TEST_SUITE_P(Statuses, PanelPresence,
                         ::testing::Values(PresenceCase{"", "presence_none", false, false},
                                           PresenceCase{"0", "presence_none", false, false},
                                           PresenceCase{"1", "presence_offline", true, false},
                                           PresenceCase{"2", "presence_online", true, true},
                                           PresenceCase{"10", "presence_busy", true, true},
                                           PresenceCase{"18", "presence_away", true, true},
                                           PresenceCase{"34", "presence_away", true, true},
                                           PresenceCase{"14", "presence_online", true, true}));

TEST_F(Panel, WithoutAMessengerClientTheMessageCommandsStayDisabled)
{
    const qint64 id = addContact(QStringLiteral("Ana"));
    // Unlike PanelPresence, no enviarMensagem is set here. Status "2", which enables messages
    // there, leaves them off.
    setPresence(id, QStringLiteral("2"));
    Main &w = open();
    w.selectContactById(id);
    EXPECT_FALSE(w.Toolbar1Button(QStringLiteral("messenger"))->isEnabled());
    EXPECT_FALSE(w.mnuMessenger->isEnabled());
    EXPECT_FALSE(w.RightClickMessenger->isEnabled());
    w.mnuMessenger_Click(); // nothing to send through: no message, no failure
    EXPECT_TRUE(MsgBox::shown().isEmpty());
}

// --- photo ---

enum class Shown { Photo, NoPhoto, ErrorPicture };

struct PhotoCase
{
    const char *name;
    const char *fotografia; // "@" stands for the program folder
    Shown shown;
};

class PanelPhoto : public Panel, public ::testing::WithParamInterface<PhotoCase>
{
};

TEST_P(PanelPhoto, FitsThePhotoOrShowsTheErrorPicture)
{
    // A photo of 300 x 200 pixels (4500 x 3000 twips: half of it is shown).
    ASSERT_TRUE(QDir(programDir()).mkdir(QStringLiteral("fotos")));
    // 300 x 200 pixels is 4500 x 3000 twips at 15 twips per pixel.
    writePicture(QStringLiteral("fotos/ana.png"), QSize(300, 200));
    // A file with a picture extension that holds only text, so loading it must fail.
    QFile text(filePath(QStringLiteral("fotos/notes.jpg")));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("no picture");
    text.close();

    QString fotografia = QString::fromLatin1(GetParam().fotografia);
    // "@" becomes the program folder, turning the case into an absolute path.
    fotografia.replace(u'@', programDir());
    // Ana, shown first, has a real photo, so every case must replace it rather than leave it in
    // place.
    const qint64 before = addContact(QStringLiteral("Ana"), {{"Fotografia", "fotos/ana.png"}});
    const qint64 id = addContact(QStringLiteral("Bruno"), {{"Fotografia", fotografia}, {"Telefone1", "21"}});
    Main &w = open();
    w.selectContactById(before);
    w.selectContactById(id);

    QSize natural;
    QRect thumb;
    QColor colour;
    switch (GetParam().shown) {
    case Shown::Photo:
        natural = QSize(300, 200);
        // 2250 x 1500 twips centred in the box from Top 390.
        thumb = QRect(int(std::lround((5280 + 82.5) / 15)), int(std::lround((390 + 412.5) / 15)), 150, 100);
        colour = QColor(Qt::darkCyan);
        break;
    case Shown::NoPhoto:
        // The no-photo picture is 120 x 120 and fills the whole box, as the error picture does.
        natural = QSize(120, 120);
        thumb = Twips::rect(5280, 400, 2415, 2325);
        colour = QColor(Qt::lightGray);
        break;
    case Shown::ErrorPicture:
        natural = QSize(100, 90);
        thumb = Twips::rect(5280, 400, 2415, 2325);
        colour = QColor(Qt::red);
        break;
    }
    EXPECT_EQ(w.Thumb->geometry(), thumb);
    EXPECT_EQ(w.Thumb->pixmap().size(), thumb.size());
    const QImage fullSize = w.fullSizePicture();
    EXPECT_EQ(fullSize.size(), natural);
    EXPECT_EQ(fullSize.pixelColor(5, 5).name(), colour.name());
    // The original sizes in state() are the picture's natural size in twips, not the thumbnail's.
    EXPECT_EQ(state().LarguraOriginal, Twips::fromPixels(natural.width()));
    EXPECT_EQ(state().AlturaOriginal, Twips::fromPixels(natural.height()));
    // The rest of the panel is laid out as usual and no message is shown.
    EXPECT_EQ(layoutOf(w), QStringLiteral("txtTelefone1@1, txtGrupo@2"));
    EXPECT_TRUE(MsgBox::shown().isEmpty());
}

// Backslashes in a relative path work as separators. A drive path, a network path, a missing file,
// a text file and a folder all give the error picture.
INSTANTIATE_TEST_SUITE_P(
    Paths, PanelPhoto,
    ::testing::Values(PhotoCase{"Relative", "fotos\\ana.png", Shown::Photo},
                      PhotoCase{"RelativeWithSlash", "fotos/ana.png", Shown::Photo},
                      PhotoCase{"Absolute", "@/fotos/ana.png", Shown::Photo},
                      PhotoCase{"None", "", Shown::NoPhoto},
                      PhotoCase{"Missing", "fotos/nobody.jpg", Shown::ErrorPicture},
                      PhotoCase{"NotAPicture", "fotos/notes.jpg", Shown::ErrorPicture},
                      PhotoCase{"WindowsDrive", "C:\\Fotos\\ana.png", Shown::ErrorPicture},
                      PhotoCase{"WindowsNetwork", "\\\\servidor\\fotos\\ana.png", Shown::ErrorPicture},
                      PhotoCase{"Folder", "fotos", Shown::ErrorPicture}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(Panel, WithoutTheErrorPictureTheThumbnailIsEmptyAndNothingBreaks)
{
    // With the error picture file gone, a missing photo leaves both pictures null, while the rest
    // of the panel still fills.
    QFile::remove(filePath(QStringLiteral("fotoerro_big.jpg")));
    const qint64 id = addContact(QStringLiteral("Ana"), {{"Fotografia", "missing.jpg"}});
    Main &w = open();
    w.selectContactById(id);
    EXPECT_TRUE(w.Thumb->pixmap().isNull());
    EXPECT_TRUE(w.fullSizePicture().isNull());
    EXPECT_EQ(w.txtGrupo->text(), QStringLiteral("Amigos"));
}

// --- the list's mouse ---

TEST_F(Panel, TheRightButtonOpensThePopUpForTheShownContactWithoutSelecting)
{
    addContact(QStringLiteral("Ana"));
    addContact(QStringLiteral("Bruno"));
    Main &w = open();
    w.show();
    QWidget *rows = w.ListaNomes->viewport();
    // The centre of the second row, Bruno's.
    const QPoint second = w.ListaNomes->visualRect(w.ListaNomes->model()->index(1, 0)).center();
    const auto click = [&](QEvent::Type type) {
        // A press carries the right button as held; a release carries no buttons.
        QMouseEvent event(type, second, rows->mapToGlobal(second), Qt::RightButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::RightButton,
                          Qt::NoModifier);
        QApplication::sendEvent(rows, &event);
    };

    click(QEvent::MouseButtonPress);
    click(QEvent::MouseButtonRelease);
    EXPECT_FALSE(w.RightClick->isVisible()); // no contact shown yet

    w.ListaNomes->setListIndex(0);
    click(QEvent::MouseButtonPress);
    click(QEvent::MouseButtonRelease);
    // The right click on row 1 leaves row 0 selected: the pop-up acts on the shown contact, not on
    // the row under the pointer.
    EXPECT_EQ(w.ListaNomes->ListIndex(), 0);
    // The panel still shows Ana, who has no birth date, so her age box stays hidden.
    EXPECT_EQ(w.txtIdade->isHidden(), true);
    EXPECT_TRUE(w.RightClick->isVisible());
    // The pop-up is hidden before the window is torn down.
    w.RightClick->hide();
}

TEST_F(Panel, DoubleClickIsTheEditCommand)
{
    state().PermEditar = false;
    const qint64 id = addContact(QStringLiteral("Ana"));
    Main &w = open();
    w.selectContactById(id);
    // Emitting doubleClicked directly runs the edit command, which, with PermEditar off, shows
    // only Ler_Texto(102).
    emit w.ListaNomes->doubleClicked(w.ListaNomes->model()->index(0, 0));
    ASSERT_EQ(MsgBox::shown().size(), 1);
    EXPECT_EQ(MsgBox::shown().first().text, Ler_Texto(102));
}

TEST_F(Panel, GridRowsOutsideOneToSeventeenHaveNoPlace)
{
    // Rows 1 to 10 form the left column at Left 420, from Top 2820 to 5880. Row 11 starts the
    // right column at Left 5160, again at 2820, and row 17 reaches 4860. Both columns fit a step
    // of 340 twips: (5880 - 2820) / 9 on the left, and 2820 + 6 x 340 = 4860 on the right.
    EXPECT_EQ(Main::Calcular_Topo(1), 2820);
    EXPECT_EQ(Main::Calcular_Topo(10), 5880);
    EXPECT_EQ(Main::Calcular_Topo(11), 2820);
    EXPECT_EQ(Main::Calcular_Topo(17), 4860);
    EXPECT_EQ(Main::Calcular_Esquerda(10), 420);
    EXPECT_EQ(Main::Calcular_Esquerda(11), 5160);
    // Rows 0, 18 and -1 fall outside the grid and give -1 for both coordinates.
    for (int row : {0, 18, -1}) {
        EXPECT_EQ(Main::Calcular_Topo(row), -1);
        EXPECT_EQ(Main::Calcular_Esquerda(row), -1);
    }
}

} // namespace
