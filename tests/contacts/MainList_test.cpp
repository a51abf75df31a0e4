#include "shell/MainFixture.h"
#include "ui/Twips.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTest>

#include <algorithm>

namespace {

// Counts a signal's emissions (the test programs do not link Qt Test).
template <typename Sender, typename Signal> std::shared_ptr<int> countOf(Sender *sender, Signal signal)
{
    auto count = std::make_shared<int>(0);
    QObject::connect(sender, signal, [count] { ++*count; });
    return count;
}

// A book with a user (ID 1) who sees the shared group "Shared" and his own
// "Mine", but not "Theirs" of another user; one contact's group is gone.
class MainList : public MainWindowTest
{
  protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        QFile::copy(QStringLiteral(ZEMBRA_PROGRAM_DIR "/semfoto_big.jpg"),
                    filePath(QStringLiteral("semfoto_big.jpg")));
        sql("UPDATE TblConfig SET Idioma = 'InglesUK';"
            "INSERT INTO TblUsers (Utilizador, Pass) VALUES ('ana', 'x');"
            "INSERT INTO TblGrupos (ID, NomeGrupo, IdUtilizador) VALUES (1, 'Shared', 0), (2, 'Mine', 1), "
            "(3, 'Theirs', 7), (4, 'Lonely', 0);"
            "INSERT INTO TblLista (ID, Nome, Grupo) VALUES (10, 'Zé', 1), (11, 'ana', 2), (12, 'Álvaro', 1), "
            "(13, 'Bruno', 3), (14, 'Carla', 99), (15, 'Ana', 2), (16, 'Solo', 4)");
        neighbours().loginArranque = [] {
            state().UtilizadorActual = QStringLiteral("ana");
            state().IDUtilizador = QStringLiteral("1");
        };
    }

    QStringList listed(const Main &window) const
    {
        QStringList rows;
        for (int i = 0; i < window.ListaNomes->ListCount(); ++i)
            rows << QStringLiteral("%1=%2")
                        .arg(window.ListaNomes->List(i))
                        .arg(window.ListaNomes->ItemData(i));
        return rows;
    }

    // Chooses the filter entry of the group, as the user does.
    void choose(Main &window, const QString &group)
    {
        window.ComboGrupos->setListIndex(window.ComboGrupos->findText(group));
    }
};

TEST_F(MainList, ListsTheSharedAndOwnGroupsByName)
{
    Main &window = start();

    EXPECT_EQ(window.ComboGrupos->ListCount(), 4); // all groups, Lonely, Mine, Shared
    EXPECT_EQ(listed(window), (QStringList{"Álvaro=12", "ana=11", "Ana=15", "Solo=16", "Zé=10"}));
    EXPECT_EQ(window.lblContador->text(), "Contacts: 5");
    EXPECT_EQ(state().GrupoSeleccionado, "0");
    EXPECT_EQ(window.ListaNomes->ListIndex(), -1);

    choose(window, QStringLiteral("Mine"));
    EXPECT_EQ(listed(window), (QStringList{"ana=11", "Ana=15"}));
    EXPECT_EQ(window.lblContador->text(), "Contacts: 2");
    EXPECT_EQ(state().GrupoSeleccionado, "2");
}

// Each reload writes into the memory of the list before it, larger or
// smaller: nothing of the last list may show through in the rows, the
// contacts' rows by ID or the quick search.
TEST_F(MainList, SwitchingGroupsBackAndForthLeavesNothingOfTheLastList)
{
    Main &window = start();
    const QStringList all{"Álvaro=12", "ana=11", "Ana=15", "Solo=16", "Zé=10"};
    const struct
    {
        int entry; // in the filter: 0 all groups, 1 Lonely, 2 Mine, 3 Shared
        QStringList rows;
    } steps[] = {
        {2, {"ana=11", "Ana=15"}}, {0, all}, {3, {"Álvaro=12", "Zé=10"}}, {1, {"Solo=16"}}, {0, all}};
    for (const auto &step : steps) {
        window.ComboGrupos->setListIndex(step.entry);
        EXPECT_EQ(listed(window), step.rows) << step.entry;
        for (qint64 id = 10; id <= 16; ++id) {
            const auto listedRow = std::find_if(step.rows.begin(), step.rows.end(), [&](const QString &row) {
                return row.endsWith(QStringLiteral("=%1").arg(id));
            });
            const int row = listedRow == step.rows.end() ? -1 : int(listedRow - step.rows.begin());
            EXPECT_EQ(window.rowOfContact(id), row) << step.entry << ' ' << id;
        }
        for (const QString &typed : {QStringLiteral("z"), QStringLiteral("AN"), QStringLiteral("so")}) {
            const auto begins = [&](const QString &row) {
                return row.startsWith(typed, Qt::CaseInsensitive);
            };
            const auto first = std::find_if(step.rows.begin(), step.rows.end(), begins);
            EXPECT_EQ(window.quickSearchRow(typed),
                      first == step.rows.end() ? -1 : int(first - step.rows.begin()))
                << step.entry << ' ' << typed.toStdString();
        }
    }
}

