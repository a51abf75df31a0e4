#pragma once

// A program folder with the main window, the organiser's entry points and the
// memo settings of a first run; helpers that create memos through the main
// window's command, read their rows back and move them with the mouse.

#include "contacts/frmFixture.h"
#include "organizer/Organizer.h"
#include "organizer/frmMemo.h"
#include "shell/Program.h"
#include "support/UiDoubles.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTest>

class Memos : public DialogsTest
{
  protected:
    void SetUp() override
    {
        DialogsTest::SetUp();
        registerOrganizer();
        Program::reset();
        Program::setEndHandler([this](int) { ++ended; });
        SharedState &s = state();
        s.MemoFontName = QStringLiteral("Tahoma");
        s.MemoFontSize = QStringLiteral("8,25");
        s.MemoFontBold = false;
        s.MemoFontItalic = false;
        s.MemoCorFundo = 65535;
    }

    void TearDown() override
    {
        main.reset(); // deletes the memo windows
        Program::reset();
        DialogsTest::TearDown();
    }

    // A new memo through the main window's command.
    frmMemo *create(const QString &title)
    {
        CommonDialog::setNextInput(title);
        main->Memo_Click();
        const QList<frmMemo *> open = frmMemo::abertos();
        return open.isEmpty() ? nullptr : open.last();
    }

    // A memo as a restart opens it: "Compras", stored with 'text', its window
    // read from the book.
    frmMemo *storedMemo(const QString &text)
    {
        frmMemo *memo = create(QStringLiteral("Compras"));
        if (!memo)
            return nullptr;
        memo->txtMemo->setPlainText(text);
        memo->cmdGuardar->click();
        restart();
        const QList<frmMemo *> open = frmMemo::abertos();
        return open.isEmpty() ? nullptr : open.last();
    }

    // The stored row: Titulo|Descricao|LeftForm|TopForm|Width|Height|FontName|
    // FontSize|FontBold|FontItalic|CorFundo|Utilizador.
    static QString row(const QString &id)
    {
        const Recordset rs = DE::instance()
                                 .cn
                                 .statement("SELECT Titulo || '|' || Descricao || '|' || LeftForm || '|' || "
                                            "TopForm || '|' || Width || '|' || "
                                            "Height || '|' || FontName || '|' || FontSize || '|' || FontBold "
                                            "|| '|' || FontItalic || '|' || "
                                            "CorFundo || '|' || Utilizador AS r FROM TblMemos WHERE ID = " +
                                            id.toUtf8())
                                 .fetchAll();
        return rs.eof() ? QStringLiteral("<none>") : rs.textOrEmpty(QStringLiteral("r"));
    }

    // Typed as a user types: keys at the end of the text.
    static void type(frmMemo *memo, const QString &keys)
    {
        QApplication::setActiveWindow(memo);
        memo->txtMemo->setFocus();
        memo->txtMemo->moveCursor(QTextCursor::End);
        QTest::keyClicks(memo->txtMemo, keys);
    }

    // The memo's stored text; "<none>" when it has no row.
    static QString storedText(const QString &id)
    {
        const Recordset rs = DE::instance().run("cmdVerMemo", {id});
        return rs.eof() ? QStringLiteral("<none>") : rs.textOrEmpty(QStringLiteral("Descricao"));
    }

    static void sql(const char *statements) { DE::instance().cn.execute(statements); }

    static int memoRows()
    {
        return int(DE::instance().cn.statement("SELECT ID FROM TblMemos").fetchAll().RecordCount());
    }

    // A mouse event on a control of a memo, 'at' in pixels of the control.
    static void mouse(frmMemo *memo, QWidget *control, QEvent::Type type, const QPoint &at,
                      Qt::MouseButtons buttons)
    {
        const QPoint global = memo->pos() + control->pos() + at;
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, QPointF(at), QPointF(global), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(control, &event);
    }

    // Presses the left button at 'from' and moves it by 'by' pixels.
    static void drag(frmMemo *memo, QWidget *control, const QPoint &from, const QPoint &by)
    {
        mouse(memo, control, QEvent::MouseButtonPress, from, Qt::LeftButton);
        mouse(memo, control, QEvent::MouseMove, from + by, Qt::LeftButton);
        mouse(memo, control, QEvent::MouseButtonRelease, from + by, Qt::NoButton);
    }

    // The question a store asks about the memo of that title when another
    // copy changed it (the three versions) or deleted it (keep it as new?).
    static QString questionAboutTheOtherCopy(bool deleted, const QString &title)
    {
        return Ler_Texto(2870).arg(title) + QStringLiteral("\n\n") +
               (deleted ? Ler_Texto(2503) + QStringLiteral("\n\n") + Ler_Texto(2504) : Ler_Texto(2505));
    }

    // The one question shown is that question about the memo "Compras".
    static void expectQuestionAboutTheOtherCopy(bool deleted)
    {
        ASSERT_EQ(MsgBox::shown().size(), 1) << "asked once, nothing else said";
        const MsgBox::Shown &question = MsgBox::shown()[0];
        EXPECT_EQ(question.text, questionAboutTheOtherCopy(deleted, QStringLiteral("Compras")));
        if (deleted)
            EXPECT_EQ(question.buttons, MsgBox::YesNo);
        else
            EXPECT_EQ(question.choices, QStringList({Ler_Texto(2601), Ler_Texto(2602), Ler_Texto(2603)}));
    }

    // The program ends and starts again: the memo windows go with the main
    // window and the start-up opens them anew.
    void restart()
    {
        main.reset();
        main = std::make_unique<Main>();
        main->Load();
    }

    int ended = 0;
};
