// The main window driven for real on the offscreen platform, with scripted questions.
#include "app/MainWindow.h"
#include "app/SplashWindow.h"
#include "app/Workspace.h"
#include "editor/EditorWindow.h"
#include "editor/EditorWindows.h"
#include "support/MainWindowFixture.h"
#include "support/TestHost.h"
#include "text/CodePage.h"
#include "text/TextFile.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QSplitter>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <Qsci/qsciscintilla.h>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <functional>
#include <stdexcept>

namespace {

// The real frame; the commands that other units fill are recorded instead.
class Frame : public TForm1 {
public:
    using TForm1::TForm1;
    // The names of the recorded commands in the order they ran; an empty list proves that a
    // disabled command did not get through.
    QStringList Ran;
    // Makes the new-project command fail after it has been recorded, so a test sees both that it
    // ran and what became of its error.
    bool FailNew = false;
    // Has to be set after the form is made and before it is first shown, since the state is loaded
    // at the first activation.
    bool BrokenState = false;

    void N10Click() override
    {
        Ran << "N10";
        if (FailNew)
            throw std::runtime_error("Ошибка в XML-документе: сбой");
    }
    void N3Click() override { Ran << "N3"; }
    void N20Click() override { Ran << "N20"; }
    void N23Click() override { Ran << "N23"; }
    void N21Click() override { Ran << "N21"; }

    // Throws before the real load, so nothing of the state is taken in; otherwise the real load
    // runs unchanged.
    void LoadState(const QString& path) override
    {
        if (BrokenState)
            throw std::runtime_error("Ошибка в XML-документе: неожиданный конец файла");
        TForm1::LoadState(path);
    }

};

class MainWindowTest : public MainWindowFixture {
protected:
    // The fixture makes its window through this hook, so every test of this class works on a
    // Frame. The unchecked cast in F() depends on it.
    std::unique_ptr<TForm1> MakeForm() override { return std::make_unique<Frame>(&ask, StatePath()); }
    Frame& F() { return static_cast<Frame&>(*form); }

    // A project with its main file "main.pua" in a folder of its own; saved there as
    // <folder>/project.xml unless it is new (no file name yet).
    int OpenProject(const char* title, bool modified = false, bool saved = true)
    {
        // Each project gets a folder named by a number, because they all have a "main.pua" and
        // would otherwise share one file.
        project& p = AddProject(title, folder.filePath(QString::number(form->Reg().NewProjectNumber())));
        p.Modified = modified;
        // Gives the project a file name but writes no file. A save then has no need to ask for a
        // name, and the file's existence shows that a save took place.
        if (saved)
            p.FileName = p.Dir + "project.xml";
        return p.Number;
    }
    // Valid as a sign of a save only because OpenProject never creates the file. For a project
    // without a file name it tells nothing useful.
    static bool Written(const project& p) { return QFile::exists(DiskPath(p.FileName)); }
    // Adds a workspace window with plain content, for tests that need a window and its caption but
    // no editor behind it.
    QMdiSubWindow* AddWindow(const QString& caption)
    {
        auto* w = new QMdiSubWindow;
        w->setWidget(new QWidget);
        // Without this attribute a closed subwindow is only hidden and stays in the workspace, so
        // the tests that close a window would still find it listed.
        w->setAttribute(Qt::WA_DeleteOnClose);
        w->setWindowTitle(caption);
        form->Workspace()->addSubWindow(w);
        w->show();
        return w;
    }