// Group IDs far beyond the others' (a book merged from elsewhere) are looked
// up another way; the same rule holds.
TEST_F(MainList, GroupsWithFarApartIdsFollowTheSameRule)
{
    sql("INSERT INTO TblGrupos (ID, NomeGrupo, IdUtilizador) VALUES (5000000, 'Far', 0), "
        "(5000001, 'Far theirs', 7);"
        "INSERT INTO TblLista (ID, Nome, Grupo) VALUES (30, 'Far one', 5000000), (31, 'Far other', 5000001), "
        "(32, 'Far gone', 5000002)");
    Main &window = start();

    EXPECT_EQ(listed(window),
              (QStringList{"Álvaro=12", "ana=11", "Ana=15", "Far one=30", "Solo=16", "Zé=10"}));
}

TEST_F(MainList, SelectsAContactByItsIdAfterAReload)
{
    Main &window = start();
    const auto clicks = countOf(window.ListaNomes, &ListBox::Click);

    window.selectContactById(15);
    EXPECT_EQ(window.ListaNomes->ListIndex(), window.rowOfContact(15));
    EXPECT_EQ(window.ListaNomes->ItemData(window.ListaNomes->ListIndex()), 15);
    EXPECT_EQ(*clicks, 1);

    // Another contact of the same name comes first after the reload.
    sql("INSERT INTO TblLista (ID, Nome, Grupo) VALUES (9, 'Ana', 1)");
    window.Carregar_Tabela();
    EXPECT_EQ(window.ListaNomes->ListIndex(), -1);
    window.selectContactById(15);
    EXPECT_EQ(window.ListaNomes->ItemData(window.ListaNomes->ListIndex()), 15);
    EXPECT_EQ(window.rowOfContact(9), 1);

    // A contact that is not listed selects nothing.
    window.selectContactById(13);
    window.Carregar_Tabela();
    window.selectContactById(13);
    EXPECT_EQ(window.rowOfContact(13), -1);
    EXPECT_EQ(window.ListaNomes->ListIndex(), -1);
}

TEST_F(MainList, TheOnlyContactOfAGroupIsShownAtOnce)
{
    Main &window = start();
    const auto clicks = countOf(window.ListaNomes, &ListBox::Click);

    choose(window, QStringLiteral("Lonely"));

    EXPECT_EQ(listed(window), QStringList{"Solo=16"});
    EXPECT_EQ(window.ListaNomes->ListIndex(), 0);
    EXPECT_EQ(*clicks, 1);
}

TEST_F(MainList, AnEmptyGroupLeavesABlankPanelAndTheCommandsOff)
{
    sql("INSERT INTO TblGrupos (ID, NomeGrupo, IdUtilizador) VALUES (5, 'Empty', 0)");
    Main &window = start();
    window.selectContactById(12);

    choose(window, QStringLiteral("Empty"));

    EXPECT_EQ(window.ListaNomes->ListCount(), 0);
    EXPECT_EQ(window.lblContador->text(), "Contacts: 0");
    EXPECT_FALSE(window.cmdEditar->isEnabled());
    EXPECT_FALSE(window.cmdEliminar->isEnabled());
    for (QAction *command : {window.EditarContacto, window.EliminarContacto, window.Email, window.Website,
                             window.Anterior, window.Seguinte})
        EXPECT_FALSE(command->isEnabled()) << command->objectName().toStdString();
    for (const char *key :
         {"editar_contacto", "eliminar_contacto", "enviar_email", "visitar_website", "cima", "baixo"})
        EXPECT_FALSE(window.Toolbar1Button(QString::fromLatin1(key))->isEnabled()) << key;
    EXPECT_FALSE(window.txtGrupo->isVisibleTo(&window));
    EXPECT_FALSE(window.imgGrupo->isVisibleTo(&window));
    // The no-photo picture fills the whole thumbnail box.
    EXPECT_EQ(window.Thumb->geometry(), Twips::rect(5280, 400, 2415, 2325));
    ASSERT_FALSE(window.Thumb->pixmap().isNull());
    EXPECT_EQ(state().LarguraOriginal, Twips::fromPixels(window.Thumb->pixmap().width()));
    EXPECT_EQ(state().AlturaOriginal, Twips::fromPixels(window.Thumb->pixmap().height()));
    // The shown contact is remembered until another is shown.
    EXPECT_EQ(state().IDContactoActual, 12);
}

