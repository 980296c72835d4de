/*
 * Carries outline steps (rooms, functions, re-sorts) into word lists, a tree node's children and a
 * navigation box, where either widget may be absent. Fresh scans go step by step through
 * ApplyStep, with NodeWriter holding back re-sorts until they matter; kept steps go through
 * ApplyKeptSteps, which copies texts and gathers navigation entries in a NavigationBatch. A box
 * whose model is NavigationEntries is read and filled directly, another one through the toolkit's
 * calls. While entries are added KeepSelection silences the box, and the named entry is selected
 * only after it has gone. Sorting compares collation keys and touches the tree only where a level
 * is out of order.
 */
#include "editor/Outline.h"

#include "editor/EditorWindow.h"
#include "editor/NavigationEntries.h"
#include "host/TreeIcons.h"
#include "editor/core/LandmarkCache.h"
#include "editor/core/LandmarkSteps.h"
#include "editor/core/WordLists.h"
#include "project/Registry.h"
#include "text/CodePage.h"

#include <QCollator>
#include <QComboBox>
#include <QStandardItemModel>
#include <QSignalBlocker>
#include <QSet>
#include <QTreeWidget>
#include <algorithm>

namespace {

QComboBox* NavigationOf(TForm2* window)
{
    // No window gives no list; AddNavigationEntry and SelectNavigationEntry then do nothing.
    return window ? window->RzImageComboBox1 : nullptr;
}

QTreeWidgetItem* AddNodeChild(QTreeWidgetItem* node, const std::string& text, int image)
{
    auto* child = new QTreeWidgetItem;
    child->setText(0, Win1251ToQString(text));
    child->setData(0, TreeImageRole, image);
    child->setIcon(0, TreeIcon(image));
    // The child joins the node only when it is filled in, so a view hears of one insertion and of
    // no changes after it. From here on the node owns it.
    node->addChild(child);
    return child;
}

using KeyedNodes = std::vector<std::pair<QCollatorSortKey, QTreeWidgetItem*>>;

// The first count children of parent with their collation keys.
KeyedNodes KeyedChildren(QTreeWidgetItem* parent, int count)
{
    // A key is made once for each child, so a sort compares ready keys instead of collating two
    // texts at every comparison. The count must not exceed the number of children.
    const QCollator& collator = TreeCollator();
    KeyedNodes keyed;
    keyed.reserve(size_t(count));
    for (int i = 0; i < count; ++i)
        keyed.emplace_back(collator.sortKey(parent->child(i)->text(0)), parent->child(i));
    return keyed;
}

// Texts that collate as equal are equal here, and a stable sort then leaves them in the order they
// had.
bool KeyLess(const KeyedNodes::value_type& a, const KeyedNodes::value_type& b)
{
    return a.first.compare(b.first) < 0;
}

// What a re-sort must give back: items leave the view while their level is
// reordered, and the view forgets their expansion and selection.
struct ViewState {
    bool Taken = false;
    QSet<QTreeWidgetItem*> Expanded;
    QSet<QTreeWidgetItem*> Selected;
    QTreeWidgetItem* Current = nullptr;

