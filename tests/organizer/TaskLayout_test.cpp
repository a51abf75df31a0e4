// The task reminder as a person meets it: every control where it belongs,
// inside the window, none over another, each text with room for itself.

#include "organizer/TaskFixture.h"
#include "support/LayoutTable.h"
#include "support/WindowLayout.h"
#include "ui/Twips.h"

#include <gtest/gtest.h>

namespace {

class TaskLayout : public TasksTest
{
};

TEST_F(TaskLayout, TheReminderHoldsAFiveLineTaskAboveItsDateInEachLanguage)
{
    // Five lines, each short enough not to wrap.
    addTask(QString::fromUtf8("Ligar ao Dr. Fernandes\nLevar os papéis do seguro\nPassar na farmácia\n"
                              "Comprar pão e leite\nConfirmar a reunião"),
            today.addDays(-1), QTime(23, 45));
    inEveryLanguage([&](const QString &suffix) {
        check()->timerTarefas_Timer();
        ASSERT_NE(popup(), nullptr);
        riseToRest();
        frmPopup *window = popup();
        EXPECT_EQ(window->size(), Twips::size(2640, 1665));
        expectLayout(window, {
                                 {"Image1", 60, 60, 240, 240},
                                 {"lblMensagem", 300, 60, 2295, 255},
                                 {"lblTarefa", 120, 360, 2475, 1080},
                                 {"lblData", 120, 1440, 1200, 225},
                                 {"lblHora", 1320, 1440, 1215, 225},
                             });
        expectControlsFit(window);
        shoot(window, QStringLiteral("frmPopup_five_lines") + suffix);
        window->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    });
}

} // namespace
