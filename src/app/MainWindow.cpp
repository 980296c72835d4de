/*
 * Builds the main window and routes its commands. The constructor puts together the tree,
 * workspace, menu, toolbar, status bar and helpers, then runs FormCreate, which leaves the window
 * off-screen; FormActivate restores the session once and brings it into view. Menu items and
 * buttons reach their handlers through RunCommand, and the short handlers near the end hand on to
 * functions of other units. The MenuChange timer lets UpdateCommands follow the workspace's window
 * list. Closing saves the state first, asks its questions next and writes the projects after that,
 * so a Cancel can still stop it.
 */
#include "app/MainWindow.h"

#include "app/EarlierVersionsCommand.h"
#include "app/DiskWatch.h"
#include "app/ErrorHandler.h"
#include "app/FirstPaintHold.h"
#include "app/Interpreter.h"
#include "app/NormalGeometry.h"
#include "app/QtDialogs.h"
#include "app/RecoveryJournal.h"
#include "app/RecoveryOffer.h"
#include "host/Resources.h"
#include "app/SplashWindow.h"
#include "app/StateFile.h"
#include "app/UnsavedMarks.h"
#include "app/Workspace.h"
#include "editor/Completion.h"
#include "editor/EditorWindows.h"
#include "editor/ExactLuaMode.h"
#include "editor/FindInFiles.h"
#include "editor/LineJump.h"
#include "editor/ProblemsPanel.h"
#include "editor/RoomTools.h"
#include "editor/SpellService.h"
#include "editor/StructureWindow.h"
#include "editor/core/WordListFile.h"
#include "commands/ProjectCommands.h"
#include "project/IdeSettings.h"
#include "project/ProjectFile.h"
#include "project/PropertiesDialog.h"
#include "commands/TreeCommands.h"
#include "text/CodePage.h"
#include "text/SystemError.h"
#include "commands/ProjectSave.h"

#include <Qsci/qsciscintilla.h> // the pop-up's header needs it complete

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QSplitter>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>

namespace {
// Place and size of the client area when the saved state cannot be loaded. The tree's 201 of the
// 870 pixels leave 669 for the workspace.
constexpr int DesignLeft = 192;
constexpr int DesignTop = 125;
constexpr int DesignWidth = 870;
constexpr int DesignHeight = 640;
constexpr int DesignTreeWidth = 201;

// Image 3 becomes :/images/menu3.png. Menu and toolbar share the numbers, so a command has the
// same picture in both.
QIcon MenuIcon(int image)
{
    return ResourceIcon(QStringLiteral(":/images/menu%1.png").arg(image));
}
} // namespace

// The state file sits beside the program when that folder can be written to, otherwise in the
// user's configuration folder, which is created if absent. Only the path is worked out here; the
// file itself need not exist yet.
QString DefaultStatePath()
{
    const QString exeDir = QCoreApplication::applicationDirPath();
    QFileInfo dir(exeDir);
    if (!exeDir.isEmpty() && dir.isDir() && dir.isWritable())
        return QDir(exeDir).filePath(QStringLiteral("last.xml"));
    QString config = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    QDir().mkpath(config);
    return QDir(config).filePath(QStringLiteral("last.xml"));
}

// The folders are tried in the order given and the first readable file wins, so a list in an
// earlier folder hides one of the same name in a later folder. An empty string means that none was
// found.
QString FindWordListFile(const QString& name, const QStringList& folders)
{
    for (const QString& folder : folders) {
        QFileInfo file(QDir(folder).filePath(name));
        if (file.isFile() && file.isReadable())
            return file.filePath();
    }
    return QString();
}

QStringList TForm1::WordListFolders()
{
    // Installed, the program is in bin/ and its lists in share/zudere-ide/ beside it.
    const QString exeDir = QCoreApplication::applicationDirPath();
    // The current folder comes first, so lists kept there win over the installed ones. With the
    // program in /opt/app/bin, the last entry becomes /opt/app/share/zudere-ide.
    return {QDir::currentPath(), exeDir, QDir::cleanPath(exeDir + QStringLiteral("/../share/zudere-ide"))};
}

