/*
 * Offers the kept versions of a script node's file and puts the chosen one into its editor as an
 * unsaved change. ScriptProject is the shared test: PrepareEarlierVersionsItem uses it to show or
 * hide the menu item, and ShowEarlierVersions runs it again on the click, then lists what
 * VersionStore holds for the file's path and loads the choice.
 */
#include "app/EarlierVersionsCommand.h"

#include "editor/EditorWindow.h"
#include "editor/EditorWindows.h"
#include "host/Dialogs.h"
#include "host/MainFrame.h"
#include "project/IdeSettings.h"
#include "project/Registry.h"
#include "recovery/VersionStore.h"
#include "text/CodePage.h"
#include "text/TextFile.h"

#include <QAction>
#include <QDateTime>
#include <QMenu>
#include <QTreeWidgetItem>

const char* const EarlierVersionsCaption = "Предыдущие версии…";

namespace {
// The project whose main file or module the node is, with the node's name; null when it is none.
const project* ScriptProject(MainFrame& host, QTreeWidgetItem* node, std::string& name)
{
    // A node without a parent stands at the top of the tree and lies in no group.
    if (!node || !node->parent())
        return nullptr;
    for (const project& p : host.Reg().Projects) {
        if (node->parent() != p.MainNode && node->parent() != p.ModulesNode)
            continue;
        name = NodeText(node);
        // The group that holds the node settles the project; a node whose name has no text there
        // counts as none.
        return host.Reg().IndexOfText(name, p.Number) >= 0 ? &p : nullptr;
    }
    return nullptr;
}
} // namespace

QAction* AddEarlierVersionsItem(QMenu* popup)
{
    QAction* separator = popup->addSeparator();
    separator->setVisible(false);
    QAction* item = popup->addAction(QString::fromUtf8(EarlierVersionsCaption));
    item->setObjectName(QStringLiteral("EarlierVersionsItem"));
    item->setVisible(false);
    // The line above it comes and goes with it.
    QObject::connect(item, &QAction::visibleChanged, separator, [item, separator] { separator->setVisible(item->isVisible()); });
    return item;
}

bool PrepareEarlierVersionsItem(MainFrame& host, QAction* item, QTreeWidgetItem* node)
{
    std::string name;
    const bool shown = ScriptProject(host, node, name) != nullptr;
    item->setVisible(shown);
    return shown;
}

bool ShowEarlierVersions(MainFrame& host, QTreeWidgetItem* node)
{
    std::string name;
    const project* p = ScriptProject(host, node, name);
    if (!p)
        return false;
    // Number and, below, Dir are taken from p before any dialog opens; nothing after that uses the
    // pointer into the registry.
    const int number = p->Number;
    const QString shown = Win1251ToQString(name);
    const VersionStore store(VersionStoreRoot(), EarlierVersionsCap());
    const std::vector<EarlierVersion> versions = store.Versions(DiskPath(p->Dir + name));
    if (versions.empty()) {
        host.Ask().Information(QStringLiteral("Предыдущих версий файла \"%1\" нет: они появляются, когда "
                                              "сохранение проекта заменяет файл на диске.").arg(shown));
        return false;
    }
    QStringList items;
    for (const EarlierVersion& v : versions)
        items << QStringLiteral("%1 — %2 байт")
                     .arg(QDateTime::fromMSecsSinceEpoch(v.TimeMs).toString(QStringLiteral("dd.MM.yyyy HH:mm:ss")))
                     .arg(v.Size);
    // The items stand in the order of versions, so the chosen index serves for both lists.
    const QList<int> chosen = host.Ask().ChooseItems(
        QStringLiteral("Предыдущие версии"),
        QStringLiteral("Версии файла \"%1\" до его перезаписи при сохранении. Выбранная откроется в редакторе; "
                       "файл на диске не изменится, пока проект не будет сохранён.").arg(shown),
        items, false);
    if (chosen.isEmpty())
        return false;
    // Read before the editor is opened: when this throws, no window has opened and no text has
    // changed.
    const TextLines lines = ReadLines(versions[size_t(chosen.front())].File);
    TForm2* editor = OpenProjectText(host, number, name);
    if (!editor)
        return false;
    editor->SetLines(lines);
    // Set after SetLines, so the restored text counts as unsaved whatever SetLines does to the
    // flag.
    editor->Modified = true;
    const QString time = QDateTime::fromMSecsSinceEpoch(versions[size_t(chosen.front())].TimeMs)
                             .toString(QStringLiteral("dd.MM.yyyy HH:mm:ss"));
    host.ShowStatus(QStringLiteral("Версия файла \"%1\" от %2 открыта в редакторе; файл на диске не изменён").arg(shown, time));
    return true;
}
