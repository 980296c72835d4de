// Test entry for the widget tests: one QApplication on the offscreen platform, with the
// IDE's style.
#include "app/AppStyle.h"
#include "recovery/StateFolder.h"

#include <QApplication>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    InstallAppStyle(); // the widgets are tested under the style the IDE runs with
    // The recovery journal and earlier versions of this run only: test programs run side
    // by side, and one killed half-way must not leave texts for another's start to offer.
    QTemporaryDir state;
    SetStateFolder(state.path());
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