TForm1::TForm1(Dialogs* dialogs, const QString& statePath, QWidget* parent)
    : QMainWindow(parent), StatePath(statePath.isEmpty() ? DefaultStatePath() : statePath)
{
    // Comes before the first use of a :/images path below.
    InitResources();
    // Dialogs passed in by the caller are used but not owned, so they must outlive this window;
    // without them QtDialogs is made here and kept in OwnDialogs.
    if (!dialogs) {
        OwnDialogs = std::make_unique<QtDialogs>(this);
        dialogs = OwnDialogs.get();
    }
    AskUser = dialogs;
    setWindowTitle(QStringLiteral("Zudere IDE"));
    setWindowIcon(ResourceIcon(QStringLiteral(":/images/tree4.png")));
    setAcceptDrops(true);

    // The order of construction matters from here on: the splitter and UnsavedMarks take the
    // finished tree, WindowListMenu needs the N25 menu that BuildMenu makes, and the problem
    // counter of Rooms goes into a status bar that must already exist.
    BuildTree();
    MDIClient = new QMdiArea;
    MDIClient->setObjectName(QStringLiteral("MDIClient"));
    MDIClient->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    MDIClient->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    Splitter1 = new QSplitter(Qt::Horizontal);
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    Splitter1->addWidget(RzTreeView1);
    Splitter1->addWidget(MDIClient);
    // Keeps a drag of the splitter from closing the tree or the workspace altogether.
    Splitter1->setChildrenCollapsible(false);
    Splitter1->setStretchFactor(0, 0); // the tree keeps its width when the window is resized
    Splitter1->setStretchFactor(1, 1);
    Splitter1->setSizes({DesignTreeWidth, DesignWidth - DesignTreeWidth});
    setCentralWidget(Splitter1);
    FindResults = new FindInFilesPanel(*this, this);
    addDockWidget(Qt::BottomDockWidgetArea, FindResults);
    FindResults->hide(); // until the first search

    BuildMenu();
    BuildToolbar();
    Marks = new UnsavedMarks(*this, RzTreeView1, this);
    Journal = new RecoveryJournal(*this, this);
    Watch = new DiskWatch(*this, this);

    StatusBar1 = new QStatusBar;
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setFixedHeight(19);
    StatusBar1->setSizeGripEnabled(true);
    StatusLabel = new QLabel;
    StatusLabel->setContentsMargins(2, 0, 2, 0);
    // A long message is cut at the window's edge: as wide as its text, the label would
    // widen the window (past every screen, for a long enough title or path).
    StatusLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    StatusBar1->addWidget(StatusLabel, 1);
    setStatusBar(StatusBar1);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(StatusIntervalMs);
    connect(Timer1, &QTimer::timeout, this, [this] { RunCommand(&TForm1::Timer1Timer); });
    Timer1->start();

    // The workspace's window list changing is the main menu changing: the commands follow.
    MenuChange = new QTimer(this);
    // With a zero interval and a single shot, several windows added, removed or activated in one
    // go lead to one update, run when control is back in the event loop and the window list has
    // settled.
    MenuChange->setSingleShot(true);
    MenuChange->setInterval(0);
    connect(MenuChange, &QTimer::timeout, this, [this] { RunCommand(&TForm1::MainMenu1Change); });
    connect(MDIClient, &QMdiArea::subWindowActivated, MenuChange, qOverload<>(&QTimer::start));
    // The activation signal alone need not report each window that is added or removed, so
    // eventFilter watches the viewport's child events as well.
    MDIClient->viewport()->installEventFilter(this);
    WindowList = new WindowListMenu(N25, MDIClient, [this] { return WorkspaceWindows(); });

    SynCompletionProposal1 = new CompletionPopup(Lists, this);

    Rooms = new RoomTools(*this, this);
    StatusBar1->addPermanentWidget(Rooms->Problems->Count);
    // Both land at the top of the windows menu: the panel's switch goes before the first item,
    // which then stands second, and the separator is put before that one.
    N25->insertAction(N25->actions().value(0), Rooms->Problems->toggleViewAction());
    N25->insertSeparator(N25->actions().value(1));

    imgTile.load(QStringLiteral(":/images/tile.png"));
    // Needs the workspace made above and the tile just loaded, as it is given both.
    InstallBackgroundHook();

    // A failure in this last step is reported and the window is still constructed. FormCreate sets
    // the error handler first, so its later errors already reach the user as a warning.
    Guarded([this] { FormCreate(); });
}

TForm1::~TForm1()
{
    // Take the workspace down while this window is still whole: its windows may call back.
    MDIClient->viewport()->removeEventFilter(this);
    // Cut before the workspace is deleted: windows that go down with it would otherwise start
    // MenuChange or call into a window that is half taken apart.
    disconnect(MDIClient, nullptr, this, nullptr);
    disconnect(MDIClient, nullptr, MenuChange, nullptr);
    delete Rooms; // its panels listen to the editors and the tree
    Rooms = nullptr;
    // Cleared before the tree is deleted, so the registry holds no pointer to it. The tree and the
    // workspace both belong to Splitter1 and go with it.
    ProjectRegistry.Tree = nullptr;
    delete Splitter1;
    delete SynCompletionProposal1; // it refers to the word lists, which go with this window
    SynCompletionProposal1 = nullptr;
    // UpdateCommands and eventFilter test these pointers, so null makes late calls harmless to the
    // widgets already deleted.
    Splitter1 = nullptr;
    MDIClient = nullptr;
    RzTreeView1 = nullptr;
    // The handler set in FormCreate captures this window and must not outlive it.
    SetErrorHandler({});
}

void TForm1::BuildTree()
{
    RzTreeView1 = new QTreeWidget;
    RzTreeView1->setObjectName(QStringLiteral("RzTreeView1"));
    RzTreeView1->setColumnCount(1);
    RzTreeView1->setHeaderHidden(true);
    RzTreeView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    RzTreeView1->setSelectionMode(QAbstractItemView::SingleSelection);
    RzTreeView1->setSelectionBehavior(QAbstractItemView::SelectRows);
    RzTreeView1->setAllColumnsShowFocus(true);
    RzTreeView1->setMouseTracking(true); // hot tracking
    RzTreeView1->setIndentation(19);
    RzTreeView1->setSortingEnabled(false); // new nodes go after their siblings; renames sort
    RzTreeView1->setIconSize(QSize(16, 16));
    QPalette pal = RzTreeView1->palette();
    for (auto role : {QPalette::Highlight, QPalette::HighlightedText})
        pal.setColor(QPalette::Inactive, role, pal.color(QPalette::Active, role));
    RzTreeView1->setPalette(pal); // the selection stays visible without the focus
    RzTreeView1->setContextMenuPolicy(Qt::CustomContextMenu);
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    PopupItems = FillTreePopup(PopupMenu1);
    // The numbers of items and handlers differ here: N1 runs N9Click, which adds content, N11 runs
    // N8Click, which creates a module, and N12 runs N5Click, which adds one. They are the handlers
    // of the main menu's items too.
    connect(PopupItems.N1, &QAction::triggered, this, [this] { RunCommand(&TForm1::N9Click); });
    connect(PopupItems.N11, &QAction::triggered, this, [this] { RunCommand(&TForm1::N8Click); });
    connect(PopupItems.N12, &QAction::triggered, this, [this] { RunCommand(&TForm1::N5Click); });
    connect(PopupItems.N15, &QAction::triggered, this, [this] { RunCommand(&TForm1::N15Click); });
    connect(PopupItems.N17, &QAction::triggered, this, [this] { RunCommand(&TForm1::N17Click); });
    EarlierVersionsItem = AddEarlierVersionsItem(PopupMenu1);
    connect(EarlierVersionsItem, &QAction::triggered, this, [this] { RunCommand(&TForm1::EarlierVersionsClick); });
    connect(RzTreeView1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { Guarded([this, pos] { RzTreeView1NodeContextMenu(pos); }); });
    connect(RzTreeView1, &QTreeWidget::itemClicked, this, [this] { RunCommand(&TForm1::RzTreeView1Click); });
    connect(RzTreeView1, &QTreeWidget::itemDoubleClicked, this, [this] { RunCommand(&TForm1::RzTreeView1DblClick); });
    WatchKeyRelease(RzTreeView1, [this](int key) { Guarded([this, key] { RzTreeView1KeyUp(key); }); });
    ProjectRegistry.Tree = RzTreeView1;
}

