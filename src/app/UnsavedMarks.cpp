/*
 * Keeps the unsaved marks in step with the model by polling: a timer calls Refresh, which copies
 * the modified state of the editors to their windows and to the tree nodes. The nodes hold the
 * mark as a data role, and a delegate adds the asterisk only when a node is drawn, so lookups by
 * node text are not disturbed.
 */
#include "app/UnsavedMarks.h"

#include "host/MainFrame.h"
#include "editor/EditorWindow.h"
#include "project/Registry.h"
#include "text/CodePage.h"

#include <QMdiSubWindow>
#include <QSet>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QTreeWidget>

namespace {
constexpr int RefreshMs = 250;

// The tree's texts as they are, with "* " before the text of a marked node.
class MarkDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        if (index.data(UnsavedRole).toBool())
            option->text.prepend(QStringLiteral("* ")); // before it: a long title is cut at its end
    }
};

void Mark(QTreeWidgetItem* node, bool unsaved)
{
    // Writes only on a change: setData reports a change to the tree even when the value is the
    // same, and this runs four times a second for the nodes visited.
    if (node && NodeMarkedUnsaved(node) != unsaved)
        node->setData(0, UnsavedRole, unsaved);
}
} // namespace

bool NodeMarkedUnsaved(const QTreeWidgetItem* node)
{
    return node && node->data(0, UnsavedRole).toBool();
}

UnsavedMarks::UnsavedMarks(MainFrame& host, QTreeWidget* tree, QObject* parent)
    : QObject(parent), Host(host), Tree(tree), Timer(new QTimer(this))
{
    // The tree does not take ownership of a delegate, so the tree is made its parent to have it
    // deleted.
    if (Tree)
        Tree->setItemDelegate(new MarkDelegate(Tree));
    Timer->setInterval(RefreshMs);
    connect(Timer, &QTimer::timeout, this, [this] { Refresh(); });
    Timer->start();
}

void UnsavedMarks::Refresh()
{
    // Modified editors by project and caption.
    QSet<QPair<int, QString>> modified;
    for (QMdiSubWindow* window : Host.WorkspaceWindows()) {
        auto* editor = qobject_cast<TForm2*>(window);
        if (!editor)
            continue;
        if (editor->isWindowModified() != editor->Modified)
            editor->setWindowModified(editor->Modified);
        if (editor->Modified)
            modified.insert({editor->Tag, WindowCaption(editor)});
    }
    for (const project& p : Host.Reg().Projects) {
        bool any = p.Modified;
        for (QTreeWidgetItem* group : {p.MainNode, p.ModulesNode}) {
            if (!group)
                continue;
            for (int i = 0; i < group->childCount(); ++i) {
                QTreeWidgetItem* file = group->child(i);
                // The project number is part of the key because two projects may hold files of the
                // same name. A file whose editor has closed is no longer in the set, so its mark
                // goes at the next refresh.
                const bool unsaved = modified.contains({p.Number, file->text(0)});
                Mark(file, unsaved);
                any = any || unsaved;
            }
        }
        Mark(p.RootNode, any);
    }
}