    // Only the first call records anything. Later ones come when a level above may already have
    // left the view, and would find its expansion lost. A node outside a widget has no view state
    // to keep.
    void Take(QTreeWidget* tree)
    {
        if (Taken || !tree)
            return;
        Taken = true;
        Current = tree->currentItem();
        for (QTreeWidgetItem* item : tree->selectedItems())
            Selected.insert(item);
        std::vector<QTreeWidgetItem*> stack{tree->invisibleRootItem()};
        while (!stack.empty()) {
            QTreeWidgetItem* item = stack.back();
            stack.pop_back();
            for (int i = 0; i < item->childCount(); ++i) {
                QTreeWidgetItem* child = item->child(i);
                if (child->isExpanded())
                    Expanded.insert(child);
                stack.push_back(child);
            }
        }
    }
    void Restore(QTreeWidget* tree) const
    {
        if (!Taken || !tree)
            return;
        for (QTreeWidgetItem* item : Expanded)
            item->setExpanded(true);
        // NoUpdate moves the current item without selecting it; the selection itself comes back
        // item by item below. The pointers are still good because sorting moves items and deletes
        // none.
        if (Current)
            tree->setCurrentItem(Current, 0, QItemSelectionModel::NoUpdate);
        for (QTreeWidgetItem* item : Selected)
            item->setSelected(true);
    }
};

// Sorts one level, then the levels below it. A level already in order is left alone, so a tree
// with nothing to reorder loses no view state and needs no walk to save it.
void SortLevel(QTreeWidgetItem* parent, QTreeWidget* tree, ViewState& state)
{
    const int n = parent->childCount();
    if (n > 1) {
        KeyedNodes keyed = KeyedChildren(parent, n);
        if (!std::is_sorted(keyed.begin(), keyed.end(), KeyLess)) {
            state.Take(tree);
            std::stable_sort(keyed.begin(), keyed.end(), KeyLess);
            // The items are handed back undeleted, and keyed still points to each of them, so the
            // returned list can be dropped.
            parent->takeChildren();
            QList<QTreeWidgetItem*> ordered;
            ordered.reserve(n);
            for (const auto& k : keyed)
                ordered.append(k.second);
            parent->addChildren(ordered);
        }
    }
    for (int i = 0; i < parent->childCount(); ++i)
        SortLevel(parent->child(i), tree, state);
}

// Re-sorting is idempotent and stable, so a re-sort may wait until something
// is added after it: sorting once then gives the same order as sorting at
// every line. Rooms are added after a pending re-sort has been done.
class NodeWriter {
public:
    NodeWriter(QTreeWidgetItem* node, DeferredTreeSort* deferred) : Node(node), Deferred(deferred) {}
    // With resortFirst a waiting re-sort is done before the child goes in, so the child stays
    // last; without it the child is sorted in as well. With children c, b and a re-sort waiting,
    // adding a room "a" gives b, c, a; adding a function "a" gives a, b, c after the next Flush.
    void Add(const std::string& text, int image, bool resortFirst)
    {
        if (resortFirst)
            Flush();
        QTreeWidgetItem* child = AddNodeChild(Node, text, image);
        if (Deferred)
            Deferred->Added(child);
    }
    void Resort() { Pending = true; }
    // Does the waiting re-sort, over the whole tree and not just this node, or only reports it to
    // Deferred. Nothing calls this at destruction, so whoever adds steps must call it after the
    // last one.
    void Flush()
    {
        if (Pending) {
            if (Deferred)
                Deferred->Sorted();
            else
                SortNodeTree(Node);
        }
        Pending = false;
    }

private:
    QTreeWidgetItem* Node;
    DeferredTreeSort* Deferred;
    bool Pending = false;
};

// The step's list texts are moved into the lists: a step is applied once.
void ApplyStep(WordLists& lists, OutlineStep& step, NodeWriter* node, QComboBox* navigation)
{
    switch (step.Kind) {
    case LandmarkKind::Room:
        if (node)
            node->Add(step.Caption, imgRoom, true);
        // The caption is read for the node and the entry before the step's texts are moved into
        // the lists.
        AddNavigationEntry(navigation, step.Caption, imgRoom);
        TakeLandmarkWords(lists, step);
        break;
    case LandmarkKind::Function:
        if (node)
            node->Add(step.Caption, imgFunction, false);
        AddNavigationEntry(navigation, step.Caption, imgFunction);
        TakeLandmarkWords(lists, step);
        break;
    case LandmarkKind::Sort:
        break;
    }
    // Asked for after the step's own node is in, so that node takes part in the re-sort.
    if (node && step.Resort)
        node->Resort();
}

// A combo box selects its first entry by itself when one is added to it empty;
// the outline only appends, so the selection is given back as it was, and
// nobody hears of the passing change.
// An editor window's list holds its entries in a model of its own, read without making
// a string of the toolkit for each.
NavigationEntries* OwnEntries(const QComboBox* navigation)
{
    return navigation ? qobject_cast<NavigationEntries*>(navigation->model()) : nullptr;
}

// The first entry captioned exactly caption, or -1.
int FindNavigationEntry(const QComboBox* navigation, const std::string& caption)
{
    // The box must not be null here: a null one would fall through to the loop below, so both
    // callers check it first.
    if (const NavigationEntries* own = OwnEntries(navigation))
        return own->Find(caption);
    const QString text = Win1251ToQString(caption);
    for (int i = 0; i < navigation->count(); ++i)
        if (navigation->itemText(i) == text)
            return i;
    return -1;
}

// Silences the box and remembers its index while it lives. An empty box at -1 goes to 0 with its
// first entry and is set back to -1 at the end. The blocker is a member, released only after the
// destructor's body, so that step back is silent too. A null box is accepted.
class KeepSelection {
public:
    explicit KeepSelection(QComboBox* box)
        : Box(box), Block(box), Index(box ? box->currentIndex() : -1) {}
    ~KeepSelection()
    {
        if (Box && Box->currentIndex() != Index)
            Box->setCurrentIndex(Index);
    }

private:
    QComboBox* Box;
    QSignalBlocker Block;
    int Index;
};

// Navigation entries gathered and added to the list at once: one insertion tells the
// list's views once, where an entry at a time told them for each.
class NavigationBatch {
public:
    // Own is declared before Model and so is already set when Model's initialiser reads it; at
    // most one of them is non-null. With neither, Add passes each entry on at once.
    explicit NavigationBatch(QComboBox* navigation)
        : Navigation(navigation), Own(OwnEntries(navigation)),
          Model(navigation && !Own ? qobject_cast<QStandardItemModel*>(navigation->model()) : nullptr) {}
    ~NavigationBatch() { Flush(); }
    void Add(std::string_view caption, int image)
    {
        if (Own) {
            Pending.push_back({std::string(caption), image});
            return;
        }
        if (!Model) {
            AddNavigationEntry(Navigation, std::string(caption), image);
            return;
        }
        // The item as QComboBox::addItem makes it, with the image kept under both roles.
        auto* item = new QStandardItem(Win1251ToQString(caption));
        item->setData(TreeIcon(image), Qt::DecorationRole);
        item->setData(image, Qt::UserRole);
        item->setData(image, TreeImageRole);
        Items.append(item);
    }
    // Safe to repeat in the sense of order: both lists are emptied after being handed over, so the
    // destructor's call adds no entry twice. The model owns the items once they are appended;
    // clearing the list drops only the pointers.
    void Flush()
    {
        if (Own)
            Own->Append(Pending);
        Pending.clear();
        if (!Items.isEmpty())
            Model->invisibleRootItem()->appendRows(Items);
        Items.clear();
    }

private:
    QComboBox* Navigation;
    NavigationEntries* Own;
    std::vector<NavigationEntries::Entry> Pending;
    QStandardItemModel* Model;
    QList<QStandardItem*> Items;
};

} // namespace

