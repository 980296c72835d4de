// The main window as a user sees it: the sample project open, its main file in an
// editor, then beside the structure window in the first working layout. The picture is saved (ZIDE_SCREENSHOT_DIR, or the test's working folder) so
// anyone can look at it again; the checks read pixels a broken set-up would change.
#include "app/MainWindow.h"
#include "app/QtDialogs.h"
#include "app/Translations.h"
#include "editor/EditorWindow.h"
#include "editor/EditorWindows.h"
#include "commands/ProjectCommands.h"
#include "project/ProjectFile.h"
#include "support/MainWindowFixture.h"
#include "text/CodePage.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileSystemModel>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QTimer>
#include <QDir>
#include <QImage>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>
#include <QTreeWidget>
#include <Qsci/qsciscintilla.h>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {
bool Near(QColor a, QColor b, int slack = 40)
{
    return std::abs(a.red() - b.red()) <= slack && std::abs(a.green() - b.green()) <= slack
           && std::abs(a.blue() - b.blue()) <= slack;
}

int CountPixels(const QImage& image, QRect area, QColor colour, int slack = 40)
{
    int n = 0;
    area = area.intersected(image.rect());
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (Near(image.pixelColor(x, y), colour, slack))
                ++n;
    return n;
}
} // namespace

// The pictures go to ZIDE_SCREENSHOT_DIR, else to the folder the tests were started in.
class Screenshot : public MainWindowFixture {
protected:
    QDir PictureFolder() const { return QDir(qEnvironmentVariable("ZIDE_SCREENSHOT_DIR", startFolder)); }
};

TEST_F(Screenshot, MainWindowWithTheSampleProjectsMainFile)
{
    ask.AllowNotices = true;
    Start();
    TForm1& frame = *form;
    frame.resize(1000, 700);

    const std::string path =
        QStringToWin1251(QStringLiteral(ZIDE_SOURCE_DIR "/examples/treasure/treasure.xml"));
    ReadProjectShowingMain(frame, path);
    frame.RzTreeView1->expandAll();
    TForm2* editor = FindEditor(frame, "main.pua", frame.Reg().CurrentProject, false);
    ASSERT_NE(editor, nullptr);
    editor->SynEdit1->setCursorPosition(3, 0);
    for (int i = 0; i < 5; ++i) {
        QApplication::processEvents();
        QTest::qWait(20);
    }

    const QImage shot = frame.grab().toImage();
    ASSERT_TRUE(shot.save(PictureFolder().filePath("zide-main-window.png")));

    // Inside the editor: the caret line's yellow, navy strings, green comments, the
    // silver edge line.
    const QImage text = editor->SynEdit1->grab().toImage();
    const QRect all = text.rect();
    EXPECT_GT(CountPixels(text, all, QColor(255, 255, 0), 10), 500) << "caret line";
    EXPECT_GT(CountPixels(text, all, QColor(0, 128, 0), 60), 20) << "comment";
    EXPECT_GT(CountPixels(text, all, QColor(0, 0, 128), 60), 20) << "string or caret line text";
    EXPECT_GT(CountPixels(text, all, QColor(192, 192, 192), 8), 100) << "edge line";

    // The structure window beside the editor in the first working layout, the tiled
    // background showing below and to the right of them.
    frame.N24Click();
    frame.N110Click();
    for (int i = 0; i < 5; ++i) {
        QApplication::processEvents();
        QTest::qWait(20);
    }
    const QImage layout = frame.grab().toImage();
    ASSERT_TRUE(layout.save(PictureFolder().filePath("zide-layout-1.png")));
    QWidget* viewport = frame.MDIClient->viewport();
    const QImage workspace = viewport->grab().toImage();
    const QImage tile = frame.imgTile.toImage().convertToFormat(workspace.format());
    const int bottom = workspace.height() - 1; // below the windows: only background
    int matching = 0;
    for (int x = 0; x < workspace.width(); ++x)
        if (workspace.pixel(x, bottom) == tile.pixel(x % tile.width(), bottom % tile.height()))
            ++matching;
    EXPECT_EQ(matching, workspace.width()) << "tiles anchored at the workspace's top-left";
}