// An image of -1 means no picture. Whether the command may run is asked at the moment it is
// triggered, not when the item is made, because its menu can be disabled in between.
QAction* TForm1::AddItem(QMenu* menu, const QString& caption, const QKeySequence& shortcut, int image,
                         void (TForm1::*handler)())
{
    QAction* item = menu->addAction(caption);
    item->setShortcut(shortcut);
    if (image >= 0)
        item->setIcon(MenuIcon(image));
    connect(item, &QAction::triggered, this, [this, item, handler] {
        if (CommandUsable(item))
            RunCommand(handler);
    });
    return item;
}

// Setting the tick from code emits toggled and not triggered, so the handler does not run while
// the menu is built. On a user's click the tick changes before the handler is called, and handlers
// can read the new state from isChecked.
QAction* TForm1::AddSwitch(QMenu* menu, const QString& caption, bool on, void (TForm1::*handler)())
{
    QAction* item = AddItem(menu, caption, QKeySequence(), -1, handler);
    item->setCheckable(true);
    item->setChecked(on);
    return item;
}

void TForm1::BuildMenu()
{
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu1"));
    const QKeySequence none;

    ProjectMenu = bar->addMenu(QStringLiteral("Проект"));
    N10 = AddItem(ProjectMenu, QStringLiteral("Н&овый"), QKeySequence(Qt::CTRL | Qt::Key_N), 0, &TForm1::N10Click);
    N2 = AddItem(ProjectMenu, QStringLiteral("&Открыть"), QKeySequence(Qt::CTRL | Qt::Key_O), 1, &TForm1::N2Click);
    RecentMenu = ProjectMenu->addMenu(QStringLiteral("Недавние проекты"));
    RecentMenu->setObjectName(QStringLiteral("RecentMenu"));
    // Filled anew at each opening, so projects remembered since the last time are in it.
    connect(RecentMenu, &QMenu::aboutToShow, this, [this] { FillRecentMenu(); });
    ProjectMenu->addSeparator(); // N35
    N3 = AddItem(ProjectMenu, QStringLiteral("С&охранить"), QKeySequence(Qt::CTRL | Qt::Key_S), 3, &TForm1::N3Click);
    N13 = AddItem(ProjectMenu, QStringLiteral("С&охранить как"), none, 4, &TForm1::N13Click);
    N24 = AddItem(ProjectMenu, QStringLiteral("Структура проекта"), QKeySequence(Qt::Key_F2), 5, &TForm1::N24Click);
    FindInFilesItem = AddItem(ProjectMenu, QStringLiteral("Найти в файлах"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F),
                              -1, &TForm1::FindInFilesClick);
    N22 = AddItem(ProjectMenu, QStringLiteral("Запустить"), QKeySequence(Qt::Key_F9), 2, &TForm1::N22Click);
    ProjectMenu->addSeparator(); // N36
    N7 = ProjectMenu->addMenu(QStringLiteral("Модуль"));
    N8 = AddItem(N7, QStringLiteral("Создать"), none, -1, &TForm1::N8Click);
    N5 = AddItem(N7, QStringLiteral("Добавить"), none, -1, &TForm1::N5Click);
    N6 = ProjectMenu->addMenu(QStringLiteral("Контент"));
    N9 = AddItem(N6, QStringLiteral("Добавить"), none, -1, &TForm1::N9Click);
    ProjectMenu->addSeparator(); // N37
    N14 = AddItem(ProjectMenu, QStringLiteral("Свойства"), QKeySequence(Qt::Key_F4), 6, &TForm1::N14Click);
    ProjectMenu->addSeparator();
    QuickOpenItem = AddItem(ProjectMenu, QStringLiteral("Перейти к комнате или функции…"),
                            QKeySequence(Qt::CTRL | Qt::Key_P), -1, &TForm1::QuickOpenClick);
    StatisticsItem = AddItem(ProjectMenu, QStringLiteral("Статистика проекта"), none, -1, &TForm1::StatisticsClick);
    RoomMapItem = AddItem(ProjectMenu, QStringLiteral("Карта комнат"), none, -1, &TForm1::RoomMapClick);

    N16 = bar->addMenu(QStringLiteral("Правка"));
    N20 = AddItem(N16, QStringLiteral("Найти"), QKeySequence(Qt::Key_F3), 7, &TForm1::N20Click);
    N23 = AddItem(N16, QStringLiteral("Найти далее"), QKeySequence(Qt::CTRL | Qt::Key_L), 8, &TForm1::N23Click);
    N21 = AddItem(N16, QStringLiteral("Заменить"), QKeySequence(Qt::CTRL | Qt::Key_F3), 9, &TForm1::N21Click);
    N16->addSeparator();
    GoToLineItem = AddItem(N16, QStringLiteral("Перейти к строке"), QKeySequence(Qt::CTRL | Qt::Key_G), -1,
                           &TForm1::GoToLineClick);
    N16->addSeparator();
    GoToRoomItem = AddItem(N16, QStringLiteral("Перейти к комнате"), QKeySequence(Qt::Key_F12), -1, &TForm1::GoToRoomClick);
    RoomBackItem = AddItem(N16, QStringLiteral("Назад"), QKeySequence(Qt::ALT | Qt::Key_Left), -1, &TForm1::RoomBackClick);
    RoomForwardItem = AddItem(N16, QStringLiteral("Вперёд"), QKeySequence(Qt::ALT | Qt::Key_Right), -1,
                              &TForm1::RoomForwardClick);
    RoomLinksItem = AddItem(N16, QStringLiteral("Ссылки на комнату"), QKeySequence(Qt::SHIFT | Qt::Key_F12), -1,
                            &TForm1::RoomLinksClick);
    RenameRoomItem = AddItem(N16, QStringLiteral("Переименовать комнату…"), none, -1, &TForm1::RenameRoomClick);
    // No window is open yet, so the whole menu starts disabled. The items themselves stay enabled;
    // it is CommandUsable that keeps their shortcuts from working meanwhile.
    N16->menuAction()->setEnabled(false);

    N18 = bar->addMenu(QStringLiteral("Настройки"));
    N19 = AddItem(N18, QStringLiteral("Путь к интерпретатору"), none, -1, &TForm1::N19Click);
    LinkPatternsItem = AddItem(N18, QStringLiteral("Ссылки на комнаты…"), none, -1, &TForm1::LinkPatternsClick);
    ExactLuaItem = AddItem(N18, QStringLiteral("Точная подсветка Lua"), none, -1, &TForm1::ExactLuaClick);
    ExactLuaItem->setCheckable(true);
    ExactLuaItem->setChecked(TakeExactLuaSetting());
    N18->addSeparator();
    SpellCheckItem = AddSwitch(N18, QStringLiteral("Проверять орфографию"), SpellService::Instance().On(),
                               &TForm1::SpellCheckClick);
    SpellCommentsItem = AddSwitch(N18, QStringLiteral("Проверять орфографию в комментариях"),
                                  SpellService::Instance().Comments(), &TForm1::SpellCommentsClick);

    N25 = bar->addMenu(QStringLiteral("Окна"));
    const auto ctrlAlt = [](Qt::Key key) { return QKeySequence(Qt::CTRL | Qt::ALT | key); };
    N26 = AddItem(N25, QStringLiteral("Закрыть все"), ctrlAlt(Qt::Key_X), -1, &TForm1::N26Click);
    N27 = AddItem(N25, QStringLiteral("Каскадом"), ctrlAlt(Qt::Key_C), -1, &TForm1::N27Click);
    N28 = AddItem(N25, QStringLiteral("Горизонтальной плиткой"), ctrlAlt(Qt::Key_H), -1, &TForm1::N28Click);
    N29 = AddItem(N25, QStringLiteral("Вертикальной плиткой"), ctrlAlt(Qt::Key_V), -1, &TForm1::N29Click);
    N25->addSeparator(); // N32
    N30 = AddItem(N25, QStringLiteral("Следующее"), ctrlAlt(Qt::Key_N), -1, &TForm1::N30Click);
    N31 = AddItem(N25, QStringLiteral("Предыдущее"), ctrlAlt(Qt::Key_P), -1, &TForm1::N31Click);
    N25->addSeparator(); // N33
    N110 = AddItem(N25, QStringLiteral("Рабочий стиль 1"), none, -1, &TForm1::N110Click);
    N210 = AddItem(N25, QStringLiteral("Рабочий стиль 2"), none, -1, &TForm1::N210Click);

    N38 = bar->addMenu(QStringLiteral("?"));
    N39 = AddItem(N38, QStringLiteral("О программе"), none, -1, &TForm1::N39Click);
    N40 = AddItem(N38, QStringLiteral("Справка"), none, -1, &TForm1::N40Click);
}

