#include "ui/Application.h"

#include <gtest/gtest.h>

// Every test program runs with a real QApplication on the offscreen platform,
// so windows can be created and painted without a display; it is the
// program's own, so a failing handler is reported as in the program.
int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    Application app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
