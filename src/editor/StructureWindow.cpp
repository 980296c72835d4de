#include "editor/StructureWindow.h"

#include "host/MainFrame.h"
#include "editor/EditorWindow.h"
#include "editor/EditorWindows.h"
#include "editor/LandmarkJump.h"
#include "editor/LineJump.h"
#include "editor/Outline.h"
#include "host/TreeIcons.h"
#include "editor/core/LandmarkSearch.h"
#include "project/Registry.h"
#include "text/CodePage.h"

#include <QAction>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenu>
#include <QSet>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

int TForm4::SearchIndex = 0;

namespace {

// Every node of a tree, depth first, collapsed branches included.
QList<QTreeWidgetItem*> AllNodes(QTreeWidget* tree)
{
    QList<QTreeWidgetItem*> nodes;
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        nodes.append(*it);
    return nodes;
}

// A node without children cannot be expanded: it is left as it is.
void ExpandAll(QTreeWidgetItem* node)
{
    if (node->childCount() > 0)
        node->setExpanded(true);
    for (int i = 0; i < node->childCount(); ++i)
        ExpandAll(node->child(i));
}

} // namespace

QString StructureCaption(const std::string& title)
{
    // A window title is measured over and over as the window is drawn: a title of a
    // million characters took seconds for every measurement. A longer one is cut, the
    // same way for finding the window as for making it.
    constexpr qsizetype Longest = 200;
    QString shown = Win1251ToQString(title.size() > size_t(Longest) ? title.substr(0, size_t(Longest)) : title);
    if (title.size() > size_t(Longest))
        shown += QChar(0x2026);
    return QStringLiteral("Структура проекта \"") + shown + QStringLiteral("\"");
}

TForm4::TForm4(MainFrame& host, QWidget* parent)
    : QMdiSubWindow(parent), Host(host)
{
    setAttribute(Qt::WA_DeleteOnClose);

    auto* body = new QWidget(this);
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    RzLabel1 = new QLabel(QStringLiteral("Поиск"), body);
    RzLabel1->setFixedHeight(13);
    layout->addWidget(RzLabel1);

    RzEdit1 = new QLineEdit(body);
    RzEdit1->setFixedHeight(21);
    RzEdit1->installEventFilter(this); // keys are seen before they change the text
    layout->addWidget(RzEdit1);

    RzTreeView1 = new QTreeWidget(body);
    RzTreeView1->setHeaderHidden(true);
    RzTreeView1->setColumnCount(1);
    RzTreeView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    RzTreeView1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    RzTreeView1->setIndentation(19);
    RzTreeView1->setMouseTracking(true); // hot tracking
    RzTreeView1->viewport()->setAttribute(Qt::WA_Hover);
    // The selection stays visible when the tree loses the focus.
    QPalette palette = RzTreeView1->palette();
    palette.setColor(QPalette::Inactive, QPalette::Highlight, palette.color(QPalette::Active, QPalette::Highlight));
    palette.setColor(QPalette::Inactive, QPalette::HighlightedText,
                     palette.color(QPalette::Active, QPalette::HighlightedText));
    RzTreeView1->setPalette(palette);
    layout->addWidget(RzTreeView1, 1);

    PopupMenu1 = new QMenu(this);
    N1 = PopupMenu1->addAction(QStringLiteral("Обновить"));
    N1->setShortcut(QKeySequence(Qt::Key_F5));
    N1->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(N1); // F5 works while the window has the focus, without the menu open
    RzTreeView1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(RzTreeView1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { PopupMenu1->popup(RzTreeView1->viewport()->mapToGlobal(pos)); });
    connect(N1, &QAction::triggered, this, [this] { N1Click(); });

    connect(RzEdit1, &QLineEdit::textChanged, this, [this] { RzEdit1Change(); });
    connect(RzTreeView1, &QTreeWidget::itemDoubleClicked, this, [this] { RzTreeView1DblClick(); });

    setWidget(body);
    resize(441, 431);
    setWindowIcon(TreeIcon(imgProject));
    FormCreate();
}

void TForm4::FormCreate()
{
    // The tree's icons come from the shared tree images node by node (TreeIcon).
    SearchIndex = 0;
}

void TForm4::closeEvent(QCloseEvent* event)
{
    event->accept(); // nothing to ask; WA_DeleteOnClose destroys the window
    QMdiSubWindow::closeEvent(event);
}

bool TForm4::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == RzEdit1 && event->type() == QEvent::KeyPress)
        RzEdit1KeyDown(static_cast<QKeyEvent*>(event)->key());
    return QMdiSubWindow::eventFilter(watched, event);
}

QList<QTreeWidgetItem*> TForm4::FlatNodes() const
{
    return AllNodes(RzTreeView1);
}

QTreeWidgetItem* TForm4::SelectedNode() const
{
    QTreeWidgetItem* current = RzTreeView1->currentItem();
    if (current && current->isSelected())
        return current;
    for (QTreeWidgetItem* node : FlatNodes())
        if (node->isSelected())
            return node;
    return nullptr;
}