QToolButton* TForm1::AddButton(const QString& hint, int image, void (TForm1::*handler)())
{
    auto* button = new QToolButton;
    button->setIcon(MenuIcon(image));
    button->setIconSize(QSize(16, 16));
    button->setToolTip(hint);
    button->setAutoRaise(true);
    // A click on a button leaves the keyboard focus where it was, so the search commands do not
    // take it from the editor.
    button->setFocusPolicy(Qt::NoFocus);
    button->setFixedSize(25, 25);
    // Each button starts disabled and stays so until BuildToolbar or UpdateCommands turns it on. A
    // disabled button emits no clicked signal, so the handler needs no CommandUsable test here.
    button->setEnabled(false);
    connect(button, &QToolButton::clicked, this, [this, handler] { RunCommand(handler); });
    RzToolbar1->addWidget(button);
    return button;
}

void TForm1::BuildToolbar()
{
    RzToolbar1 = new QToolBar;
    RzToolbar1->setObjectName(QStringLiteral("RzToolbar1"));
    RzToolbar1->setMovable(false);
    RzToolbar1->setFloatable(false);
    RzToolbar1->setFixedHeight(29);
    RzToolbar1->setIconSize(QSize(16, 16));
    RzToolbar1->setContextMenuPolicy(Qt::PreventContextMenu);
    addToolBar(Qt::TopToolBarArea, RzToolbar1);

    RzToolButton1 = AddButton(QStringLiteral("Создать проект (Ctrl+N)"), 0, &TForm1::N10Click);
    RzToolButton2 = AddButton(QStringLiteral("Открыть проект (Ctrl+O)"), 1, &TForm1::N2Click);
    RzToolButton3 = AddButton(QStringLiteral("Сохранить проект (Ctrl+S)"), 3, &TForm1::N3Click);
    RzToolButton4 = AddButton(QStringLiteral("Сохранить проект как"), 4, &TForm1::N13Click);
    RzToolbar1->addSeparator();
    RzToolButton7 = AddButton(QStringLiteral("Свойства проекта (F4)"), 6, &TForm1::N14Click);
    RzToolButton6 = AddButton(QStringLiteral("Структура проекта (F2)"), 5, &TForm1::N24Click);
    RzToolbar1->addSeparator();
    RzToolButton8 = AddButton(QStringLiteral("Искать (F3)"), 7, &TForm1::N20Click);
    RzToolButton9 = AddButton(QStringLiteral("Искать далее (Ctrl+L)"), 8, &TForm1::N23Click);
    RzToolButton10 = AddButton(QStringLiteral("Заменить (Ctrl+F3)"), 9, &TForm1::N21Click);
    RzToolbar1->addSeparator();
    RzToolButton5 = AddButton(QStringLiteral("Запустить текущий проект (F9)"), 2, &TForm1::N22Click);
    // Creating and opening work without a project. UpdateCommands does not touch these two
    // buttons, so they stay enabled from here on.
    RzToolButton1->setEnabled(true);
    RzToolButton2->setEnabled(true);
}

