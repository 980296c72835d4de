#pragma once
// The registry of open projects and in-memory texts, and the project tree's layout.
#include "text/FileStamp.h"
#include "text/TextLines.h"

#include <string>
#include <vector>

class QCollator;
class QTreeWidget;
class QTreeWidgetItem;

using sarray = std::vector<std::string>;

struct project {
    bool Modified = false;
    int Number = 0;
    QTreeWidgetItem* MainNode = nullptr;    // "Главный"
    QTreeWidgetItem* ModulesNode = nullptr; // "Модули"
    QTreeWidgetItem* ContentNode = nullptr; // "Контент"
    QTreeWidgetItem* RootNode = nullptr;    // text is always Title
    std::string Dir;                        // ends with '/'
    std::string ActiveFile;
    std::string FileName;
    std::string Title;
    std::string Author;
    std::string Created;
    FileStamp Stamp; // the project file as read or last written
};

struct memtext {
    TextLines Lines;
    std::string Name;
    int ProjectNumber = 0;
    FileStamp Stamp; // its file as read or last written; none for a text never on disk
};

struct room {
    std::string Name;
    int Line = 0;
};

using parray = std::vector<project>;
using marray = std::vector<memtext>;
using rarray = std::vector<room>;

// Image indexes of the tree image list.
enum TreeImage { imgFunction = 0, imgRoom = 1, imgGroup = 2, imgFile = 3, imgProject = 4 };

// The name a retired text entry gets: one character of code 3, never a file name.
extern const std::string RetiredName;

// Item data role under which a tree node keeps its image index (Qt::UserRole + 1).
constexpr int TreeImageRole = 0x0100 + 1;

// A node's text as Windows-1251 bytes, its image index (-1 when it has none), and its
// depth: 0 project, 1 group, 2 file.
std::string NodeText(const QTreeWidgetItem* node);

// The order of tree texts: the system locale's comparison, case-sensitive.
const QCollator& TreeCollator();
int NodeImage(const QTreeWidgetItem* node);
int NodeDepth(const QTreeWidgetItem* node);

class Registry {
public:
    explicit Registry(QTreeWidget* tree = nullptr);

    parray Projects;
    marray Texts;
    int CurrentProject = 0;
    QTreeWidget* Tree; // not owned; may be null in tests of the lookups

    bool HasProject(int number) const;
    // One more than the largest number open or reserved; always positive, never open and
    // never reserved, also when one more would overflow.
    int NewProjectNumber(const std::vector<int>& reserved = {}) const;
    int FindProject(int number) const;
    // The open project of that number; raises when it was closed meanwhile (a command
    // that asked questions or read files finds its project gone).
    project& OpenProject(int number);
    int FindProjectByTitle(const std::string& title) const;
    int AddProject();
    void RemoveProject(int number);
    void SelectProject(int number);
    static void SetNodeBold(QTreeWidgetItem* node, bool bold);
    void AddText(TextLines lines, const std::string& name, int number);
    void RetireText(int index);
    // First entry with that name and, when number >= 0, that project; -1 when none.
    int IndexOfText(const std::string& name, int number) const;

    // The current project's record, or null when none is open.
    project* Current();

    // Tree layout: a node appended after its siblings, with the same image when selected.
    // A null parent appends a top-level node. Make every node of the project tree here:
    // only these nodes sort with the locale-aware comparison.
    QTreeWidgetItem* AddNode(QTreeWidgetItem* parent, const std::string& text, int image);
    // Changes a node's text and re-sorts its siblings (locale-aware, case-sensitive).
    void SetNodeText(QTreeWidgetItem* node, const std::string& text);
    // Makes a node the tree's current one, with it and every node above it expanded.
    void RevealNode(QTreeWidgetItem* node);
    // Builds a project's four nodes (the project node from its Title) and stores them in the record.
    void BuildProjectNodes(project& p);
    // Re-sorts the siblings of a node by text: a node's parent's children, or all
    // top-level nodes for a project node; their own children keep their order.
    void SortSiblings(QTreeWidgetItem* node);
};