    // Which commands can be used: the menu items through CommandUsable, the menus and the
    // tool buttons by their enabled state.
    std::map<std::string, bool> Usable()
    {
        TForm1& f = *form;
        std::map<std::string, bool> r;
        // All three groups go into one map, so their keys must differ: item names, menu captions,
        // and B1 to B10 for the buttons.
        const std::pair<const char*, QAction*> items[] = {
            {"N10", f.N10}, {"N2", f.N2}, {"N3", f.N3}, {"N13", f.N13}, {"N24", f.N24}, {"N22", f.N22},
            {"N8", f.N8}, {"N5", f.N5}, {"N9", f.N9}, {"N14", f.N14}, {"N20", f.N20}, {"N23", f.N23},
            {"N21", f.N21}, {"N19", f.N19}, {"N26", f.N26}, {"N39", f.N39}, {"N40", f.N40}};
        // An item can be enabled itself while the menu that holds it is disabled, so its own
        // enabled state would not be enough here.
        for (auto& [name, a] : items)
            r[name] = f.CommandUsable(a);
        const std::pair<const char*, QMenu*> menus[] = {
            {"Проект", f.ProjectMenu}, {"Модуль", f.N7}, {"Контент", f.N6}, {"Правка", f.N16},
            {"Настройки", f.N18}, {"Окна", f.N25}, {"?", f.N38}};
        for (auto& [name, m] : menus)
            r[name] = m->menuAction()->isEnabled();
        const std::pair<const char*, QToolButton*> buttons[] = {
            {"B1", f.RzToolButton1}, {"B2", f.RzToolButton2}, {"B3", f.RzToolButton3},
            {"B4", f.RzToolButton4}, {"B5", f.RzToolButton5}, {"B6", f.RzToolButton6},
            {"B7", f.RzToolButton7}, {"B8", f.RzToolButton8}, {"B9", f.RzToolButton9},
            {"B10", f.RzToolButton10}};
        for (auto& [name, b] : buttons)
            r[name] = b->isEnabled();
        return r;
    }
    // The usable commands named, every other one unusable.
    static std::map<std::string, bool> Only(std::initializer_list<const char*> usable, std::map<std::string, bool> all)
    {
        // The map passed in serves only for its keys, as every value is reset first. Callers pass
        // a fresh Usable() so that the expected map has the same entries as the real one.
        for (auto& [name, on] : all)
            on = false;
        // A name that is not among the keys is added as a new entry, so a misspelt name makes the
        // comparison fail instead of passing unseen.
        for (const char* name : usable)
            all[name] = true;
        return all;
    }
};

TEST_F(MainWindowTest, MenuAndToolbarAreAsDesigned)
{
    Create();
    TForm1& f = *form;
    EXPECT_EQ(f.windowTitle(), QString("Zudere IDE"));

    // One row of the expected design. An empty key sequence is checked as well: it states that the
    // item has no shortcut.
    struct Item { QAction* action; const char* caption; QKeySequence shortcut; };
    const Item items[] = {
        {f.N10, "Н&овый", QKeySequence("Ctrl+N")}, {f.N2, "&Открыть", QKeySequence("Ctrl+O")},
        {f.N3, "С&охранить", QKeySequence("Ctrl+S")}, {f.N13, "С&охранить как", QKeySequence()},
        {f.N24, "Структура проекта", QKeySequence("F2")}, {f.N22, "Запустить", QKeySequence("F9")},
        {f.N8, "Создать", QKeySequence()}, {f.N5, "Добавить", QKeySequence()}, {f.N9, "Добавить", QKeySequence()},
        {f.N14, "Свойства", QKeySequence("F4")}, {f.N20, "Найти", QKeySequence("F3")},
        {f.N23, "Найти далее", QKeySequence("Ctrl+L")}, {f.N21, "Заменить", QKeySequence("Ctrl+F3")},
        {f.N19, "Путь к интерпретатору", QKeySequence()}, {f.N26, "Закрыть все", QKeySequence("Ctrl+Alt+X")},
        {f.N27, "Каскадом", QKeySequence("Ctrl+Alt+C")}, {f.N28, "Горизонтальной плиткой", QKeySequence("Ctrl+Alt+H")},
        {f.N29, "Вертикальной плиткой", QKeySequence("Ctrl+Alt+V")}, {f.N30, "Следующее", QKeySequence("Ctrl+Alt+N")},
        {f.N31, "Предыдущее", QKeySequence("Ctrl+Alt+P")}, {f.N110, "Рабочий стиль 1", QKeySequence()},
        {f.N210, "Рабочий стиль 2", QKeySequence()}, {f.N39, "О программе", QKeySequence()},
        {f.N40, "Справка", QKeySequence()}};
    for (const Item& i : items) {
        EXPECT_EQ(i.action->text(), QString::fromUtf8(i.caption));
        EXPECT_EQ(i.action->shortcut(), i.shortcut) << i.caption;
    }
    QStringList menus;
    for (QAction* a : f.menuBar()->actions())
        menus << a->text();
    EXPECT_EQ(menus, QStringList({"Проект", "Правка", "Настройки", "Окна", "?"}));
    QStringList project;
    // Separators are written as "-", so the comparison covers the grouping of the items and not
    // just their order.
    for (QAction* a : f.ProjectMenu->actions())
        project << (a->isSeparator() ? "-" : a->text());
    EXPECT_EQ(project, QStringList({"Н&овый", "&Открыть", "Недавние проекты", "-", "С&охранить", "С&охранить как",
                                    "Структура проекта", "Найти в файлах", "Запустить", "-", "Модуль", "Контент", "-", "Свойства",
                                    "-", "Перейти к комнате или функции…", "Статистика проекта", "Карта комнат"}));
    QStringList edit;
    for (QAction* a : f.N16->actions())
        edit << (a->isSeparator() ? "-" : a->text());
    EXPECT_EQ(edit, QStringList({"Найти", "Найти далее", "Заменить", "-", "Перейти к строке", "-", "Перейти к комнате",
                                 "Назад", "Вперёд", "Ссылки на комнату", "Переименовать комнату…"}));
    // Only the shortcuts of these are compared; the captions are there to name the row in a
    // failure message.
    const Item roomItems[] = {{f.GoToRoomItem, "Перейти к комнате", QKeySequence("F12")},
                              {f.RoomBackItem, "Назад", QKeySequence("Alt+Left")},
                              {f.RoomForwardItem, "Вперёд", QKeySequence("Alt+Right")},
                              {f.RoomLinksItem, "Ссылки на комнату", QKeySequence("Shift+F12")},
                              {f.QuickOpenItem, "Перейти к комнате или функции…", QKeySequence("Ctrl+P")},
                              {f.LinkPatternsItem, "Ссылки на комнаты…", QKeySequence()}};
    for (const Item& i : roomItems)
        EXPECT_EQ(i.action->shortcut(), i.shortcut) << i.caption;
    for (QAction* a : {f.N10, f.N2, f.N3, f.N13, f.N24, f.N22, f.N14, f.N20, f.N23, f.N21})
        EXPECT_FALSE(a->icon().isNull()) << a->text().toStdString();

    QStringList bar;
    for (QAction* a : f.RzToolbar1->actions()) {
        if (a->isSeparator()) {
            bar << "|";
            continue;
        }
        auto* b = qobject_cast<QToolButton*>(f.RzToolbar1->widgetForAction(a));
        // The assertion ends the test before a null button is used on the next lines.
        ASSERT_NE(b, nullptr);
        EXPECT_FALSE(b->icon().isNull());
        bar << b->toolTip();
    }
    EXPECT_EQ(bar, QStringList({"Создать проект (Ctrl+N)", "Открыть проект (Ctrl+O)", "Сохранить проект (Ctrl+S)",
                                "Сохранить проект как", "|", "Свойства проекта (F4)", "Структура проекта (F2)", "|",
                                "Искать (F3)", "Искать далее (Ctrl+L)", "Заменить (Ctrl+F3)", "|",
                                "Запустить текущий проект (F9)"}));
    EXPECT_EQ(f.RzToolbar1->height(), 29);
    EXPECT_EQ(f.StatusBar1->height(), 19);
    EXPECT_EQ(f.Timer1->interval(), 5000);
    EXPECT_TRUE(f.Timer1->isActive()) << "the status timer runs from the start";
    EXPECT_EQ(f.TileWidth, 156);
    EXPECT_EQ(f.TileHeight, 156);
}

TEST_F(MainWindowTest, CommandStatesFollowProjectsAndWorkspaceWindows)
{
    Create();
    // Before any UpdateCommands: every menu item but "Правка", the first two buttons only.
    EXPECT_EQ(Usable(), Only({"N10", "N2", "N3", "N13", "N24", "N22", "N8", "N5", "N9", "N14", "N19", "N26", "N39",
                              "N40", "Проект", "Модуль", "Контент", "Настройки", "Окна", "?", "B1", "B2"},
                             Usable()));

    form->UpdateCommands();
    // The commands usable in every state from here on; each later expectation starts from this
    // list and adds to it.
    const auto always = {"N10", "N2", "N19", "N26", "N39", "N40", "Проект", "Настройки", "Окна", "?", "B1", "B2"};
    EXPECT_EQ(Usable(), Only(always, Usable())) << "no project, no window";

    OpenProject("Остров");
    form->UpdateCommands();
    // Built from the real map for its keys alone; all the values come from the list and the loop
    // below.
    auto withProject = Only(always, Usable());
    for (const char* c : {"N3", "N13", "N24", "N22", "N8", "N5", "N9", "N14", "Модуль", "Контент", "B3", "B4", "B5",
                          "B6", "B7"})
        withProject[c] = true;
    EXPECT_EQ(Usable(), withProject) << "a project but no window: \"Правка\" stays disabled";

    // The tree node is deleted while the project can still be reached, and the project is then
    // removed by its number. This leaves a window with no project, the reverse of the state
    // before.
    delete form->Reg().Projects[0].RootNode;
    form->Reg().RemoveProject(form->Reg().Projects[0].Number);
    AddWindow("Структура проекта \"Остров\"");
    form->UpdateCommands();
    auto withWindow = Only(always, Usable());
    for (const char* c : {"N20", "N23", "N21", "Правка", "B8", "B9", "B10"})
        withWindow[c] = true;
    EXPECT_EQ(Usable(), withWindow) << "a structure window alone is enough for the editing commands";
}

// The test never calls UpdateCommands itself: opening and closing a window has to bring the
// refresh about, and Settle gives the event loop time to deliver it.
TEST_F(MainWindowTest, WorkspaceChangesRefreshTheCommands)
{
    Start();
    QMdiSubWindow* w = AddWindow("a.pua");
    Settle();
    EXPECT_TRUE(form->N16->menuAction()->isEnabled());
    w->close();
    Settle();
    EXPECT_TRUE(form->WorkspaceWindows().isEmpty());
    EXPECT_FALSE(form->N16->menuAction()->isEnabled()) << "the last window closed";
    EXPECT_FALSE(form->RzToolButton8->isEnabled());
}

TEST_F(MainWindowTest, DisabledCommandsRunNothingAlsoThroughTheirShortcuts)
{
    Start();
    // Shortcuts only reach an active window. Without the wait the keys could be lost, and the
    // empty record below would pass for the wrong reason.
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    form->UpdateCommands();

    // Three of these belong to the disabled edit menu. Ctrl+S belongs to a menu that is enabled,
    // but its item cannot be used while no project is open.
    for (QKeySequence keys : {QKeySequence("F3"), QKeySequence("Ctrl+L"), QKeySequence("Ctrl+F3"), QKeySequence("Ctrl+S")})
        QTest::keySequence(form.get(), keys);
    form->N20->trigger(); // the item itself is enabled, its menu is not
    EXPECT_TRUE(F().Ran.isEmpty()) << F().Ran.join(",").toStdString();

    // From here the same keys must run their commands. This shows that the silence above came from
    // the disabled menu and not from keys that were never delivered.
    form->EnableEditMenu();
    QTest::keySequence(form.get(), QKeySequence("F3"));
    QTest::keySequence(form.get(), QKeySequence("Ctrl+L"));
    QTest::keySequence(form.get(), QKeySequence("Ctrl+F3"));
    QTest::keySequence(form.get(), QKeySequence("Ctrl+N"));
    EXPECT_EQ(F().Ran, QStringList({"N20", "N23", "N21", "N10"}));
}

TEST_F(MainWindowTest, TheStatusTextStaysFiveSecondsAfterTheLatestMessage)
{
    Create();
    form->ShowStatus("Проект [остров.xml] открыт");
    EXPECT_EQ(form->StatusText(), QString("Проект [остров.xml] открыт"));
    // Three seconds later only two seconds are left of the first message...
    form->Timer1->start(2000);
    form->ShowStatus("Сохранено");
    // ...and the second one gets its own five.
    EXPECT_EQ(form->StatusText(), QString("Сохранено"));
    EXPECT_TRUE(form->Timer1->isActive());
    EXPECT_EQ(form->Timer1->interval(), 5000);
    // A restarted timer has nearly 5000 ms left and one that was not restarted at most 2000, so
    // the limit of 4000 tells them apart and still allows a second of delay.
    EXPECT_GT(form->Timer1->remainingTime(), 4000);

    // Calls the tick directly, so the test need not wait five seconds for it.
    form->Timer1Timer();
    EXPECT_EQ(form->StatusText(), QString());
    form->Timer1Timer(); // a tick on an empty text changes nothing
    EXPECT_EQ(form->StatusText(), QString());
    EXPECT_TRUE(form->Timer1->isActive()) << "the timer is never stopped";
}

// Every question of the program's close comes before anything is saved or closed: Cancel
// at any of them, an editor's or a project's, keeps the program running with every window,
// text and project as it was. The session file written at the start of the close still
// describes that session.
TEST_F(MainWindowTest, CancelAtAnyQuestionOfTheCloseKeepsEverythingAsItWas)
{
    const QString editorQuestion = QString::fromUtf8("Текст \"main.pua\" изменен. Сохранить?");
    struct Case {
        const char* name;
        // Queues the answers of the case. It is run after the window and projects are ready, just
        // before the close.
        std::function<void(ScriptedDialogs&)> script;
    };
    const Case cases[] = {
        {"cancel at the editor", [&](ScriptedDialogs& a) { a.Cancel(editorQuestion); }},
        {"cancel at the second project", [&](ScriptedDialogs& a) {
             // The first project is unmodified, yet it is asked about, because the Yes for its
             // editor would change it. The Cancel that follows must undo the effect of both
             // answers: no text is taken in and no file is written.
             a.Yes(editorQuestion).Yes("Сохранить проект \"Первый\"?").Cancel("Сохранить проект \"Второй\"?");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Start();
        const int first = OpenProject("Первый");
        OpenText(*form, "main.pua");
        // The guarded pointer turns null if the editor is destroyed, so the check after the close
        // can detect a closed window without touching freed memory.
        QPointer<TForm2> editor = FindEditor(*form, "main.pua", first, false);
        ASSERT_TRUE(editor);
        // Leaves the editor changed and the project itself unmodified, which is the state that
        // must be found again after the cancelled close.
        QTest::keyClicks(editor->SynEdit1, "-- edit ");
        OpenProject("Второй", true);
        const int third = OpenProject("Третий");
        AddWindow("Структура проекта \"Второй\"");
        Settle();
        // Captions are kept in the order the workspace lists the windows, so a change of the front
        // window would be noticed as well as a closed one.
        const QStringList windows = [this] {
            QStringList captions;
            for (QMdiSubWindow* w : form->WorkspaceWindows())
                captions << WindowCaption(w);
            return captions;
        }();
        const TextLines typed = editor->Lines();
        c.script(ask);

        EXPECT_FALSE(form->close());
        Settle();
        EXPECT_EQ(ask.Pending(), 0u);
        EXPECT_TRUE(form->isVisible());
        QStringList after;
        for (QMdiSubWindow* w : form->WorkspaceWindows())
            after << WindowCaption(w);
        EXPECT_EQ(after, windows);
        ASSERT_TRUE(editor);
        EXPECT_TRUE(editor->Modified);
        EXPECT_EQ(editor->Lines(), typed);
        const Registry& reg = form->Reg();
        // The registry must still hold the text from before the typing: the edit lives in the
        // editor only, whatever was answered before the Cancel.
        EXPECT_EQ(reg.Texts[size_t(reg.IndexOfText("main.pua", first))].Lines, (LineList{":start", "print(1)"}));
        ASSERT_EQ(reg.Projects.size(), 3u);
        EXPECT_FALSE(reg.Projects[0].Modified);
        EXPECT_TRUE(reg.Projects[1].Modified);
        EXPECT_FALSE(reg.Projects[2].Modified);
        EXPECT_EQ(reg.CurrentProject, third);
        for (const project& p : reg.Projects)
            EXPECT_FALSE(Written(p));
        // Saves the session again and compares it byte for byte with the file written by the
        // close. Equal files mean that the cancelled close left the recorded state as it was.
        form->SaveState(folder.filePath("now.xml"));
        EXPECT_EQ(FileBytes(folder.filePath("last.xml")), FileBytes(folder.filePath("now.xml")));
        editor->Modified = false; // the next case starts a new program
    }
}

// Open two projects, type in the first one's main file, close the program with Yes at every
// question: the edit is written to the first project's file, the second is not asked about.
TEST_F(MainWindowTest, YesAtExitSavesTheEditIntoTheProjectOfTheEditor)
{
    Start();
    const int first = OpenProject("Первый");
    OpenText(*form, "main.pua");
    TForm2* editor = FindEditor(*form, "main.pua", first, false);
    ASSERT_NE(editor, nullptr);
    // Opening the second project makes it the current one. The edit must go to the project its
    // editor belongs to, although both have a "main.pua".
    OpenProject("Второй");
    QTest::keyClicks(editor->SynEdit1, "-- edit ");
    ask.Yes("Текст \"main.pua\" изменен. Сохранить?").Yes("Сохранить проект \"Первый\"?");

    EXPECT_TRUE(form->close());
    const parray& projects = form->Reg().Projects;
    ASSERT_TRUE(Written(projects[0]));
    // The typing goes in at the start of the text, so ":start" becomes "-- edit :start"; the save
    // ends each line with CR LF.
    EXPECT_EQ(FileBytes(DiskPath(projects[0].Dir + "main.pua")), "-- edit :start\r\nprint(1)\r\n");
    EXPECT_FALSE(Written(projects[1]));
    EXPECT_FALSE(QFile::exists(DiskPath(projects[1].Dir + "main.pua")));
}

TEST_F(MainWindowTest, OnlyModifiedProjectsAreAskedAboutAndYesSavesThem)
{
    Start();
    OpenProject("Альфа", true);
    OpenProject("Бета", false);
    OpenProject("Гамма", true);
    // The questions come in the order of the projects. "Бета" is unmodified and has no scripted
    // answer, as none should be needed.
    ask.Yes("Сохранить проект \"Альфа\"?").No("Сохранить проект \"Гамма\"?");

    EXPECT_TRUE(form->close());
    const parray& projects = form->Reg().Projects;
    EXPECT_TRUE(Written(projects[0]));
    // The projects can still be read here, since closing hides the window while the fixture keeps
    // the form.
    EXPECT_FALSE(projects[0].Modified);
    EXPECT_FALSE(Written(projects[1]));
    EXPECT_FALSE(Written(projects[2]));
    EXPECT_FALSE(form->isVisible());
}

TEST_F(MainWindowTest, AnEditorsYesAtExitMakesItsProjectAskedAboutAndSavedWithTheEdit)
{
    Start();
    // The project starts unmodified, so its own question can only follow from the Yes given for
    // the editor.
    OpenProject("Остров");
    OpenText(*form, "main.pua");
    TForm2* editor = FindEditor(*form, "main.pua", form->Reg().CurrentProject, false);
    ASSERT_NE(editor, nullptr);
    editor->SynEdit1->setText(QString::fromUtf8(":start\r\nprint(\"Привет\")"));
    ask.Yes("Текст \"main.pua\" изменен. Сохранить?").Yes("Сохранить проект \"Остров\"?");

    EXPECT_TRUE(form->close());
    const project& p = form->Reg().Projects[0];
    ASSERT_TRUE(Written(p));
    // The file holds Windows-1251 bytes, so the expected line is converted before it is compared;
    // the ASCII line needs no conversion.
    EXPECT_EQ(ReadLines(DiskPath(p.Dir + "main.pua")), (LineList{":start", W1251("print(\"Привет\")")}));
}

// No at an editor drops its change even when Yes then saves its project with the window
// still open: the file gets the text as it was taken in last.
TEST_F(MainWindowTest, AnEditorsNoAtExitKeepsItsChangeOutOfTheSave)
{
    Start();
    // The project is modified from the start, so it is asked about even though the editor's change
    // is refused.
    const int number = OpenProject("Остров", true);
    OpenText(*form, "main.pua");
    TForm2* editor = FindEditor(*form, "main.pua", number, false);
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor->SynEdit1, "-- edit ");
    ask.No("Текст \"main.pua\" изменен. Сохранить?").Yes("Сохранить проект \"Остров\"?");

    EXPECT_TRUE(form->close());
    const project& p = form->Reg().Projects[0];
    ASSERT_TRUE(Written(p));
    EXPECT_EQ(FileBytes(DiskPath(p.Dir + "main.pua")), ":start\r\nprint(1)\r\n");
}

TEST_F(MainWindowTest, CancellingTheFileChoiceOfANewProjectKeepsTheProgramRunning)
{
    Start();
    // The last argument leaves the project without a file name, so the save has to ask for one.
    // The empty choice stands for a cancelled dialog, and it must stop the close as well as the
    // save.
    OpenProject("Новый", true, false);
    ask.Yes("Сохранить проект \"Новый\"?").ChooseSaveFile(QString());
    EXPECT_FALSE(form->close());
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(form->Reg().Projects[0].Modified);
}

TEST_F(MainWindowTest, AFailedSaveAtExitIsReportedAndKeepsTheProgramRunning)
{
    Start();
    OpenProject("Остров", true);
    project& p = form->Reg().Projects[0];
    // The folders on this path cannot be created, because the next line puts a plain file where
    // the first of them should be.
    p.FileName = p.Dir + "missing/folder/project.xml";
    QFile(DiskPath(p.Dir + "missing")).open(QIODevice::WriteOnly); // a file where the folder should be
    ask.Yes("Сохранить проект \"Остров\"?").ExpectWarning();
    EXPECT_FALSE(form->close());
    EXPECT_TRUE(form->isVisible());
    // The project stays modified, so the failed save is not taken for a finished one.
    EXPECT_TRUE(p.Modified);
}

TEST_F(MainWindowTest, WithNoProjectNothingIsAsked)
{
    Start();
    EXPECT_TRUE(form->close());
    EXPECT_TRUE(ask.Asked.empty());
}

TEST_F(MainWindowTest, HelpSaysItIsNotAvailable)
{
    Create();
    ask.ExpectWarning("Справка временно недоступна.");
    form->N40->trigger();
    EXPECT_EQ(ask.Pending(), 0u);
}

// The exception thrown by the command must be caught on the way from the menu item and shown as a
// warning; it must not escape into the event handling of Qt.
TEST_F(MainWindowTest, AFailingCommandShowsItsMessage)
{
    Create();
    F().FailNew = true;
    ask.ExpectWarning("Ошибка в XML-документе: сбой");
    form->N10->trigger();
    EXPECT_EQ(F().Ran, QStringList{"N10"});
    EXPECT_EQ(ask.Pending(), 0u);
}

TEST_F(MainWindowTest, WordListsComeFromTheCurrentFolderAndAMissingOneIsEmpty)
{
    // The files must be there before Create, because the window reads its word lists while it is
    // being made.
    WriteLines(folder.filePath("itemlist.txt"), {"print", W1251("комната"), "pairs"});
    WriteLines(folder.filePath("itemlist1.txt"), {"then", "Then", W1251("Иначе")});
    // no insertlist.txt
    Create();
    const WordLists& live = form->Words();
    EXPECT_EQ(live.ItemList, (std::vector<std::string>{"print", W1251("комната"), "pairs"}));
    EXPECT_TRUE(live.InsertList.empty());
    EXPECT_EQ(live.KeyWords.Count(), 2u) << "the keyword list drops a duplicate that differs in case";
    // The file has "Иначе" with a capital letter, so finding it in lower case shows that case is
    // ignored for Cyrillic bytes too.
    EXPECT_TRUE(live.KeyWords.Contains(W1251("иначе")));

    EXPECT_EQ(form->BaseItemList, live.ItemList);
    EXPECT_TRUE(form->BaseInsertList.empty());
    EXPECT_EQ(form->BaseKeyWords.Items(), live.KeyWords.Items());
    // Changes the live lists only. The base list must keep its three entries, which it would not
    // if both shared one list.
    form->Words().ItemList.push_back("room1");
    form->Words().KeyWords.Add("room1");
    EXPECT_EQ(form->BaseItemList.size(), 3u) << "the base copies are copies";
    EXPECT_FALSE(form->BaseKeyWords.Contains("room1"));
    EXPECT_TRUE(form->FirstActivation) << "start-up went on past the missing file";
}

TEST_F(MainWindowTest, WordListFilesAreLookedForInOrder)
{
    QDir(folder.path()).mkdir("a");
    QDir(folder.path()).mkdir("b");
    WriteLines(folder.filePath("b/itemlist.txt"), {"x"});
    const QStringList folders{folder.filePath("a"), folder.filePath("b")};
    EXPECT_EQ(FindWordListFile("itemlist.txt", folders), folder.filePath("b/itemlist.txt"));
    // With the file in both folders the earlier folder wins; before this line the search had to go
    // on to the second one.
    WriteLines(folder.filePath("a/itemlist.txt"), {"y"});
    EXPECT_EQ(FindWordListFile("itemlist.txt", folders), folder.filePath("a/itemlist.txt"));
    // A file found in no folder gives an empty name and not an error.
    EXPECT_EQ(FindWordListFile("insertlist.txt", folders), QString());
    // The order matters, since the first match wins: the current folder, then the program's own,
    // then the shared data folder beside it.
    EXPECT_EQ(TForm1::WordListFolders().value(0), QDir::currentPath());
    EXPECT_EQ(TForm1::WordListFolders().value(1), QCoreApplication::applicationDirPath());
    EXPECT_EQ(TForm1::WordListFolders().value(2),
              QFileInfo(QCoreApplication::applicationDirPath() + "/../share/zudere-ide").absoluteFilePath());
}

TEST_F(MainWindowTest, TheFirstActivationPlacesTheWindowAndRemovesTheSplash)
{
    // The splash has to exist before the window is shown, as the first activation is what removes
    // it.
    Form5 = new TForm5;
    Form5->show();
    EXPECT_FALSE(Form5->LMDScrollText1->Scrolling()) << "the splash shows the credits still";
    Create();
    EXPECT_TRUE(form->FirstActivation);
    EXPECT_EQ(form->y(), -1000) << "hidden until placed";

    form->show();
    Settle();
    EXPECT_FALSE(form->FirstActivation);
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->geometry().topLeft(), QPoint(192, 125));
    EXPECT_EQ(form->size(), QSize(870, 640));
    EXPECT_EQ(form->RzTreeView1->width(), 201);
    EXPECT_TRUE(Form5.isNull()) << "the splash is gone";

    // Calls the handler again directly. Without the first-activation flag it would run the
    // start-up placement a second time.
    form->FormActivate(); // later activations change nothing
    EXPECT_EQ(form->geometry().topLeft(), QPoint(192, 125));
}

TEST_F(MainWindowTest, ABrokenStateFileIsReportedInTheStatusBarAndTheWindowStillShows)
{
    Form5 = new TForm5;
    Create();
    // Set between making and showing the window, because the load happens during the show. The
    // checks below prove that the placement and the removal of the splash still follow the failed
    // load.
    F().BrokenState = true;
    form->show();
    Settle();
    EXPECT_EQ(form->StatusText(), QString("Ошибка в XML-документе: неожиданный конец файла"));
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->geometry().size(), QSize(870, 640));
    EXPECT_EQ(form->geometry().topLeft(), QPoint(192, 125));
    EXPECT_FALSE(form->FirstActivation);
    EXPECT_TRUE(Form5.isNull());
    EXPECT_TRUE(ask.Asked.empty()) << "no message box at start-up";
}