// Keeps a handler's exception from unwinding through Qt's signal code: Guarded catches and reports
// it, and the event loop goes on.
void TForm1::RunCommand(void (TForm1::*handler)())
{
    Guarded([this, handler] { (this->*handler)(); });
}

// Walks up from the action to its menu and on through the menus above. For N8 this asks N7 and
// then ProjectMenu; the walk ends at the menu bar, which is no QMenu. One disabled menu on the way
// is enough to refuse.
bool TForm1::CommandUsable(QAction* action) const
{
    if (!action || !action->isEnabled())
        return false;
    // An item under a disabled menu runs nothing, also through its shortcut.
    for (QObject* o = action->parent(); auto* menu = qobject_cast<QMenu*>(o); o = o->parent())
        if (!menu->menuAction()->isEnabled())
            return false;
    return true;
}

// --- start-up ---------------------------------------------------------------------------

void TForm1::FormCreate()
{
    // Set before the other steps, so that an error in any of them comes up as a warning box.
    SetErrorHandler([this](const QString& message) { Ask().Warning(message); });
    LoadWordLists();
    TileHeight = imgTile.height();
    TileWidth = imgTile.width();
    // Hidden until the state is restored at the first activation.
    resize(0, 0);
    // Moved out of sight rather than hidden, because the window has to be shown for showEvent or
    // an activation to start FormActivate.
    move(DesignLeft, -1000);
    // Copied right after LoadWordLists, so the Base lists hold just the words read from the files.
    BaseItemList = Lists.ItemList;
    BaseInsertList = Lists.InsertList;
    BaseKeyWords = Lists.KeyWords;
    // Arms FormActivate, which does its work only while this is set.
    FirstActivation = true;
}

void TForm1::LoadWordLists()
{
    // A missing file gives an empty list; start-up goes on.
    const QStringList folders = WordListFolders();
    auto read = [&folders](const char* name) {
        QString path = FindWordListFile(QString::fromLatin1(name), folders);
        if (path.isEmpty())
            return std::vector<std::string>();
        return ReadWordListFile(QFile::encodeName(path).toStdString()).Lines;
    };
    Lists.ItemList = read("itemlist.txt");
    Lists.InsertList = read("insertlist.txt");
    // The key words are added one at a time and need an empty start, while the two lists above are
    // replaced whole.
    Lists.KeyWords.Clear();
    for (const std::string& word : read("itemlist1.txt"))
        Lists.KeyWords.Add(word);
}

void TForm1::FormActivate()
{
    // An activation and the timer of showEvent both lead here, and showing the window while the
    // state loads can activate it again. FirstActivation lets the work run once; Activating keeps
    // it from starting inside itself.
    if (!FirstActivation || Activating)
        return;
    Activating = true;
    // Paired with Release below, which is also reached when LoadState throws a std::exception,
    // because that is caught in between.
    Rooms->Hold();
    // A broken state file must not leave the window off-screen: the error goes to the
    // status bar and the window takes its design place.
    try {
        LoadState(StatePath);
    } catch (const std::exception& e) {
        PlaceAtDesignGeometry();
        ShowStatus(QString::fromUtf8(ErrorMessage(e).c_str()));
    }
    FirstActivation = false;
    Activating = false;
    Rooms->Release();
    // Started once the state is in place, since it acts only on a window that is visible and not
    // yet active.
    FirstPaintHold::Start(this);
    // Form5 may be null here; deleting a null pointer does nothing.
    delete Form5.data();
    // The texts a run that died left unsaved, offered once the session is back (and the
    // splash, which stays on top, is gone).
    Guarded([this] { OfferRecovery(*this, Journal->SessionFolder()); });
    // Opened last and guarded by itself, so a failed recovery does not keep the named project from
    // opening.
    if (!StartProject.isEmpty()) // named on the command line, opened over the restored state
        Guarded([this] { OpenStartProject(*this, StartProject); });
}

