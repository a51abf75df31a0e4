/*
 * Takes pictures, in each language, of the loading window with its bar at 40 and of the real
 * update question box. A local HTTP server answers the version query with a newer version, so the
 * check asks the question. A 20 ms timer looks for the active modal QMessageBox, checks that its
 * text has a line break, grabs it and answers No. The test then waits for the check to finish and
 * expects nothing to have been opened.
 */
#include "organizer/Organizer.h"
#include "organizer/UpdateCheck.h"
#include "organizer/frmLoading.h"
#include "shell/MainFixture.h"
#include "support/HttpTestServer.h"
#include "support/Screenshot.h"
#include "support/WindowLayout.h"

#include <QApplication>
#include <QMessageBox>
#include <QTimer>

namespace {

class UpdatePresenceShots : public MainWindowTest, public ::testing::WithParamInterface<const char *>
{
};

TEST_P(UpdatePresenceShots, ProgressWindowAndUpdateQuestion)
{
    registerOrganizer();
    start();
    state().IdiomaActual = QString::fromLatin1(GetParam());

    frmLoading loading;
    loading.ProgressBar1->setValue(40);
    loading.show();
    expectControlsFit(&loading);
    expectPaintedAndKeep(loading.grab(), QStringLiteral("frmLoading_") + GetParam());

    // The real question box, pictured and answered No while it waits.
    HttpTestServer server;
    server.answer(200, "[zembra]\nversaoactual=9.9\n");
    setIni("zembra", "servidor", server.host());
    MsgBox::setTestDouble(false);
    bool asked = false;
    // Polls rather than answering directly, because the box may be modal while the check is
    // running and only a timer event can reach it then.
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            asked = true;
            EXPECT_TRUE(box->text().contains(QStringLiteral("\n")));
            expectPaintedAndKeep(box->grab(), QStringLiteral("update_question_") + GetParam());
            box->done(QMessageBox::No);
        }
    });
    poll.start(20);
    neighbours().TimerDownload_Timer();
    // The check counts as finished when aVerificar turns false. The box must have been seen by
    // then, and answering No leaves Shell::opened() empty.
    EXPECT_TRUE(waitFor([&] { return !UpdateCheck::of(*main).aVerificar(); }));
    EXPECT_TRUE(asked);
    EXPECT_TRUE(Shell::opened().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Languages, UpdatePresenceShots, ::testing::ValuesIn(everyLanguage()));

} // namespace