namespace {
// Takes a picture of the modal dialog that the action opens, then closes it with Escape.
// The dialog's button and label texts are returned.
QStringList ShootDialog(const QString& file, const std::function<void()>& action)
{
    QStringList texts;
    bool shot = false;
    QTimer timer;
    timer.setInterval(20);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        QWidget* dialog = QApplication::activeModalWidget();
        if (!dialog || shot)
            return;
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
        shot = dialog->grab().save(file);
        for (auto* b : dialog->findChildren<QAbstractButton*>())
            texts << b->text();
        for (auto* l : dialog->findChildren<QLabel*>())
            texts << l->text();
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    timer.start();
    action();
    EXPECT_TRUE(shot) << file.toStdString();
    return texts;
}
} // namespace

TEST_F(Screenshot, StandardDialogsAndTheEditorsMenuInRussian)
{
    RussianTranslations russian;
    // As the program runs under the tests' C locale.
    ASSERT_TRUE(UseRussianWhereNoLocaleIsChosen());
    struct Restore {
        ~Restore() { QLocale::setDefault(QLocale::system()); }
    } restore;
    ask.AllowNotices = true;
    Create();
    TForm1& frame = *form;
    frame.show();
    frame.resize(1000, 700);
    const QDir pictures = PictureFolder();
    QtDialogs real(&frame);

    const QStringList question = ShootDialog(pictures.filePath("zide-save-question.png"), [&] {
        EXPECT_EQ(real.AskYesNoCancel(SaveQuestion(QStringLiteral("main.pua"))), Dialogs::Answer::Cancel);
    });
    EXPECT_TRUE(question.contains(QStringLiteral("&Да")) && question.contains(QStringLiteral("&Нет"))
                && question.contains(QStringLiteral("Отмена")))
        << question.join(QLatin1Char('|')).toStdString();

    const QStringList open = ShootDialog(pictures.filePath("zide-open-dialog.png"), [&] {
        EXPECT_EQ(real.OpenFile(QStringLiteral("Открыть"), QStringLiteral(ZIDE_SOURCE_DIR "/examples/treasure"),
                                QString::fromUtf8(OpenDialogFilter)),
                  QString());
    });
    EXPECT_TRUE(open.contains(QStringLiteral("&Открыть")) && open.contains(QStringLiteral("Отмена")))
        << open.join(QLatin1Char('|')).toStdString();
    QFileSystemModel model;
    EXPECT_EQ(model.type(model.setRootPath(QStringLiteral(ZIDE_SOURCE_DIR "/examples"))), QStringLiteral("Папка"));

    // The editor's own context menu, over the sample project's main file.
    ReadProjectShowingMain(frame, QStringToWin1251(QStringLiteral(ZIDE_SOURCE_DIR "/examples/treasure/treasure.xml")));
    TForm2* editor = FindEditor(frame, "main.pua", frame.Reg().CurrentProject, false);
    ASSERT_NE(editor, nullptr);
    std::unique_ptr<QMenu> menu(editor->SynEdit1->createStandardContextMenu());
    menu->popup(editor->SynEdit1->mapToGlobal(QPoint(40, 40)));
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
    ASSERT_TRUE(menu->grab().save(pictures.filePath("zide-editor-menu.png")));
    QStringList items;
    for (QAction* a : menu->actions())
        if (!a->isSeparator())
            items << a->text();
    EXPECT_EQ(items, QStringList({"&Отменить действие", "&Повторить действие", "&Вырезать", "&Копировать",
                                  "В&ставить", "Удалить", "Выделить всё"}));
    menu->close();
    menu.reset();
    Close(); // before the translations and the locale are taken back
}