LandmarkCache& KeptLandmarks()
{
    static LandmarkCache cache;
    return cache;
}

void ApplyKeptSteps(WordLists& lists, const LandmarkSteps& steps, QComboBox* navigation,
                    const std::string& selectName)
{
    {
        // The order of these two matters: entries is destroyed first, and its destructor adds the
        // batch while keep still silences the box and can undo the selection the insertion causes.
        KeepSelection keep(navigation);
        NavigationBatch entries(navigation);
        // Room for the steps' words at once where they would not fit: the lists of a text
        // of a million lines grown by doubling held up to twice what they needed.
        const auto makeRoom = [&](WordColumn& list, size_t bytes) {
            // Each step adds one text to either list, so this is the exact number needed.
            const size_t words = list.size() + steps.size();
            bytes += list.ByteCount();
            // Growing by at least half keeps many small outlines from reallocating each time. With
            // 990 texts in room for 1000, 20 steps need 1010 and get 1500; 1000 steps need 1990
            // and get just that.
            if (words > list.capacity() || bytes > list.ByteCapacity())
                list.reserve(std::max(words, list.capacity() + list.capacity() / 2),
                             std::max(bytes, list.ByteCapacity() + list.ByteCapacity() / 2));
        };
        makeRoom(lists.ItemList, steps.CaptionBytes());
        // A room's insert text is longer than its caption, so the length of the display text of an
        // empty name is added once for each room.
        makeRoom(lists.InsertList, steps.CaptionBytes() + steps.RoomCount() * RoomDisplayText(std::string()).size());
        for (const LandmarkSteps::Step step : steps) {
            lists.ItemList.push_back(step.Name);
            if (step.Kind == LandmarkKind::Room)
                lists.InsertList.push_back(step.InsertHead(), step.Caption);
            else
                lists.InsertList.push_back(step.Caption);
            if (navigation)
                entries.Add(step.Caption, step.Kind == LandmarkKind::Room ? imgRoom : imgFunction);
            lists.KeyWords.Add(step.Name);
        }
    }
    // Selected outside the block: inside it, keep would put the old index back, and the box would
    // tell nobody of the new one.
    SelectNavigationEntry(navigation, selectName);
}