TEST_F(MainList, ClearingRunsNoHandlerOfTheBoxes)
{
    Main &window = start();
    window.txtTelefone1->setText(QStringLiteral("210 000 000"));
    window.txtObs->setPlainText(QStringLiteral("notes"));
    window.txtTelefone1->show();
    const auto edits = countOf(window.txtTelefone1, &QLineEdit::textChanged);
    const auto notes = countOf(window.txtObs, &QPlainTextEdit::textChanged);

    window.Limpar_Dados();

    EXPECT_EQ(window.txtTelefone1->text(), "");
    EXPECT_EQ(window.txtObs->toPlainText(), "");
    EXPECT_FALSE(window.txtTelefone1->isVisibleTo(&window));
    EXPECT_EQ(*edits, 0);
    EXPECT_EQ(*notes, 0);
    EXPECT_EQ(window.ListaNomes->ListCount(), 0);
    EXPECT_EQ(window.rowOfContact(12), -1);
}

TEST_F(MainList, TypingIntoTheGroupFilterChangesNothing)
{
    Main &window = start();
    const auto reloads = countOf(window.ComboGrupos, &ComboBox::Click);

    for (const char *letter : {"M", "s", "L"}) {
        QKeyEvent key(QEvent::KeyPress, 0, Qt::NoModifier, QString::fromLatin1(letter));
        QApplication::sendEvent(window.ComboGrupos, &key);
    }

    EXPECT_EQ(window.ComboGrupos->ListIndex(), 0);
    EXPECT_EQ(*reloads, 0);
}

TEST_F(MainList, ANameStoredAsNullIsAnEmptyEntry)
{
    sql("INSERT INTO TblLista (ID, Nome, Grupo) VALUES (20, NULL, 4)");
    Main &window = start();
    choose(window, QStringLiteral("Lonely"));
    EXPECT_EQ(listed(window), (QStringList{"=20", "Solo=16"}));
}

// A name of 50 MB (as an old data file can bring) is listed whole, found by
// the quick search and drawn from a bounded prefix: once the window has read
// the book (which reads the whole name), it paints and searches at once.
TEST_F(MainList, AHugeNameIsListedFoundAndPaintedAtOnce)
{
    constexpr qsizetype kRepeats = 12500000; // 'ão ' is four bytes
    sql("INSERT INTO TblLista (ID, Nome, Grupo) "
        "VALUES (40, 'Aa ' || replace(hex(zeroblob(12500000)), '00', 'ão '), 1)");
    Main &window = start();
    window.show();
    window.ListaNomes->viewport()->repaint();
    window.ListaNomes->scrollToBottom();
    window.ListaNomes->scrollToTop();
    window.ListaNomes->viewport()->repaint();
    const int found = window.quickSearchRow(QString::fromUtf8("AA ÃO Ã"));

    EXPECT_EQ(found, 0);
    EXPECT_EQ(window.ListaNomes->ItemData(0), 40);
    EXPECT_EQ(window.ListaNomes->utf8(0).size(), 3 + 4 * kRepeats); // nothing stored is cut
    const QString drawn = window.ListaNomes->model()->index(0, 0).data().toString();
    EXPECT_TRUE(drawn.startsWith(QString::fromUtf8("Aa ão ão")));
    EXPECT_LE(drawn.size(), 1200);

    // Typed as the user types it, the text selects the contact.
    window.txtProcura->setFocus();
    QTest::keyClicks(window.txtProcura, QStringLiteral("aa "));
    QTest::sendKeyEvent(QTest::Click, window.txtProcura, Qt::Key_unknown, QString::fromUtf8("ã"),
                        Qt::NoModifier);
    EXPECT_EQ(window.txtProcura->text(), QString::fromUtf8("aa ã"));
    EXPECT_EQ(window.ListaNomes->ListIndex(), 0);
}

} // namespace
