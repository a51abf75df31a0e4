#include "contacts/ContactWindow.h"
#include "ui/FocusColours.h"

#include <QApplication>
#include <QKeyEvent>

namespace {

class QuickSearch : public ContactWindowTest
{
  protected:
    Main &openBook()
    {
        for (const char *name : {"Ana", "Mário", "Marta"})
            ids.append(addContact(QString::fromUtf8(name)));
        Main &w = open();
        w.show();
        QApplication::setActiveWindow(&w); // so focus changes send their events
        return w;
    }

    void press(QWidget *target, int key, const QString &text = QString())
    {
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier, text);
        QApplication::sendEvent(target, &event);
    }

    void focus(Main &w)
    {
        w.txtProcura->setFocus(Qt::MouseFocusReason);
        ASSERT_TRUE(w.txtProcura->hasFocus());
    }

    QList<qint64> ids;
};

TEST_F(QuickSearch, SelectsTheFirstNameBeginningWithTheTextIgnoringCaseAndAccents)
{
    Main &w = openBook();
    const struct
    {
        const char *typed;
        qint64 shown;
    } steps[] = {{"m", ids[1]}, {"MART", ids[2]}, {"MARTX", ids[2]}, {"", ids[0]}, {"má", ids[1]}};
    for (const auto &step : steps) {
        w.txtProcura->setText(QString::fromUtf8(step.typed));
        EXPECT_EQ(w.ListaNomes->ItemData(w.ListaNomes->ListIndex()), step.shown) << step.typed;
        EXPECT_EQ(state().IDContactoActual, step.shown) << step.typed; // and the panel shows it
    }
    EXPECT_TRUE(MsgBox::shown().isEmpty());
}

TEST_F(QuickSearch, FindsNamesOfTheNewListAfterAReload)
{
    Main &w = openBook();
    w.txtProcura->setText(QStringLiteral("m"));
    const qint64 bea = addContact(QStringLiteral("Beatriz"));
    w.Carregar_Tabela();
    w.txtProcura->setText(QStringLiteral("b"));
    EXPECT_EQ(state().IDContactoActual, bea);
}

TEST_F(QuickSearch, TypingIntoAnEmptyListSaysItIsEmptyEveryTime)
{
    Main &w = open();
    w.txtProcura->setText(QStringLiteral("a"));
    w.txtProcura->setText(QStringLiteral("ab"));
    ASSERT_EQ(MsgBox::shown().size(), 2);
    EXPECT_EQ(MsgBox::shown().first().text, Ler_Texto(2));
    EXPECT_EQ(MsgBox::shown().first().icon, MsgBox::NoIcon);
}

TEST_F(QuickSearch, FocusSelectsTheTextLightsTheBoxAndTakesTheWindowsKeys)
{
    Main &w = openBook();
    w.txtProcura->setText(QStringLiteral("Mar"));
    w.ListaNomes->setFocus();
    ASSERT_TRUE(w.keyPreview());
    focus(w);
    EXPECT_EQ(w.txtProcura->selectedText(), QStringLiteral("Mar"));
    EXPECT_EQ(w.txtProcura->palette().color(QPalette::Base), QColor(255, 255, 192));
    EXPECT_FALSE(w.keyPreview());

    w.ListaNomes->setFocus();
    EXPECT_EQ(w.txtProcura->palette().color(QPalette::Base), QColor(Qt::white));
    EXPECT_TRUE(w.keyPreview());
}

TEST_F(QuickSearch, DeleteInTheBoxDeletesACharacterNotTheContact)
{
    Main &w = openBook();
    w.txtProcura->setText(QStringLiteral("Mar"));
    ASSERT_EQ(state().IDContactoActual, ids[2]);
    ASSERT_TRUE(w.cmdEliminar->isEnabled());
    focus(w);
    w.txtProcura->setCursorPosition(0);

    // No shortcut may take the key from the box: it claims Delete for itself.
    QKeyEvent override(QEvent::ShortcutOverride, Qt::Key_Delete, Qt::NoModifier);
    QApplication::sendEvent(w.txtProcura, &override);
    EXPECT_TRUE(override.isAccepted());
    press(w.txtProcura, Qt::Key_Delete);

    EXPECT_EQ(w.txtProcura->text(), QStringLiteral("ar"));
    EXPECT_TRUE(MsgBox::shown().isEmpty()); // no delete question
    EXPECT_EQ(contactCount(), 3);
}

TEST_F(QuickSearch, KeysOfTheBoxEditAndStepThroughTheList)
{
    Main &w = openBook();
    w.txtProcura->setText(QStringLiteral("mar"));
    focus(w);

    ASSERT_EQ(state().IDContactoActual, ids[2]);
    press(w.txtProcura, Qt::Key_Down); // from the last row to the first
    EXPECT_EQ(state().IDContactoActual, ids[0]);
    EXPECT_TRUE(w.ListaNomes->hasFocus());
    EXPECT_TRUE(w.keyPreview()); // the box lost the focus

    focus(w);
    press(w.txtProcura, Qt::Key_Up); // from the first row to the last
    EXPECT_EQ(state().IDContactoActual, ids[2]);
    focus(w);
    press(w.txtProcura, Qt::Key_Up);
    EXPECT_EQ(state().IDContactoActual, ids[1]);

    state().PermEditar = false;
    focus(w);
    press(w.txtProcura, Qt::Key_F2);
    ASSERT_EQ(MsgBox::shown().size(), 1);
    EXPECT_EQ(MsgBox::shown().first().text, Ler_Texto(102));
}