void RefillNavigation(QComboBox* navigation, const std::vector<LandmarkSteps::Step>& steps,
                      const std::string& selectName)
{
    if (!navigation)
        return;
    const auto image = [](const LandmarkSteps::Step& step) {
        return step.Kind == LandmarkKind::Room ? imgRoom : imgFunction;
    };
    bool same = navigation->count() == int(steps.size());
    const NavigationEntries* own = OwnEntries(navigation);
    // Stops at the first difference. The image counts too, so a room replaced by a function of the
    // same name makes the list refill. A model of its own is compared byte by byte, without
    // converting captions.
    for (int i = 0; same && i < navigation->count(); ++i)
        same = own ? own->Image(i) == image(steps[size_t(i)]) && own->Caption(i) == steps[size_t(i)].Caption
                   : NavigationImage(navigation, i) == image(steps[size_t(i)])
                && navigation->itemText(i) == Win1251ToQString(steps[size_t(i)].Caption);
    if (same) {
        // Cleared and filled again, the list would select nothing but the entry named.
        const int target = FindNavigationEntry(navigation, selectName);
        // With no entry of that name the target is -1 and the selection is cleared, which is where
        // a refilled list would end up.
        if (navigation->currentIndex() != target)
            navigation->setCurrentIndex(target);
        return;
    }
    // Cleared before KeepSelection is made, so the index it remembers is -1 and not one from the
    // old entries.
    navigation->clear();
    {
        KeepSelection keep(navigation);
        NavigationBatch entries(navigation);
        for (const LandmarkSteps::Step& step : steps)
            entries.Add(step.Caption, image(step));
    }
    SelectNavigationEntry(navigation, selectName);
}

void AddNavigationEntry(QComboBox* navigation, const std::string& caption, int image)
{
    if (!navigation)
        return;
    navigation->addItem(TreeIcon(image), Win1251ToQString(caption), image);
    // addItem puts the entry last and keeps the image under Qt::UserRole only; the second role is
    // set here, where NavigationImage looks for it.
    navigation->setItemData(navigation->count() - 1, image, TreeImageRole);
}

// Gives -1 for no list, for an index out of range and for an entry without an image.
int NavigationImage(const QComboBox* navigation, int index)
{
    if (!navigation || index < 0 || index >= navigation->count())
        return -1;
    QVariant v = navigation->itemData(index, TreeImageRole);
    return v.isValid() ? v.toInt() : -1;
}

void SelectNavigationEntry(QComboBox* navigation, const std::string& caption)
{
    if (!navigation)
        return;
    const int entry = FindNavigationEntry(navigation, caption);
    if (entry >= 0)
        navigation->setCurrentIndex(entry);
}

void SortNodeTree(QTreeWidgetItem* node)
{
    if (!node)
        return;
    QTreeWidget* tree = node->treeWidget();
    // In a widget the invisible root is the top of the tree. A node outside one has no such root,
    // so the loop climbs to its highest ancestor, whose own place is not sorted.
    QTreeWidgetItem* root = tree ? tree->invisibleRootItem() : node;
    while (!tree && root->parent())
        root = root->parent();
    ViewState state;
    SortLevel(root, tree, state);
    state.Restore(tree);
}