TEST_F(MainWindowTest, AboutShowsTheCreditsScrollingAndAClickHidesThem)
{
    Create();
    form->N39->trigger();
    ASSERT_FALSE(Form5.isNull());
    // Keeps the window under a local name for the checks; after the click only the guarded Form5
    // is looked at, since the window may be gone.
    TForm5* about = Form5;
    EXPECT_TRUE(about->isVisible());
    EXPECT_EQ(about->size(), QSize(256, 128));
    EXPECT_TRUE(about->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(about->windowFlags() & Qt::WindowStaysOnTopHint);
    ScrollText* text = about->LMDScrollText1;
    EXPECT_TRUE(text->Scrolling());
    const QStringList credits = text->Lines();
    EXPECT_EQ(credits.front(), QString("Zudere IDE"));
    for (const char* line : {"Разработчик:", "Идея:", "Благодарности:", "----", "Если есть претензии", "Пишите на"})
        EXPECT_TRUE(credits.contains(QString::fromUtf8(line))) << line;
    EXPECT_FALSE(credits.back().isEmpty()) << "a contact line closes the credits";

    const int start = text->Offset();
    text->Step();
    EXPECT_EQ(text->Offset(), start - 1) << "bottom to top";
    // The offset falls by one at each step until the text has left at the top, then jumps to the
    // bottom; a value above the start ends the loop. The limit of 2000 keeps the test from hanging
    // if the jump never comes.
    for (int i = 0; i < 2000 && text->Offset() <= start - 1; ++i)
        text->Step();
    // 128 is the height of the window, so the text starts again just below its lower edge.
    EXPECT_EQ(text->Offset(), 128) << "after the last line has left, again from the bottom";

    QTest::mouseClick(text, Qt::LeftButton);
    Settle();
    // Both a deleted window and a hidden one count as closed; the null check has to come first.
    EXPECT_TRUE(Form5.isNull() || !Form5->isVisible());
}

TEST_F(MainWindowTest, WorkspaceWindowsAreListedFrontToBackAndTheWindowMenuActivatesThem)
{
    Start();
    QMdiSubWindow* a = AddWindow("a.pua");
    QMdiSubWindow* b = AddWindow("b & c.pua");
    QMdiSubWindow* c = AddWindow("Структура проекта \"Остров\"");
    // Activated in the order a, c, b, so the list from front to back must be b, c, a, which
    // differs from the order in which they were added.
    form->Workspace()->setActiveSubWindow(a);
    form->Workspace()->setActiveSubWindow(c);
    form->Workspace()->setActiveSubWindow(b);
    EXPECT_EQ(form->WorkspaceWindows(), (QList<QMdiSubWindow*>{b, c, a}));

    form->WindowList->Refresh();
    QStringList entries;
    for (QAction* item : form->WindowList->Items())
        entries << item->text();
    // A single & in a menu text marks the access key, so the one in "b & c.pua" has to be doubled
    // to show, while the one before each number is meant as a mark.
    EXPECT_EQ(entries, QStringList({"&1 b && c.pua", "&2 Структура проекта \"Остров\"", "&3 a.pua"}));
    // Index 2 is the window at the back, so triggering its entry must change both the active
    // window and the front of the list.
    form->WindowList->Items().at(2)->trigger();
    EXPECT_EQ(form->Workspace()->activeSubWindow(), a);
    EXPECT_EQ(form->WorkspaceWindows().front(), a);
}

} // namespace
