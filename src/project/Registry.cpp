/*
 * Keeps the open projects and the texts in memory, and builds and sorts the tree nodes that show
 * them. Projects are known by Number: lookups turn it into an index into Projects, which holds
 * only until a project is removed. Texts are retired in place instead of erased, so their indexes
 * stay good. Nodes made by AddNode compare through TreeCollator, and SetNodeText re-sorts a level
 * after a change.
 */
#include "project/Registry.h"

#include "host/TreeIcons.h"
#include "text/CodePage.h"

#include <QCollator>
#include <QFont>
#include <QTreeWidget>
#include <algorithm>
#include <climits>
#include <stdexcept>

const std::string RetiredName(1, '\x03');

// The tree's sorting compares texts the way the system's locale orders them, case-sensitive.
// Rebuilt when the default locale changes.
const QCollator& TreeCollator()
{
    // Kept between calls, since sorting asks for the collator at each comparison and building one
    // is costly.
    static QString localeName;
    static QCollator collator;
    QLocale locale;
    if (localeName.isEmpty() || locale.bcp47Name() != localeName) {
        localeName = locale.bcp47Name();
        collator = QCollator(locale);
        collator.setCaseSensitivity(Qt::CaseSensitive);
    }
    return collator;
}

namespace {

class TreeNode : public QTreeWidgetItem {
public:
    // QTreeWidgetItem sorts its children through this operator, so overriding it sets the order of
    // the tree.
    bool operator<(const QTreeWidgetItem& other) const override
    {
        return TreeCollator().compare(text(0), other.text(0)) < 0;
    }
};

} // namespace

std::string NodeText(const QTreeWidgetItem* node)
{
    return node ? QStringToWin1251(node->text(0)) : std::string();
}

int NodeImage(const QTreeWidgetItem* node)
{
    if (!node)
        return -1;
    QVariant v = node->data(0, TreeImageRole);
    return v.isValid() ? v.toInt() : -1;
}

int NodeDepth(const QTreeWidgetItem* node)
{
    // Starting at -1 makes a project node 0 and a file under a group 2; a null node gives -1.
    int depth = -1;
    for (; node; node = node->parent())
        ++depth;
    return depth;
}

Registry::Registry(QTreeWidget* tree) : Tree(tree) {}

bool Registry::HasProject(int number) const
{
    return FindProject(number) >= 0;
}

int Registry::NewProjectNumber(const std::vector<int>& reserved) const
{
    std::vector<int> taken = reserved;
    for (const project& p : Projects)
        taken.push_back(p.Number);
    // With 3 open and 7 reserved the result is 8. The floor of 0 makes the first number 1, also
    // when the taken ones are negative.
    const int largest = std::max(0, taken.empty() ? 0 : *std::max_element(taken.begin(), taken.end()));
    if (largest < INT_MAX)
        return largest + 1;
    // One more would overflow: the smallest positive number not taken. Of 1 to n + 1 for
    // n numbers taken, one is always free.
    std::vector<bool> used(taken.size() + 2, false);
    // For 1 and INT_MAX taken, used has 4 places: only 1 is marked, INT_MAX lies outside, and 2 is
    // returned.
    for (int n : taken)
        if (n > 0 && size_t(n) < used.size())
            used[size_t(n)] = true;
    int free = 1;
    while (used[size_t(free)])
        ++free;
    return free;
}

int Registry::FindProject(int number) const
{
    for (size_t i = 0; i < Projects.size(); ++i)
        if (Projects[i].Number == number)
            return int(i);
    return -1;
}

// The reference points into the Projects vector: adding or removing a project can invalidate it,
// so fetch it again afterwards.
project& Registry::OpenProject(int number)
{
    const int i = FindProject(number);
    if (i < 0)
        throw std::runtime_error("Проект закрыт во время работы с ним");
    return Projects[size_t(i)];
}

int Registry::FindProjectByTitle(const std::string& title) const
{
    for (size_t i = 0; i < Projects.size(); ++i)
        if (Projects[i].Title == title)
            return int(i);
    return -1;
}

// The new record has Number 0 until the caller sets it. Growing the vector may move the others,
// which ends earlier pointers and references to them.
int Registry::AddProject()
{
    Projects.emplace_back();
    return int(Projects.size()) - 1;
}