void TForm1::LoadState(const QString& path)
{
    // Always leaves the window placed and shown; a broken file is reported in the status bar.
    ::LoadState(*this, path);
}

void TForm1::ProjectsReopened()
{
    Rooms->ProjectsReopened();
}

void TForm1::PlaceAtDesignGeometry()
{
    // Back to the normal state first, so that the geometry set next is not given to a maximized or
    // minimized window.
    setWindowState(Qt::WindowNoState);
    // The client area, as the state file keeps it: the window system adds its frame around.
    setGeometry(DesignLeft, DesignTop, DesignWidth, DesignHeight);
    NoteNormalGeometry(this);
    Splitter1->setSizes({DesignTreeWidth, DesignWidth - DesignTreeWidth});
    show();
}

// --- shut-down --------------------------------------------------------------------------

void TForm1::FormCloseQuery()
{
    // The background goes before the close is decided; closeEvent puts it back when the close is
    // stopped.
    RemoveBackgroundHook();
}

void TForm1::SaveState(const QString& path)
{
    // Atomic; a failed write is reported and the close goes on.
    ::SaveState(*this, path);
}

// Gives true when the window may close. All projects are asked about before the first one is
// written; after that, only a save that does not finish can stop the close, and projects earlier
// in the list are then already saved.
bool TForm1::FormClose()
{
    // Written before any question, so it records the windows as they are: a close that a
    // Cancel then stops has changed nothing, and the file still describes the session.
    SaveState(StatePath);
    // Carries the answers about the editors' texts through the close: AskSaveProjects looks into
    // them, BeforeSave is called ahead of each project's save, and Settle when all saves have gone
    // through.
    EditorCloseAnswers answers;
    if (!answers.Ask(*this, WorkspaceWindows()))
        return false;
    std::vector<int> toSave;
    if (!AskSaveProjects(answers, toSave))
        return false;
    for (int number : toSave) {
        // SaveProjectFile works on the current project, so each one has to be selected before its
        // save.
        ProjectRegistry.SelectProject(number);
        answers.BeforeSave(number);
        // A save whose file choice is cancelled keeps the program running: the project's
        // changes would otherwise be lost.
        if (!SaveProjectFile(*ProjectRegistry.Current()))
            return false;
    }
    // Reached only when no save was stopped. The windows are closed after that, so a close given
    // up earlier leaves them open.
    answers.Settle();
    CloseWindows(WorkspaceWindows());
    return true;
}

bool TForm1::AskSaveProjects(const EditorCloseAnswers& answers, std::vector<int>& toSave)
{
    if (RzTreeView1->topLevelItemCount() == 0)
        return true;
    // Kept as a number, so that after a Cancel it can be looked up again and selected only if the
    // project is still there.
    const int current = ProjectRegistry.CurrentProject;
    for (const project& p : ProjectRegistry.Projects) {
        // Each in turn is current while it is asked about: its node shows which one it is.
        ProjectRegistry.SelectProject(p.Number);
        // A project whose own flag is clear is still asked about when an editor's answer keeps a
        // text of it, as that text has yet to be saved.
        if (!p.Modified && !answers.KeepsTextOf(p.Number))
            continue;
        switch (AskSaveProject(*this, p)) {
        case Dialogs::Answer::Yes:
            // Only noted here. The saving waits until the last question is answered, so a Cancel
            // at the third project leaves the first two unwritten.
            toSave.push_back(p.Number);
            break;
        case Dialogs::Answer::No:
            break;
        case Dialogs::Answer::Cancel:
            if (ProjectRegistry.FindProject(current) >= 0)
                ProjectRegistry.SelectProject(current);
            return false;
        }
    }
    // The last project in the list stays current here, not the one that was current before;
    // FormClose selects those it saves by itself.
    return true;
}

bool TForm1::SaveProjectFile(project& p)
{
    // p is the current project; a project never saved asks for its file first.
    return SaveProject(*this, p.FileName);
}

// --- events -----------------------------------------------------------------------------

bool TForm1::event(QEvent* e)
{
    // The session is restored before QMainWindow handles the activation. On later activations
    // FormActivate returns at once.
    if (e->type() == QEvent::WindowActivate)
        Guarded([this] { FormActivate(); });
    return QMainWindow::event(e);
}

void TForm1::showEvent(QShowEvent* e)
{
    QMainWindow::showEvent(e);
    // Some desktops do not activate a window shown off-screen: the first activation's
    // work must happen all the same.
    if (FirstActivation)
        QTimer::singleShot(0, this, [this] { Guarded([this] { FormActivate(); }); });
}

void TForm1::closeEvent(QCloseEvent* e)
{
    Guarded([this] { FormCloseQuery(); });
    // Starts as false, so an exception in FormClose, which Guarded stops, counts as a refusal and
    // the window stays open.
    bool close = false;
    Guarded([this, &close] { close = FormClose(); });
    if (close) {
        e->accept();
        Journal->Close(); // a clean end: nothing is left to recover
    } else {
        e->ignore();
        InstallBackgroundHook(); // the program goes on: so does its background
    }
}