void TForm4::RzEdit1Change()
{
    const QString text = RzEdit1->text();
    if (text.isEmpty())
        SearchIndex = 0;
    const QList<QTreeWidgetItem*> nodes = FlatNodes();
    for (int i = SearchIndex; i < nodes.size(); ++i) {
        // An empty text occurs nowhere.
        if (!text.isEmpty() && nodes[i]->text(0).contains(text, Qt::CaseSensitive)) {
            RzTreeView1->setCurrentItem(nodes[i], 0, QItemSelectionModel::ClearAndSelect);
            RzTreeView1->scrollToItem(nodes[i]); // opens collapsed parents, like the selection does
            SearchIndex = i == nodes.size() - 1 ? 0 : i + 1;
            return;
        }
        nodes[i]->setSelected(false);
    }
}

void TForm4::RzEdit1KeyDown(int key)
{
    if (key == Qt::Key_Return || key == Qt::Key_Enter)
        RzEdit1Change();
    else
        SearchIndex = 0; // the change this key makes searches from the top
}

void TForm4::RzTreeView1DblClick()
{
    QTreeWidgetItem* node = SelectedNode();
    if (!node || !node->parent())
        return;
    Registry& reg = Host.Reg();
    reg.SelectProject(Tag);
    const std::string file = QStringToWin1251(node->parent()->text(0));
    const int u = reg.IndexOfText(file, reg.CurrentProject);
    if (u < 0)
        return;
    // Looked for in what the file's editor holds now, when it is open.
    const int line = LandmarkLineNow(OpenEditor(Host, file, Tag), reg.Texts[size_t(u)].Lines,
                                     NodeImage(node), QStringToWin1251(node->text(0)));
    if (line < 0)
        return;
    OpenText(Host, file);
    TForm2* editor = FindEditor(Host, file, Tag, true);
    if (editor)
        ShowLineAtTop(editor->SynEdit1, line);
}

void TForm4::N1Click()
{
    Registry& reg = Host.Reg();
    const int remembered = reg.CurrentProject;
    reg.SelectProject(Tag);
    // The remembered project is made current again also when the rebuild fails.
    struct Restore {
        Registry& reg;
        int number;
        ~Restore() { reg.SelectProject(number); }
    } restore{reg, remembered};
    ShowStructure(Host);
}

TForm4* ShowStructure(MainFrame& host)
{
    Registry& reg = host.Reg();
    const project* current = reg.Current();
    if (!current)
        return nullptr;
    const QString caption = StructureCaption(current->Title);

    // Only a structure window can be rebuilt; another kind of window that happens to
    // carry the same caption is left alone.
    TForm4* w = nullptr;
    for (QMdiSubWindow* window : host.WorkspaceWindows()) {
        if (WindowCaption(window) == caption) {
            w = qobject_cast<TForm4*>(window);
            if (w)
                break;
        }
    }

    QSet<QString> expanded;
    QString selected;
    bool hadSelection = false;
    if (w) {
        for (QTreeWidgetItem* node : w->FlatNodes())
            if (node->isExpanded() && node->childCount() > 0)
                expanded.insert(node->text(0));
        if (QTreeWidgetItem* node = w->SelectedNode()) {
            selected = node->text(0);
            hadSelection = true;
        }
    } else {
        w = new TForm4(host);
        w->setWindowTitle(caption);
        host.Workspace()->addSubWindow(w);
    }

    w->show();
    w->RzTreeView1->clear();
    w->Tag = reg.CurrentProject;
    host.Workspace()->setActiveSubWindow(w);

    const project& p = *reg.Current();
    if (reg.Tree) {
        // Built away from the view and arranged once: re-sorting the whole tree at every
        // definition line made a window of a few hundred modules take minutes.
        QTreeWidgetItem files;
        DeferredTreeSort order;
        for (QTreeWidgetItem* node : AllNodes(reg.Tree)) {
            QTreeWidgetItem* parent = node->parent();
            if (!parent || (parent != p.MainNode && parent != p.ModulesNode))
                continue; // content files are left out
            auto* fileNode = new QTreeWidgetItem(&files, QStringList(node->text(0)));
            fileNode->setData(0, TreeImageRole, int(imgFile));
            fileNode->setIcon(0, TreeIcon(imgFile));
            order.Added(fileNode);
            const int u = reg.IndexOfText(QStringToWin1251(node->text(0)), reg.CurrentProject);
            if (u >= 0)
                OutlineTextInto(host.Words(), reg.Texts[size_t(u)].Lines, fileNode, nullptr, std::string(),
                                &order);
        }
        order.Arrange(&files);
        w->RzTreeView1->addTopLevelItems(files.takeChildren());
    }

    bool first = true;
    for (QTreeWidgetItem* node : w->FlatNodes()) {
        if (hadSelection && node->text(0) == selected) {
            if (first)
                w->RzTreeView1->setCurrentItem(node, 0, QItemSelectionModel::ClearAndSelect);
            else
                node->setSelected(true);
            first = false;
        }
        if (expanded.contains(node->text(0)))
            ExpandAll(node);
    }
    return w;
}
