// The spelling check as the user meets it in the main window: the two switches of
// "Настройки", underlines in the main file's editor, and the project's own dictionary
// written beside the project file while the project file stays as it was.
#include "app/MainWindow.h"
#include "commands/ProjectCommands.h"
#include "editor/EditorWindow.h"
#include "editor/EditorWindows.h"
#include "editor/SpellMenu.h"
#include "editor/SpellService.h"
#include "editor/SpellUnderline.h"
#include "project/IdeSettings.h"
#include "support/MainWindowFixture.h"
#include "support/TestHost.h"
#include "text/CodePage.h"

#include <QMenu>
#include <QTest>
#include <Qsci/qsciscintilla.h>
#include <gtest/gtest.h>

namespace {
using Sci = QsciScintillaBase;

// Drives the spelling check through a real main window working on a private copy of the sample
// project. The fixture points the settings at the temporary folder before the window starts, and
// its underline reader turns Scintilla's indicator runs back into words. The test then moves
// through the switches, the comment check and the spelling menu in one sequence, each step
// building on the editor text and switch states left by the one before.
class SpellSwitchesTest : public MainWindowFixture {
protected:
    QString project;

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(MainWindowFixture::SetUp());
        SetIdeSettingsPath(folder.filePath("settings.ini"));
        SpellService::Instance().ReadSettings();
        // A copy, because the test makes the program write treasure.dic beside the project file.
        CopyTree(QStringLiteral(ZIDE_SOURCE_DIR "/examples/treasure"), folder.filePath("a"));
        project = folder.filePath("a/treasure.xml");
        ask.AllowNotices = true;
        Start();
    }
    void TearDown() override
    {
        MainWindowFixture::TearDown();
        // The service is one instance for the whole process, so switches left on would reach later
        // tests.
        SpellService::Instance().SetOn(false);
        SpellService::Instance().SetComments(false);
        SetIdeSettingsPath(QString());
    }

    // The underlined words of the editor, in UTF-8, in text order.
    static QStringList Underlined(QsciScintilla* editor)
    {
        QStringList words;
        const QByteArray text = editor->text().toUtf8();
        // Scintilla positions count bytes, hence the UTF-8 copy: "сабака" is a run of 12. Each
        // step jumps to the end of the current run, underlined or not.
        for (long pos = 0; pos < text.size();) {
            const long end = editor->SendScintilla(Sci::SCI_INDICATOREND, SpellUnderline::Indicator, pos);
            if (editor->SendScintilla(Sci::SCI_INDICATORVALUEAT, SpellUnderline::Indicator, pos))
                words << QString::fromUtf8(text.mid(int(pos), int(end - pos)));
            // An end that does not advance would otherwise loop forever.
            if (end <= pos)
                break;
            pos = end;
        }
        return words;
    }
};

TEST_F(SpellSwitchesTest, TheSwitchesUnderlineAndTheProjectDictionaryLeavesTheProjectFileAlone)
{
    ASSERT_TRUE(form->SpellCheckItem->isCheckable());
    EXPECT_FALSE(form->SpellCheckItem->isChecked()) << "off until turned on";
    EXPECT_FALSE(form->SpellCommentsItem->isChecked());

    OpenProjectFile(*form, project);
    TForm2* window = FindEditor(*form, "main.pua", form->Reg().CurrentProject, false);
    ASSERT_NE(window, nullptr);
    QsciScintilla* editor = window->SynEdit1;
    const std::string projectBytes = FileBytes(project);
    // Two misspelt words in prose, one after "--" as a comment, and one in a room line that must
    // stay unmarked.
    editor->append(QStringLiteral("\n<p>Превет, сабака! -- каментарий</p>\n:превет\n"));

    form->SpellCheckItem->trigger();
    EXPECT_TRUE(SpellCheckOn());
    ASSERT_NE(SpellService::Instance().WaitForDictionary(), nullptr);
    // Underlines arrive through the event loop; this waits at most about 5 seconds, and the
    // comparison below decides.
    for (int k = 0; k < 100 && Underlined(editor).size() < 2; ++k)
        QTest::qWait(50);
    // The example's own Russian is spelt right; the room line is a name.
    EXPECT_EQ(Underlined(editor), QStringList({QStringLiteral("Превет"), QStringLiteral("сабака")}));

    form->SpellCommentsItem->trigger();
    EXPECT_TRUE(SpellCheckComments());
    SpellUnderline::Of(editor)->CheckAll();
    EXPECT_EQ(Underlined(editor),
              QStringList({QStringLiteral("Превет"), QStringLiteral("сабака"), QStringLiteral("каментарий")}));

    // A byte offset, moved one past the word's start so that it falls inside the word.
    const long at = long(editor->text().toUtf8().indexOf(QStringLiteral("сабака").toUtf8())) + 1;
    std::unique_ptr<QMenu> menu(MakeSpellMenu(*SpellUnderline::Of(editor), at, editor));
    ASSERT_NE(menu, nullptr);
    menu->findChild<QAction*>(QStringLiteral("AddToProjectDictionary"))->trigger();
    EXPECT_EQ(FileBytes(folder.filePath("a/treasure.dic")), W1251("сабака\r\n"));
    EXPECT_EQ(FileBytes(project), projectBytes);
    EXPECT_FALSE(form->Reg().Current()->Modified) << "the dictionary is no part of the project";
    SpellUnderline::Of(editor)->CheckAll();
    EXPECT_EQ(Underlined(editor), QStringList({QStringLiteral("Превет"), QStringLiteral("каментарий")}));

    // The comments switch is still on here, so the main switch alone must clear every underline.
    form->SpellCheckItem->trigger();
    EXPECT_FALSE(SpellCheckOn());
    EXPECT_TRUE(Underlined(editor).isEmpty());
}

} // namespace