bool TForm1::eventFilter(QObject* watched, QEvent* e)
{
    // The viewport's events are only observed: the base class gives the answer, and the viewport
    // handles them as usual. MDIClient is tested because the destructor sets it to null.
    if (MDIClient && watched == MDIClient->viewport()
        && (e->type() == QEvent::ChildAdded || e->type() == QEvent::ChildRemoved)) {
        MenuChange->start();
        // The cast gives null for a child of the viewport that is no sub-window, so
        // KeepNormalGeometry has to accept null.
        if (e->type() == QEvent::ChildAdded)
            KeepNormalGeometry(qobject_cast<QMdiSubWindow*>(static_cast<QChildEvent*>(e)->child()));
    }
    return QMainWindow::eventFilter(watched, e);
}

// --- commands of the frame --------------------------------------------------------------

QList<QMdiSubWindow*> TForm1::WorkspaceWindows()
{
    return WorkspaceWindowList(MDIClient);
}

void TForm1::UpdateCommands()
{
    // Either pointer may be null while the window is being built or taken down.
    if (!RzTreeView1 || !MDIClient)
        return;
    // A node at the top of the tree stands for an open project. Commands that need neither a
    // project nor a window, such as creating or opening one, are left as they are.
    const bool projectOpen = RzTreeView1->topLevelItemCount() > 0;
    const bool windowOpen = !WorkspaceWindows().isEmpty();
    for (QAction* a : {N7->menuAction(), N6->menuAction(), N3, N13, N24, N22, N14, FindInFilesItem, QuickOpenItem,
                       StatisticsItem, RoomMapItem})
        a->setEnabled(projectOpen);
    for (QToolButton* b : {RzToolButton3, RzToolButton4, RzToolButton5, RzToolButton6, RzToolButton7})
        b->setEnabled(projectOpen);
    for (QToolButton* b : {RzToolButton8, RzToolButton9, RzToolButton10})
        b->setEnabled(windowOpen);
    N16->menuAction()->setEnabled(windowOpen);
}

void TForm1::EnableEditMenu()
{
    // Takes effect at once, without waiting for MenuChange to bring UpdateCommands round.
    N16->menuAction()->setEnabled(true);
}

void TForm1::MainMenu1Change()
{
    UpdateCommands();
}

void TForm1::ShowStatus(const QString& message)
{
    // One line shows a few hundred characters; laying out a message with a title of
    // megabytes in it would stop the program for minutes.
    constexpr qsizetype Longest = 1000;
    // A message of 1500 characters appears as its first 1000 followed by an ellipsis; one of
    // exactly 1000 appears whole.
    StatusLabel->setText(message.size() > Longest ? message.left(Longest) + QChar(0x2026) : message);
    // The clearing timer starts over, so a message that follows closely on another still gets its
    // full StatusIntervalMs.
    Timer1->stop();
    Timer1->start(StatusIntervalMs);
}

QString TForm1::StatusText() const
{
    return StatusLabel->text();
}

void TForm1::Timer1Timer()
{
    if (!StatusLabel->text().isEmpty())
        StatusLabel->clear();
}

void TForm1::N39Click()
{
    auto* about = new TForm5;
    Form5 = about;
    about->LMDScrollText1->SetScrolling(true);
    about->show();
}

void TForm1::N40Click()
{
    Ask().Warning(QStringLiteral("Справка временно недоступна."));
}

void TForm1::GoToLineClick()
{
    GoToLine(*this);
}

// The room commands go straight to Rooms, which the constructor makes and the destructor deletes,
// so it is set whenever a command can run.
void TForm1::GoToRoomClick() { Rooms->GoToRoom(); }
void TForm1::RoomBackClick() { Rooms->Back(); }
void TForm1::RoomForwardClick() { Rooms->Forward(); }
void TForm1::RoomLinksClick() { Rooms->ShowLinks(); }
void TForm1::RenameRoomClick() { Rooms->Rename(); }
void TForm1::QuickOpenClick() { Rooms->OpenQuickly(); }
void TForm1::StatisticsClick() { Rooms->ShowStatistics(); }
void TForm1::RoomMapClick() { Rooms->ShowMap(); }
void TForm1::LinkPatternsClick() { Rooms->EditPatterns(); }
void TForm1::ExactLuaClick() { SetExactLua(*this, ExactLuaItem->isChecked()); }

void TForm1::FillRecentMenu()
{
    RecentMenu->clear();
    const QStringList recent = RecentProjects();
    if (recent.isEmpty()) {
        // A disabled entry stands in for an empty list, so the submenu still has something to
        // show.
        RecentMenu->addAction(QStringLiteral("Список пуст"))->setEnabled(false);
        return;
    }
    for (int i = 0; i < recent.size(); ++i) {
        // The lambda below takes its own copy, as the list is gone by the time an item is chosen.
        const QString path = recent[i];
        // The first nine get a number to press.
        const QString number = i < 9 ? QStringLiteral("&%1 ").arg(i + 1) : QStringLiteral("%1 ").arg(i + 1);
        // A menu caption takes a single & as the mark of its access key, so each one in the path
        // is doubled: /a&b as the first entry gives "&1 /a&&b".
        QAction* item = RecentMenu->addAction(number + QDir::toNativeSeparators(path).replace(QLatin1Char('&'), QStringLiteral("&&")));
        connect(item, &QAction::triggered, this, [this, path] { Guarded([this, path] { OpenRecentProject(*this, path); }); });
    }
}

void TForm1::dragEnterEvent(QDragEnterEvent* e)
{
    // One local .xml file among those dragged is enough to accept; dropEvent then skips the rest.
    // The ending is compared without regard to case.
    for (const QUrl& url : e->mimeData()->urls()) {
        if (url.isLocalFile() && url.toLocalFile().endsWith(QStringLiteral(".xml"), Qt::CaseInsensitive)) {
            e->acceptProposedAction();
            return;
        }
    }
    QMainWindow::dragEnterEvent(e);
}

