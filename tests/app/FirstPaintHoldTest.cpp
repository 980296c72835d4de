// The first paint of a shown window waits for its activation, and the window is then
// painted once; without an activation it is painted all the same, after the wait.
#include "app/FirstPaintHold.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QWidget>
#include <QWindow>
#include <gtest/gtest.h>

namespace {
class CountedPaints : public QWidget {
public:
    int Paints = 0;

protected:
    void paintEvent(QPaintEvent*) override { ++Paints; }
};

// Shown and held at once, as the main window is held after the restore. A tool tip is
// never activated by the window system here: the activation comes when the test says.
void ShowHeld(CountedPaints& window)
{
    window.setWindowFlags(Qt::ToolTip);
    // Painted otherwise while inactive, as the main window's palette is.
    QPalette palette = window.palette();
    palette.setColor(QPalette::Active, QPalette::Window, Qt::white);
    palette.setColor(QPalette::Inactive, QPalette::Window, Qt::lightGray);
    window.setPalette(palette);
    window.resize(200, 100);
    window.show();
    ASSERT_FALSE(window.isActiveWindow());
    FirstPaintHold::Start(&window);
    QCoreApplication::processEvents();
    ASSERT_TRUE(window.windowHandle()->isExposed());
}
} // namespace

TEST(FirstPaintHold, TheWindowIsPaintedOnceItIsActiveAndOnlyOnce)
{
    CountedPaints window;
    ASSERT_NO_FATAL_FAILURE(ShowHeld(window));
    EXPECT_EQ(window.Paints, 0);
    // The activation after the exposure, as the window manager gives it: every widget whose
    // palette differs between active and inactive is to be painted again, which is painted
    // with the exposure, once.
    QEvent activated(QEvent::WindowActivate);
    QCoreApplication::sendEvent(&window, &activated);
    EXPECT_TRUE(QTest::qWaitFor([&] { return window.Paints > 0; }, 1000));
    QTest::qWait(2 * FirstPaintHold::MostWaitMs);
    EXPECT_EQ(window.Paints, 1);

    // The hold is over: the window paints as any window does.
    window.update();
    EXPECT_TRUE(QTest::qWaitFor([&] { return window.Paints == 2; }, 1000));
}

TEST(FirstPaintHold, WithoutAnActivationTheWindowIsPaintedAfterTheWait)
{
    CountedPaints window;
    QElapsedTimer since;
    since.start();
    ASSERT_NO_FATAL_FAILURE(ShowHeld(window));
    EXPECT_EQ(window.Paints, 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return window.Paints > 0; }, 2000));
    EXPECT_GE(since.elapsed(), FirstPaintHold::MostWaitMs - 5);
    EXPECT_EQ(window.Paints, 1);
}
