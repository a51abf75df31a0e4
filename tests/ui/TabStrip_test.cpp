#include "ui/TabStrip.h"

#include <QImage>

#include <gtest/gtest.h>

namespace {

// The pages lie over the strip's frame right under the tab rows: whatever the
// style paints for the selected tab stays out of them, in whichever row the
// selected tab stands.
TEST(TabStrip, TheSelectedTabPaintsNothingOverThePages)
{
    TabStrip strip;
    for (const char *text : {"Envelopes", "Birthdays", "Memos", "Database", "Start-up", "Languages"})
        strip.addTab(QLatin1String(text));
    strip.resize(260, 160);
    strip.show();
    ASSERT_GE(strip.rowCount(), 2);
    for (int selected = 0; selected < strip.count(); ++selected) {
        SCOPED_TRACE(selected);
        strip.setCurrentIndex(selected);
        const QImage picture = strip.grab().toImage();
        const QRect tab = strip.tabRect(selected);
        int other = -1; // another tab of the same row
        for (int i = 0; i < strip.count() && other < 0; ++i) {
            if (i != selected && strip.tabRect(i).y() == tab.y())
                other = i;
        }
        ASSERT_GE(other, 0);
        const int pagesTop = strip.rowCount() * tab.height() + 2;
        for (int y = pagesTop; y < pagesTop + 2 * tab.height(); ++y) {
            ASSERT_EQ(picture.pixel(tab.center().x(), y), picture.pixel(strip.tabRect(other).center().x(), y))
                << "row " << y;
        }
    }
}

} // namespace
