/*
 * Checks a window against a table of ControlPlace rows. For each named child it compares the
 * geometry with the row's twips values as converted by Twips::point or Twips::rect. It then checks
 * the order in which the focus chain passes the rows that carry a tab number.
 */
#include "support/LayoutTable.h"

#include "ui/Twips.h"

#include <gtest/gtest.h>

#include <map>

void expectLayout(QWidget *window, std::initializer_list<ControlPlace> table)
{
    std::map<int, QWidget *> byTab;
    for (const ControlPlace &row : table) {
        auto *control = window->findChild<QWidget *>(QLatin1String(row.name));
        // A missing control is reported, and the rest of the table is still checked.
        if (!control) {
            ADD_FAILURE() << row.name << " is missing";
            continue;
        }
        if (row.width < 0)
            EXPECT_EQ(control->pos(), Twips::point(row.left, row.top)) << row.name;
        else
            EXPECT_EQ(control->geometry(), Twips::rect(row.left, row.top, row.width, row.height)) << row.name;
        // Rows for controls that Tab cannot reach are left out of the order check. When two rows
        // share a number, the later row replaces the earlier.
        if (row.tab >= 0 && (control->focusPolicy() & Qt::TabFocus))
            byTab[row.tab] = control;
    }
    QStringList expected;
    // The map is ordered by number, so rows with tabs 3, 1 and 2 for C, A and B give the expected
    // order "A B C".
    for (const auto &[tab, control] : byTab)
        expected.append(control->objectName());
    // The focus chain is a ring through the window's widgets: start at the
    // first of the table and collect the table's controls in the order met.
    QStringList chain;
    if (!byTab.empty()) {
        QWidget *first = byTab.begin()->second;
        QWidget *at = first;
        // The walk stops when it comes back to the first control or the chain ends. Widgets that
        // are not in the table are passed over.
        do {
            for (const auto &[tab, control] : byTab) {
                if (control == at)
                    chain.append(at->objectName());
            }
            at = at->nextInFocusChain();
        } while (at && at != first);
    }
    EXPECT_EQ(chain.join(u' ').toStdString(), expected.join(u' ').toStdString()) << "tab order";
}