void TForm1::dropEvent(QDropEvent* e)
{
    bool taken = false;
    for (const QUrl& url : e->mimeData()->urls()) {
        const QString path = url.toLocalFile();
        if (!url.isLocalFile() || !path.endsWith(QStringLiteral(".xml"), Qt::CaseInsensitive))
            continue;
        taken = true;
        // Guarded file by file, so one that cannot be opened does not stop those after it. When
        // the opening throws, that file is not added to the recent projects.
        Guarded([this, &path] {
            OpenStartProject(*this, QFileInfo(path).absoluteFilePath());
            RememberRecentProject(path);
        });
    }
    // The drop is accepted as soon as it held a project file, even if opening that file failed.
    if (taken)
        e->acceptProposedAction();
    else
        QMainWindow::dropEvent(e);
}

void TForm1::N26Click()
{
    CloseAllWindows(*this);
}

CompletionPopup& TForm1::Completion()
{
    return *SynCompletionProposal1;
}

void TForm1::InstallBackgroundHook()
{
    InstallBackground(MDIClient, imgTile);
}

void TForm1::RemoveBackgroundHook()
{
    RemoveBackground(MDIClient);
}

Launcher& TForm1::ProcessStarter()
{
    // The real launcher is made at the first run. One given through SetLauncher earlier is used
    // instead and is not owned here.
    if (!Starter) {
        OwnLauncher = std::make_unique<ProcessLauncher>();
        Starter = OwnLauncher.get();
    }
    return *Starter;
}

void TForm1::SetLauncher(Launcher* launcher)
{
    // Null brings the real launcher back, as ProcessStarter then makes a new one at the next run.
    Starter = launcher;
}

// Commands built with their own units: each slot is where that unit's command is called.
void TForm1::N10Click() { NewProject(*this); }
void TForm1::N2Click() { OpenProject(*this); }
void TForm1::N3Click() { SaveCurrentProject(*this); }
void TForm1::N13Click() { SaveCurrentProjectAs(*this); }
// Does nothing while Form3 is null.
void TForm1::N14Click() { if (Form3) ShowProperties(*Form3); }
void TForm1::N15Click() { CloseCurrentProject(*this); }
// Takes the same path as releasing the Delete key in the tree, so both ways of deleting behave
// alike.
void TForm1::N17Click() { RzTreeView1KeyUp(Qt::Key_Delete); }
void TForm1::RzTreeView1Click() { TreeClick(*this, SelectedNode(RzTreeView1)); }
void TForm1::RzTreeView1DblClick() { TreeDoubleClick(*this, SelectedNode(RzTreeView1)); }
void TForm1::RzTreeView1KeyUp(int key) { DeleteSelectedFile(*this, key); }
void TForm1::RzTreeView1NodeContextMenu(const QPoint& pos)
{
    QTreeWidgetItem* node = ContextMenuNode(RzTreeView1, pos);
    const bool items = PrepareTreePopup(*this, PopupItems, node);
    // The call stands before items on purpose: after a true items, || would skip it, and the item
    // would keep the visibility it had for an earlier node.
    if (PrepareEarlierVersionsItem(*this, EarlierVersionsItem, node) || items)
        PopupMenu1->popup(RzTreeView1->viewport()->mapToGlobal(pos));
}
void TForm1::EarlierVersionsClick() { ShowEarlierVersions(*this, SelectedNode(RzTreeView1)); }
void TForm1::N24Click() { ShowStructure(*this); }
void TForm1::FindInFilesClick() { FindInFilesCommand(*this, *FindResults, this); }
// RunFrom gives the room that replaces each %r in the interpreter setting; the run itself saves
// the project first and may stop there.
void TForm1::N22Click() { RunCurrentProject(*this, InterpreterPath, ProcessStarter(), Rooms->RunFrom()); }
// The setting is changed in place, and only when the box is closed with OK.
void TForm1::N19Click() { AskInterpreterPath(Ask(), InterpreterPath); }
void TForm1::SpellCheckClick() { SwitchSpellCheck(*this, SpellCheckItem->isChecked()); }
void TForm1::SpellCommentsClick() { SpellService::Instance().SetComments(SpellCommentsItem->isChecked()); }
void TForm1::N8Click() { CreateModule(*this); }
void TForm1::N5Click() { AddModule(*this); }
void TForm1::N9Click() { AddContent(*this); }
// The leading :: is needed for these three: without it the name would find the member itself,
// which takes no argument.
void TForm1::N20Click() { ::N20Click(FindAndReplace); }
void TForm1::N23Click() { ::N23Click(FindAndReplace); }
void TForm1::N21Click() { ::N21Click(FindAndReplace); }
void TForm1::N27Click() { CascadeWindows(*this); }
void TForm1::N28Click() { TileWindows(*this, TileMode::OneAboveAnother); }
void TForm1::N29Click() { TileWindows(*this, TileMode::SideBySide); }
void TForm1::N30Click() { ActivateNextWindow(*this); }
void TForm1::N31Click() { ActivatePreviousWindow(*this); }
void TForm1::N110Click()
{
    // Works from the window's size and the tree's width as they are now, not from the design
    // measures.
    ApplyWorkingLayout(*this, WorkingLayout::Style1, size(), RzTreeView1->width());
}
void TForm1::N210Click()
{
    ApplyWorkingLayout(*this, WorkingLayout::Style2, size(), RzTreeView1->width());
}
