// An export a person waits on: the cursor shows it busy and the windows
// repaint while it runs, and the export window takes no second start and
// does not close until the run is over.

#include "transfer/PrintFixture.h"
#include "transfer/frmExportar.h"

#include <QApplication>
#include <QCursor>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Counts the paint events a widget gets while a flag is set.
class PaintCounter : public QObject
{
  public:
    PaintCounter(QWidget *widget, const bool &counting) : m_counting(counting) { widget->installEventFilter(this); }
    int paints = 0;

  protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (m_counting && event->type() == QEvent::Paint)
            ++paints;
        return false;
    }

  private:
    const bool &m_counting;
};

class ExportBusy : public PrintTest
{
};

TEST_F(ExportBusy, TheRunShowsBusyRepaintsAndTakesNoSecondStartOrClose)
{
    bool running = false;
    bool checkedDuringRun = false;
    bool busyCursor = false;
    bool stayedOpen = false;
    int paintsDuringRun = 0;
    Forms::setModalHandler([&](QWidget *shown) {
        auto *window = qobject_cast<frmExportar *>(shown);
        ASSERT_NE(window, nullptr);
        window->ComboExportar->setListIndex(1);
        PaintCounter painted(window->cmdExportar, running);
        reports.onRun = [&] {
            running = true;
            // Runs when the export lets the windows' events through.
            QTimer::singleShot(0, window, [&, window] {
                if (!running || checkedDuringRun)
                    return;
                checkedDuringRun = true;
                busyCursor = QApplication::overrideCursor() &&
                             QApplication::overrideCursor()->shape() == Qt::WaitCursor;
                QTest::mouseClick(window->cmdExportar, Qt::LeftButton);
                QTest::mouseClick(window->cmdFechar, Qt::LeftButton);
                QTest::keyClick(window, Qt::Key_Escape);
                stayedOpen = window->isVisible();
                QApplication::processEvents();
                paintsDuringRun = painted.paints;
            });
        };
        QTest::mouseClick(window->cmdExportar, Qt::LeftButton);
        running = false;
        EXPECT_TRUE(window->isVisible());
        EXPECT_TRUE(window->cmdExportar->isEnabled());
        EXPECT_TRUE(window->cmdFechar->isEnabled());
        // Over: the window closes again as usual.
        QTest::keyClick(window, Qt::Key_Escape);
        EXPECT_FALSE(window->isVisible());
    });
    main->Exportar_Click();

    EXPECT_TRUE(checkedDuringRun);
    EXPECT_TRUE(busyCursor);
    EXPECT_TRUE(stayedOpen);
    EXPECT_GT(paintsDuringRun, 0);
    EXPECT_EQ(reports.runs(), 1);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(namesIn(reports.fileText()), (QStringList{"Beatriz Sá", "Carlos Tavares", "Diana Lobo", "Zé Amaral"}));
}

} // namespace
