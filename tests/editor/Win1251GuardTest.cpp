// Characters Windows-1251 cannot hold are refused where they enter the editor.
#include "editor/Win1251Guard.h"
#include "editor/EditorWindow.h"
#include "editor/EditorWindows.h"
#include "support/TestUtil.h"
#include "support/TestHost.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QTest>
#include <Qsci/qsciscintilla.h>
#include <gtest/gtest.h>

namespace {
using Sci = QsciScintillaBase;

class Win1251GuardTest : public ::testing::Test {
protected:
    TestHost Host;
};

// One editor goes through all the sections, and Host.Statuses is never cleared: two refused
// pastes, the typed character and the refused drag bring it to 2, 3 and 4. The sections depend on
// this order.
TEST_F(Win1251GuardTest, CharactersWindows1251CannotHoldAreRefusedWhereTheyEnter)
{
    TForm2* w = FindEditor(Host, "guard.pua", 0, true);
    w->SetLines({W1251("Привет")});
    w->SynEdit1->setFocus();
    // The caret goes behind the word, so the paste accepted further down is appended to it.
    QTest::keyClick(w->SynEdit1, Qt::Key_End);
    // Cleared here, so the check after the pastes sees only a change that they made.
    w->Modified = false;
    const QString refused = QStringLiteral("Символ \"中\" (U+4E2D) нельзя записать в кодировке Windows-1251");

    // Pasted: nothing of the pasted text goes in, also not its encodable part.
    QApplication::clipboard()->setText(QStringLiteral(" мир 中"));
    // Both ways of pasting must be refused, each with its own message, which is why the text is
    // expected twice.
    QTest::keyClick(w->SynEdit1, Qt::Key_V, Qt::ControlModifier);
    w->SynEdit1->paste(); // the menus' way
    EXPECT_EQ(w->Lines(), LineList{W1251("Привет")});
    EXPECT_FALSE(w->Modified);
    EXPECT_EQ(Host.Statuses, (QStringList{refused, refused}));

    // Typed.
    TypeText(w->SynEdit1, QStringLiteral("中"));
    EXPECT_EQ(w->Lines(), LineList{W1251("Привет")});
    EXPECT_EQ(Host.Statuses.size(), 3);

    // Dropped: the drag is not accepted, so nothing can be dropped.
    QMimeData bad;
    bad.setText(QStringLiteral("中"));
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &bad, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w->SynEdit1->viewport(), &enter);
    EXPECT_FALSE(enter.isAccepted());
    // Sent although the drag was refused, to check that the drop by itself inserts nothing. Enter
    // and drop together add one status.
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &bad, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w->SynEdit1->viewport(), &drop);
    EXPECT_EQ(w->Lines(), LineList{W1251("Привет")});
    EXPECT_EQ(Host.Statuses.size(), 4);

    // What the code page holds goes in, 0x98 (U+0098) included.
    QApplication::clipboard()->setText(QStringLiteral(", мир №\u0098"));
    QTest::keyClick(w->SynEdit1, Qt::Key_V, Qt::ControlModifier);
    // U+0098 must arrive as the single byte 0x98, written raw here behind the converted text.
    EXPECT_EQ(w->Lines(), LineList{W1251("Привет, мир №") + "\x98"});
    EXPECT_TRUE(w->Modified);
    QMimeData good;
    good.setText(QStringLiteral("ё"));
    QDragEnterEvent goodEnter(QPoint(5, 5), Qt::CopyAction, &good, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w->SynEdit1->viewport(), &goodEnter);
    QDropEvent goodDrop(QPointF(5, 5), Qt::CopyAction, &good, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w->SynEdit1->viewport(), &goodDrop);
    EXPECT_EQ(w->Lines().front().find(W1251("ё")), 0u) << "dropped at the start of the line";
    // Accepted text reports nothing, so the count stays where the refused drag left it.
    EXPECT_EQ(Host.Statuses.size(), 4);
}

} // namespace
