#pragma once
// The outline of a script text: its rooms and function definitions go into the
// completion lists, the highlighter's keywords, a tree node's children and an
// editor window's navigation list in one scan. Nothing remembers their lines.
#include "editor/core/LandmarkSteps.h"
#include "editor/core/OutlineScan.h"
#include "text/TextFile.h"

#include <string>
#include <unordered_map>

class LandmarkCache;
class QComboBox;
class QTreeWidgetItem;
class TForm2;
struct WordLists;

// node: receives the rooms and functions as children (its old children are
// deleted first); window: its navigation list receives them in line order and
// then the entry captioned selectName is selected, when there is one.
// Either may be null. A line that cannot be split is skipped.
void OutlineText(WordLists& lists, const TextLines& lines, QTreeWidgetItem* node, TForm2* window,
                 const std::string& selectName);

// The function step for the words of one line: a definition ("function" first)
// becomes an entry; with a node, its whole tree is re-sorted whatever the words.
void AddFunctionEntry(WordLists& lists, const sarray& words, QTreeWidgetItem* node, TForm2* window);

// A tree of many outlines built with its re-sorts put off to the end. Re-sorting is
// stable and covers every level, so the tree comes out of one arrangement as re-sorting
// it at every line would leave it: at each level, the nodes added before the last re-sort
// in sorted order, then those added after it in the order they came.
class DeferredTreeSort {
public:
    // Every node of the tree, in the order it is added.
    void Added(const QTreeWidgetItem* node);
    // The whole tree would be re-sorted now.
    void Sorted() { SortedBefore = Count; }
    // Puts every level under root in that order; root's own place is left alone.
    void Arrange(QTreeWidgetItem* root) const;

private:
    std::unordered_map<const QTreeWidgetItem*, size_t> Order;
    size_t Count = 0;
    size_t SortedBefore = 0; // nodes added before the last re-sort
};

// The same two with the navigation list given directly. With deferred, the node's tree
// is not re-sorted: its nodes and re-sorts are told to deferred instead (the node must
// have no children yet).
void OutlineTextInto(WordLists& lists, const TextLines& lines, QTreeWidgetItem* node,
                     QComboBox* navigation, const std::string& selectName,
                     DeferredTreeSort* deferred = nullptr);
// The same with the scan already made (ScanOutline of the text); the steps' texts are
// moved into the lists.
void ApplyOutlineSteps(WordLists& lists, std::vector<OutlineStep>& steps, QTreeWidgetItem* node,
                       QComboBox* navigation, const std::string& selectName,
                       DeferredTreeSort* deferred = nullptr);
void AddFunctionEntryInto(WordLists& lists, const sarray& words, QTreeWidgetItem* node,
                          QComboBox* navigation);
// The landmarks of the texts outlined for the word lists lately (the Enter-key refresh,
// a text opened): a text outlined again unchanged is not scanned again.
LandmarkCache& KeptLandmarks();

// The same with steps kept from an earlier scan and no tree node: the steps' texts are
// copied, so the steps can be applied again.
void ApplyKeptSteps(WordLists& lists, const LandmarkSteps& steps, QComboBox* navigation,
                    const std::string& selectName);

// The navigation list made to hold the entries of these room and function steps, in their
// order, with the entry captioned selectName selected: as clearing it, adding them and
// selecting leaves it. A list that holds those entries already keeps them.
void RefillNavigation(QComboBox* navigation, const std::vector<LandmarkSteps::Step>& steps,
                      const std::string& selectName);

// Navigation list entries: a caption and an image index (0 function, 1 room),
// kept under Qt::UserRole (the combo box's item data) and under TreeImageRole.
void AddNavigationEntry(QComboBox* navigation, const std::string& caption, int image);
int NavigationImage(const QComboBox* navigation, int index);
// Selects the first entry captioned exactly caption; with none, nothing changes.
void SelectNavigationEntry(QComboBox* navigation, const std::string& caption);

// Re-sorts the whole tree that node belongs to, every level, by node text in
// the locale's case-sensitive order; equal texts keep their order. Expanded
// and selected nodes stay so.
void SortNodeTree(QTreeWidgetItem* node);
