#pragma once

// Two copies of the program on one book, in one test: the program's own
// windows and commands run as the second copy while an OtherCopy lives, on
// a connection of its own to the same book, as a second process has.

#include "data/DE.h"
#include "data/LoadedRow.h"
#include "shell/core/Texts.h"
#include "ui/MsgBox.h"

#include <QStringList>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

// One process shows both copies' windows here, and the program finds an
// open window by its name: a window of this copy named in 'mine' is nameless
// while the other copy runs, as the windows of two processes never find
// each other.
class OtherCopy
{
  public:
    explicit OtherCopy(QWidget *mine = nullptr) : m_mine(mine)
    {
        if (m_mine) {
            m_name = m_mine->objectName();
            m_mine->setObjectName(QString());
        }
        DE::switchCopy();
    }
    ~OtherCopy()
    {
        DE::switchCopy();
        if (m_mine)
            m_mine->setObjectName(m_name);
    }
    OtherCopy(const OtherCopy &) = delete;
    OtherCopy &operator=(const OtherCopy &) = delete;

  private:
    QWidget *m_mine;
    QString m_name;
};

// The answer the next question about a row changed meanwhile gets.
inline void answerChangedMeanwhile(LoadedRow::Choice choice)
{
    MsgBox::setNextChoice(int(choice));
}

// How many times an editor's OK said that another copy changed its row,
// offering the three choices in the interface language.
inline int changedMeanwhileAsked()
{
    const QStringList choices = {Ler_Texto(2601), Ler_Texto(2602), Ler_Texto(2603)};
    int asked = 0;
    for (const MsgBox::Shown &shown : MsgBox::shown()) {
        if (shown.text == Ler_Texto(2600) && shown.choices == choices)
            ++asked;
    }
    return asked;
}

// One record edited in two copies in the order that used to lose a change
// without a word: this copy's editor opens, the other copy's editor opens on
// the same record, changes it and presses OK; then this copy changes its own
// and presses OK, answering the question with 'choice'. Checks that this
// copy was asked once and told nothing else; returns its editor.
template <typename Editor>
std::unique_ptr<Editor> editInBoth(const std::function<std::unique_ptr<Editor>()> &open,
                                   const std::function<void(Editor &)> &theirEdit,
                                   const std::function<void(Editor &)> &myEdit, LoadedRow::Choice choice)
{
    auto mine = open();
    {
        OtherCopy other(mine.get());
        auto theirs = open();
        theirEdit(*theirs);
        theirs->cmdOk_Click();
        // Closed by its OK; when not, what it said tells why.
        EXPECT_FALSE(theirs->isVisible())
            << (MsgBox::shown().isEmpty() ? QString() : MsgBox::shown().last().text).toStdString();
    }
    MsgBox::setTestDouble(true); // what this copy is told, from here on
    myEdit(*mine);
    answerChangedMeanwhile(choice);
    mine->cmdOk_Click();
    EXPECT_EQ(changedMeanwhileAsked(), 1);
    EXPECT_EQ(MsgBox::shown().size(), 1) << "nothing else is said";
    return mine;
}