// Erases the record only; its tree nodes, its texts and CurrentProject are left as they are.
void Registry::RemoveProject(int number)
{
    int i = FindProject(number);
    if (i >= 0)
        Projects.erase(Projects.begin() + i);
}

void Registry::SelectProject(int number)
{
    // The old project loses its bold before CurrentProject changes, as its number is not known
    // afterwards.
    int old = FindProject(CurrentProject);
    if (old >= 0)
        SetNodeBold(Projects[old].RootNode, false);
    CurrentProject = number;
    int now = FindProject(number);
    if (now >= 0) {
        SetNodeBold(Projects[now].RootNode, true);
        return;
    }
    // An unknown number falls back to the first project. The call goes one level deep, because
    // that number is found. With no project open, Current() gives null.
    if (!Projects.empty())
        SelectProject(Projects.front().Number);
}

void Registry::SetNodeBold(QTreeWidgetItem* node, bool bold)
{
    if (!node)
        return;
    QFont font = node->font(0);
    font.setBold(bold);
    node->setFont(0, font);
}

void Registry::AddText(TextLines lines, const std::string& name, int number)
{
    Texts.push_back(memtext{std::move(lines), name, number, FileStamp{}});
}

void Registry::RetireText(int index)
{
    if (index < 0 || index >= int(Texts.size()))
        return;
    // The slot stays, so the indexes of later texts do not shift; the new name keeps lookups by
    // file name from finding it.
    Texts[index].Lines.clear();
    Texts[index].Name = RetiredName;
}

int Registry::IndexOfText(const std::string& name, int number) const
{
    for (size_t i = 0; i < Texts.size(); ++i)
        if (Texts[i].Name == name && (number < 0 || Texts[i].ProjectNumber == number))
            return int(i);
    return -1;
}

project* Registry::Current()
{
    int i = FindProject(CurrentProject);
    return i >= 0 ? &Projects[i] : nullptr;
}

QTreeWidgetItem* Registry::AddNode(QTreeWidgetItem* parent, const std::string& text, int image)
{
    // Checked before the node is made, so that throwing leaks nothing. Once added, the node
    // belongs to its parent or the tree.
    if (!parent && !Tree)
        throw std::logic_error("Registry::AddNode: no tree for a top-level node");
    auto* node = new TreeNode;
    node->setText(0, Win1251ToQString(text));
    node->setData(0, TreeImageRole, image);
    node->setIcon(0, TreeIcon(image));
    if (parent)
        parent->addChild(node);
    else
        Tree->addTopLevelItem(node);
    return node;
}

void Registry::SortSiblings(QTreeWidgetItem* node)
{
    if (!node)
        return;
    // parent() is null for a top-level node, whose siblings hang under the tree's invisible root.
    // A node in no tree and without a parent is left alone.
    QTreeWidgetItem* parent = node->parent();
    if (!parent && node->treeWidget())
        parent = node->treeWidget()->invisibleRootItem();
    if (parent)
        parent->sortChildren(0, Qt::AscendingOrder); // this level only, stable
}

void Registry::SetNodeText(QTreeWidgetItem* node, const std::string& text)
{
    if (!node)
        return;
    node->setText(0, Win1251ToQString(text));
    SortSiblings(node);
}

void Registry::BuildProjectNodes(project& p)
{
    // The root comes first, as the three groups are added under it. Their literals are converted
    // because AddNode takes Windows-1251, which Title already is.
    p.RootNode = AddNode(nullptr, p.Title, imgProject);
    p.MainNode = AddNode(p.RootNode, Utf8ToWin1251("Главный"), imgGroup);
    p.ModulesNode = AddNode(p.RootNode, Utf8ToWin1251("Модули"), imgGroup);
    p.ContentNode = AddNode(p.RootNode, Utf8ToWin1251("Контент"), imgGroup);
}

void Registry::RevealNode(QTreeWidgetItem* node)
{
    if (!node)
        return;
    for (QTreeWidgetItem* n = node; n; n = n->parent())
        n->setExpanded(true);
    // A node that is not in this tree is expanded but not made current.
    if (Tree && node->treeWidget() == Tree)
        Tree->setCurrentItem(node);
}
