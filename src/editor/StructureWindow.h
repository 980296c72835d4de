#pragma once
// Structure window: one project's main file and modules with their rooms and functions,
// as a searchable tree; a double click opens the file at the landmark's line.
#include <QList>
#include <QMdiSubWindow>
#include <string>

class QLabel;
class QLineEdit;
class QMenu;
class QAction;
class QTreeWidget;
class QTreeWidgetItem;
class MainFrame;

class TForm4 : public QMdiSubWindow {
    Q_OBJECT
public:
    explicit TForm4(MainFrame& host, QWidget* parent = nullptr);

    QLabel* RzLabel1 = nullptr;       // "Поиск"
    QLineEdit* RzEdit1 = nullptr;     // search box
    QTreeWidget* RzTreeView1 = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction* N1 = nullptr;            // "Обновить", F5

    int Tag = 0; // the Number of the project it was built for

    // Flat tree index (all nodes, depth first) from which the next search-box match is
    // looked for; one for all structure windows, 0 whenever one is created.
    static int SearchIndex;

    void FormCreate();
    void RzEdit1Change();
    // key is a Qt key code; Return and Enter are the Enter key.
    void RzEdit1KeyDown(int key);
    void RzTreeView1DblClick();
    void N1Click();

    // The node the tree's commands act on: the current node when it is selected,
    // otherwise the first selected node in flat order; null when none is selected.
    QTreeWidgetItem* SelectedNode() const;
    // Every node of the tree, depth first, collapsed branches included.
    QList<QTreeWidgetItem*> FlatNodes() const;

protected:
    void closeEvent(QCloseEvent* event) override; // FormClose: closes without asking
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    MainFrame& Host;
};

// The caption of a project's structure window.
QString StructureCaption(const std::string& title);

// Builds (or rebuilds, keeping expansion and selection by node text) the structure
// window of the current project and returns it; null when no project is open.
TForm4* ShowStructure(MainFrame& host);