// --- the link boxes ---

class LinkBoxes : public ContactWindowTest
{
  protected:
    Main &openContact(const Fields &fields)
    {
        addContact(QStringLiteral("Other"));
        id = addContact(QStringLiteral("Ana"), fields);
        Main &w = open();
        w.selectContactById(id);
        return w;
    }

    static bool linkLook(const QLineEdit *box)
    {
        return box->font().underline() &&
               box->palette().color(QPalette::Text) == box->palette().color(QPalette::Highlight);
    }
    static bool plainLook(const QLineEdit *box)
    {
        return !box->font().underline() &&
               box->palette().color(QPalette::Text) != box->palette().color(QPalette::Highlight);
    }

    qint64 id = 0;
};

TEST_F(LinkBoxes, HoverGivesAFilledBoxTheLinkLookAndMovingAwayTakesItOff)
{
    Main &w = openContact(
        {{"Email1", "ana@example.org"}, {"Email2", "ana@work.example"}, {"Website", "example.org"}});

    w.txtEmail1_MouseMove();
    EXPECT_TRUE(linkLook(w.txtEmail1));
    EXPECT_EQ(w.txtEmail1->toolTip(), Ler_Texto(55) + QStringLiteral(" ana@example.org"));
    EXPECT_EQ(w.txtEmail1->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_EQ(state().EstadoLinks, QStringLiteral("0"));

    w.txtEmail2_MouseMove(); // straight onto the second box
    EXPECT_TRUE(plainLook(w.txtEmail1));
    EXPECT_TRUE(linkLook(w.txtEmail2));

    w.txtWebsite_MouseMove();
    EXPECT_TRUE(plainLook(w.txtEmail2));
    EXPECT_TRUE(linkLook(w.txtWebsite));
    EXPECT_EQ(w.txtWebsite->toolTip(), Ler_Texto(56) + QStringLiteral(" example.org"));

    w.ListaNomes_MouseMove();
    EXPECT_TRUE(plainLook(w.txtWebsite));
    EXPECT_EQ(state().EstadoLinks, QStringLiteral("1"));

    w.txtEmail1_MouseMove();
    w.Form_MouseMove();
    EXPECT_TRUE(plainLook(w.txtEmail1));
}

TEST_F(LinkBoxes, AnEmptyBoxOrASiteOfJustHttpNeverLooksLikeALinkNorOpens)
{
    Main &w = openContact({{"Website", "http://"}});
    w.txtEmail1_MouseMove();
    EXPECT_TRUE(plainLook(w.txtEmail1));
    EXPECT_TRUE(w.txtEmail1->toolTip().isEmpty());
    w.txtWebsite_MouseMove();
    EXPECT_TRUE(plainLook(w.txtWebsite));
    EXPECT_TRUE(w.txtWebsite->toolTip().isEmpty());

    w.txtEmail1_MouseUp();
    w.Website_Click();
    EXPECT_TRUE(Shell::opened().isEmpty());
}

TEST_F(LinkBoxes, ReleasingOnAnAddressOpensItUnlessTextIsSelected)
{
    Main &w = openContact({{"Email2", "ana?subject=x&cc=eve@example.org"}});
    w.txtEmail2->setSelection(0, 3);
    w.txtEmail2_MouseUp();
    EXPECT_TRUE(Shell::opened().isEmpty());

    w.txtEmail2->deselect();
    w.txtEmail2_MouseUp();
    ASSERT_EQ(Shell::opened().size(), 1);
    EXPECT_EQ(Shell::opened().first().scheme(), QStringLiteral("mailto"));
    EXPECT_EQ(Shell::opened().first().path(), QStringLiteral("ana?subject=x&cc=eve@example.org"));
    EXPECT_FALSE(Shell::opened().first().hasQuery());
}

struct SiteCase
{
    const char *name;
    const char *stored;
    const char *opened; // "" for nothing
};

class WebsiteCommand : public LinkBoxes, public ::testing::WithParamInterface<SiteCase>
{
};

TEST_P(WebsiteCommand, OpensOnlyHttpAddresses)
{
    Main &w = openContact({{"Website", QString::fromUtf8(GetParam().stored)}});
    w.Website_Click();
    const QString expected = QString::fromUtf8(GetParam().opened);
    if (expected.isEmpty()) {
        EXPECT_TRUE(Shell::opened().isEmpty());
    } else {
        ASSERT_EQ(Shell::opened().size(), 1);
        EXPECT_EQ(Shell::opened().first().toString(), expected);
        EXPECT_EQ(state().EnderecoAbrir, expected);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Sites, WebsiteCommand,
    ::testing::Values(SiteCase{"WithoutScheme", "Example.org/Agenda", "http://www.example.org/Agenda"},
                      SiteCase{"WithHttp", "http://Example.org", "http://example.org"},
                      SiteCase{"WithHttps", "https://example.org/a", "https://example.org/a"},
                      SiteCase{"JavaScript", "javascript:alert(1)", ""},
                      SiteCase{"OtherScheme", "ftp://example.org", ""}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