void DeferredTreeSort::Added(const QTreeWidgetItem* node)
{
    // The number is the node's place in the order of adding. The key is the address, so nodes must
    // stay alive until Arrange has run.
    Order.emplace(node, Count++);
}

void DeferredTreeSort::Arrange(QTreeWidgetItem* root) const
{
    std::vector<QTreeWidgetItem*> stack{root};
    while (!stack.empty()) {
        QTreeWidgetItem* parent = stack.back();
        stack.pop_back();
        const int n = parent->childCount();
        // Children are still in the order they were added: those before the last
        // re-sort are a prefix.
        int sorted = 0;
        // With five nodes numbered 0 to 4 and the last re-sort told after three, SortedBefore is
        // 3: children 0, 1 and 2 are sorted, 3 and 4 stay behind them. A child never reported also
        // ends the prefix.
        while (sorted < n) {
            auto it = Order.find(parent->child(sorted));
            if (it == Order.end() || it->second >= SortedBefore)
                break;
            ++sorted;
        }
        if (sorted > 1) {
            KeyedNodes keyed = KeyedChildren(parent, sorted);
            if (!std::is_sorted(keyed.begin(), keyed.end(), KeyLess)) {
                std::stable_sort(keyed.begin(), keyed.end(), KeyLess);
                // Unlike in SortLevel the returned list is needed: the children after the prefix
                // are taken from it in their old order.
                QList<QTreeWidgetItem*> all = parent->takeChildren();
                QList<QTreeWidgetItem*> ordered;
                ordered.reserve(n);
                for (const auto& k : keyed)
                    ordered.append(k.second);
                for (int i = sorted; i < n; ++i)
                    ordered.append(all[i]);
                parent->addChildren(ordered);
            }
        }
        for (int i = 0; i < parent->childCount(); ++i)
            stack.push_back(parent->child(i));
    }
}

void ApplyOutlineSteps(WordLists& lists, std::vector<OutlineStep>& steps, QTreeWidgetItem* node,
                       QComboBox* navigation, const std::string& selectName, DeferredTreeSort* deferred)
{
    // Taken out first and deleted afterwards, the old children leave the tree in one removal.
    if (node)
        qDeleteAll(node->takeChildren());
    NodeWriter writer(node, deferred);
    {
        KeepSelection keep(navigation);
        for (OutlineStep& step : steps)
            ApplyStep(lists, step, node ? &writer : nullptr, navigation);
    }
    // A re-sort asked for by the last steps has had no later room to set it off.
    writer.Flush();
    SelectNavigationEntry(navigation, selectName);
}

void OutlineTextInto(WordLists& lists, const TextLines& lines, QTreeWidgetItem* node,
                     QComboBox* navigation, const std::string& selectName, DeferredTreeSort* deferred)
{
    std::vector<OutlineStep> steps = ScanOutline(lines);
    ApplyOutlineSteps(lists, steps, node, navigation, selectName, deferred);
}

void OutlineText(WordLists& lists, const TextLines& lines, QTreeWidgetItem* node, TForm2* window,
                 const std::string& selectName)
{
    OutlineTextInto(lists, lines, node, NavigationOf(window), selectName);
}

void AddFunctionEntryInto(WordLists& lists, const sarray& words, QTreeWidgetItem* node,
                          QComboBox* navigation)
{
    std::vector<OutlineStep> steps;
    // Unlike ApplyOutlineSteps this keeps the node's present children and selects no entry at the
    // end; the box's selection stays as it was.
    FunctionStep(words, 0, steps);
    NodeWriter writer(node, nullptr);
    {
        KeepSelection keep(navigation);
        for (OutlineStep& step : steps)
            ApplyStep(lists, step, node ? &writer : nullptr, navigation);
    }
    writer.Flush();
}

void AddFunctionEntry(WordLists& lists, const sarray& words, QTreeWidgetItem* node, TForm2* window)
{
    AddFunctionEntryInto(lists, words, node, NavigationOf(window));
}
