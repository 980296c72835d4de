#include "commands/TreeCommands.h"

#include "host/Dialogs.h"
#include "host/MainFrame.h"
#include "editor/EditorWindow.h"
#include "editor/EditorWindows.h"
#include "editor/Outline.h"
#include "commands/ProjectCommands.h"
#include "project/ProjectFile.h"
#include "project/ProjectFileFormat.h"
#include "project/Registry.h"
#include "project/SameFile.h"
#include "text/CodePage.h"
#include "text/TextFile.h"
#include "project/FolderOnDisk.h"

#include <QAction>
#include <QDateTime>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QMenu>
#include <QSaveFile>
#include <QTreeWidget>
#include <algorithm>
#include <stdexcept>

namespace {

const QString OpenCaption = QStringLiteral("Открыть");

// The project whose node is the top of this node's branch; -1 when none is.
int ProjectOfNode(const Registry& reg, const QTreeWidgetItem* node)
{
    while (node && node->parent())
        node = node->parent();
    for (size_t i = 0; i < reg.Projects.size(); ++i)
        if (reg.Projects[i].RootNode == node)
            return int(i);
    return -1;
}

// The chosen file for an add command: its model path and its name without the folder.
struct Chosen {
    std::string Path;
    std::string Name;
};

// Content is any kind of file (pictures, sounds): its choice shows every file and starts
// in the project folder. Modules share the open dialog's filter and last folder.
const char* const ContentFilter = "Все файлы|*";

bool ChooseFile(MainFrame& host, const char* what, Chosen& chosen, bool content = false)
{
    const QString path = content ? host.Ask().OpenFile(OpenCaption, DiskPath(host.Reg().Current()->Dir),
                                                       QString::fromUtf8(ContentFilter))
                                 : host.Ask().OpenFile(OpenCaption, QString(), QString::fromUtf8(OpenDialogFilter));
    if (path.isEmpty())
        return false;
    chosen.Path = ChosenPath(path, what);
    chosen.Name = QStringToWin1251(QFileInfo(path).fileName());
    // The copy goes to the project folder under that name: a link there that came with
    // the project would take it, and overwrite what it points to, elsewhere.
    const std::string dir = host.Reg().Current()->Dir;
    if (!StaysInFolderOnDisk(DiskPath(dir), DiskPath(dir + chosen.Name)))
        throw std::runtime_error(std::string(what) + ": \"" + Win1251ToUtf8(chosen.Name)
                                 + "\" в папке проекта — ссылка за её пределы");
    return true;
}

// " под именем "holder"" when the listed name is spelled otherwise than the given one.
std::string UnderName(const std::string& name, const std::string& holder)
{
    return holder == name ? std::string() : " под именем \"" + Win1251ToUtf8(holder) + "\"";
}

// Whether the chosen file may be copied to its place in the project folder. This
// project's project file, main file and listed modules are never replaced (under any
// spelling or link); another file there is replaced only when the user says so.
// False when the user keeps that file; true with copy false when the chosen file is
// already that one.
bool MayCopyThere(MainFrame& host, const Chosen& chosen, const char* what, bool& copy)
{
    const project& p = *host.Reg().Current();
    const QString target = DiskPath(p.Dir + chosen.Name);
    const std::optional<FileIdentity> there = IdentityOf(target);
    const ListedFiles listed = ListedFiles::OfProject(p);
    if (const std::string* holder = listed.Holder(chosen.Name, there))
        throw std::runtime_error(std::string(what) + ": файл \"" + Win1251ToUtf8(chosen.Name) + "\" уже есть в проекте"
                                 + UnderName(chosen.Name, *holder) + ", копия заменила бы его");
    if (!p.FileName.empty()) {
        const std::optional<FileIdentity> own = IdentityOf(DiskPath(p.FileName));
        if ((there && own && *there == *own)
            || QDir::cleanPath(target) == QDir::cleanPath(QFileInfo(DiskPath(p.FileName)).absoluteFilePath()))
            throw std::runtime_error(std::string(what) + ": \"" + Win1251ToUtf8(chosen.Name)
                                     + "\" — файл этого проекта, копия заменила бы его");
    }
    copy = true;
    if (!there && !QFileInfo(target).isSymLink())
        return true;
    if (there && there == IdentityOf(DiskPath(chosen.Path))) {
        copy = false; // the chosen file is already there
        return true;
    }
    return host.Ask().AskYesNoCancel(QStringLiteral("В папке проекта уже есть файл \"%1\". Заменить его выбранным?")
                                         .arg(Win1251ToQString(chosen.Name)))
           == Dialogs::Answer::Yes;
}

class KeyReleaseWatcher : public QObject {
public:
    KeyReleaseWatcher(QObject* widget, std::function<void(int)> onRelease)
        : QObject(widget), OnRelease(std::move(onRelease))
    {
        widget->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyRelease) {
            auto* key = static_cast<QKeyEvent*>(event);
            if (!key->isAutoRepeat())
                OnRelease(key->key());
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void(int)> OnRelease;
};

} // namespace

TreePopupItems FillTreePopup(QMenu* menu)
{
    TreePopupItems items;
    auto add = [menu](const char* name, const char* caption) {
        QAction* a = menu->addAction(QString::fromUtf8(caption));
        a->setObjectName(QString::fromLatin1(name));
        return a;
    };
    items.N1 = add("N1", "Добавить");
    items.N11 = add("N11", "Создать");
    items.N12 = add("N12", "Добавить");
    items.N15 = add("N15", "Закрыть");
    items.N17 = add("N17", "Удалить");
    items.N17->setVisible(false);
    return items;
}

QTreeWidgetItem* SelectedNode(QTreeWidget* tree)
{
    if (!tree)
        return nullptr;
    const QList<QTreeWidgetItem*> selected = tree->selectedItems();
    return selected.isEmpty() ? nullptr : selected.front();
}

QTreeWidgetItem* ContextMenuNode(QTreeWidget* tree, const QPoint& viewportPos)
{
    if (!tree)
        return nullptr;
    if (QTreeWidgetItem* node = tree->itemAt(viewportPos))
        return node;
    return SelectedNode(tree);
}

void TreeClick(MainFrame& host, QTreeWidgetItem* node)
{
    if (NodeDepth(node) != 2)
        return;
    Registry& reg = host.Reg();
    // The file's project is the one whose node holds it: two projects may share a title.
    const int found = ProjectOfNode(reg, node);
    if (found < 0)
        return;
    const int number = reg.Projects[size_t(found)].Number;
    if (number == reg.CurrentProject)
        return;
    if (project* current = reg.Current())
        current->ActiveFile.clear();
    reg.SelectProject(number);
}

void TreeDoubleClick(MainFrame& host, QTreeWidgetItem* node)
{
    if (NodeDepth(node) != 2)
        return;
    TreeClick(host, node);
    const std::string name = NodeText(node);
    const project* current = host.Reg().Current();
    if (current && current->ActiveFile != name)
        OpenText(host, name);
}

bool PrepareTreePopup(MainFrame& host, const TreePopupItems& items, QTreeWidgetItem* node)
{
    QAction* all[] = {items.N1, items.N11, items.N12, items.N15, items.N17};
    auto show = [&all](std::initializer_list<QAction*> visible) {
        for (QAction* a : all)
            a->setVisible(std::find(visible.begin(), visible.end(), a) != visible.end());
    };
    if (!node) {
        show({});
        return false;
    }
    const project* current = host.Reg().Current();
    QTreeWidgetItem* parent = node->parent();
    auto inGroup = [node, parent](QTreeWidgetItem* group) { return group && (node == group || parent == group); };
    if (current && inGroup(current->ModulesNode)) {
        if (parent == current->ModulesNode)
            show({items.N11, items.N12, items.N17});
        else
            show({items.N11, items.N12});
    } else if (current && inGroup(current->ContentNode)) {
        if (parent == current->ContentNode)
            show({items.N1, items.N17});
        else
            show({items.N1});
    } else if (current && inGroup(current->MainNode)) {
        show({});
    } else if (!parent) {
        show({items.N15});
    }
    // Groups and files of another project keep the previous pop-up's items.
    if (QTreeWidget* tree = node->treeWidget())
        tree->setCurrentItem(node);
    for (QAction* a : all)
        if (a->isVisible())
            return true;
    return false;
}

namespace {

// The file to add, chosen and, when it is to be copied into the project folder, cleared
// for that; false when there is no current project or the user stopped.
bool ChooseFileToAdd(MainFrame& host, const char* notAdded, Chosen& chosen, bool& copy, bool content = false)
{
    if (!host.Reg().Current() || !ChooseFile(host, notAdded, chosen, content))
        return false;
    copy = true;
    return MayCopyThere(host, chosen, notAdded, copy);
}

} // namespace

bool AddModule(MainFrame& host)
{
    Registry& reg = host.Reg();
    Chosen chosen;
    bool copy = true;
    if (!ChooseFileToAdd(host, "Модуль не добавлен", chosen, copy))
        return false;
    const int number = reg.CurrentProject;
    if (copy)
        CopyFileKeepDate(chosen.Path, reg.Current()->Dir + chosen.Name);
    reg.AddText(ReadLines(DiskPath(chosen.Path)), chosen.Name, number);
    // The copy in the folder is the file a save replaces: as it is now, it is this project's.
    reg.Texts.back().Stamp = StampOf(DiskPath(reg.Current()->Dir + chosen.Name));
    OutlineText(host.Words(), reg.Texts.back().Lines, nullptr, nullptr, std::string());
    project* p = reg.Current();
    reg.AddNode(p->ModulesNode, chosen.Name, imgFile);
    p->Modified = true;
    return true;
}

bool AddContent(MainFrame& host)
{
    Registry& reg = host.Reg();
    Chosen chosen;
    bool copy = true;
    if (!ChooseFileToAdd(host, "Файл не добавлен", chosen, copy, true))
        return false;
    if (copy)
        CopyFileKeepDate(chosen.Path, reg.Current()->Dir + chosen.Name);
    project* p = reg.Current();
    reg.AddNode(p->ContentNode, chosen.Name, imgFile);
    p->Modified = true;
    return true;
}

bool CreateModule(MainFrame& host)
{
    Registry& reg = host.Reg();
    if (!reg.Current())
        return false;
    QString typed;
    if (!host.Ask().InputBox(QStringLiteral("Название модуля"), QStringLiteral("Введите название модуля"), typed))
        return false;
    std::string name;
    try {
        name = QStringToWin1251(typed);
    } catch (const ECodePage&) {
        throw std::runtime_error("Модуль \"" + typed.toStdString()
                                 + "\" не создан: в названии есть символы, которых нет в кодировке Windows-1251.");
    }
    // A name whose last part is blank, "." or ".." names a folder: every save would fail on it.
    const size_t slash = name.find_last_of("/\\");
    const std::string last = slash == std::string::npos ? name : name.substr(slash + 1);
    if (last.find_first_not_of(" \t") == std::string::npos || last == "." || last == "..")
        throw std::runtime_error("Модуль \"" + Win1251ToUtf8(name)
                                 + "\" не создан: не указано имя файла. "
                                   "Укажите имя файла модуля, например rooms.pua или lib\\util.pua.");
    // The module is written beside the project file at save: its name must keep it there.
    if (!EntryStaysInFolder(name))
        throw std::runtime_error("Модуль \"" + Win1251ToUtf8(name)
                                 + "\" не создан: название указывает за пределы папки проекта. "
                                   "Укажите имя файла внутри папки проекта, например lib\\util.pua.");
    // One file, one text: a second text of a listed file would be saved over the first.
    const project& current = *reg.Current();
    const ListedFiles listed = ListedFiles::OfProject(current);
    if (const std::string* holder = listed.Holder(name, IdentityOf(DiskPath(current.Dir + name))))
        throw std::runtime_error("Модуль \"" + Win1251ToUtf8(name) + "\" не создан: этот файл уже есть в проекте"
                                 + UnderName(name, *holder) + ".");
    const int number = reg.CurrentProject;
    reg.AddText({}, name, number);
    project* p = reg.Current();
    reg.RevealNode(reg.AddNode(p->ModulesNode, name, imgFile));
    p->Modified = true;
    return true;
}

namespace {
// The open editor of a text of that project, if any.
TForm2* EditorOfText(MainFrame& host, const std::string& name, int number)
{
    const QString caption = Win1251ToQString(name);
    for (QMdiSubWindow* window : host.WorkspaceWindows())
        if (auto* editor = qobject_cast<TForm2*>(window); editor && editor->Tag == number
                                                          && WindowCaption(editor) == caption)
            return editor;
    return nullptr;
}

// Whether the stored text holds what the last save did not write: its file, beside the
// project file (or in the project folder before the first save), holds other lines.
bool TextDiffersFromDisk(const project& p, const memtext& text)
{
    const std::string folder = p.FileName.empty() ? p.Dir : FolderOf(p.FileName);
    try {
        return ReadLines(DiskPath(folder + text.Name)) != text.Lines;
    } catch (const std::exception&) {
        return !text.Lines.empty(); // no file to read: only an empty text loses nothing
    }
}
} // namespace

bool DeleteSelectedFile(MainFrame& host, int key)
{
    if (key != Qt::Key_Delete)
        return false;
    Registry& reg = host.Reg();
    QTreeWidgetItem* node = SelectedNode(reg.Tree);
    project* p = reg.Current();
    if (!node || !p)
        return false;
    QTreeWidgetItem* parent = node->parent();
    if (!parent || (parent != p->ModulesNode && parent != p->ContentNode))
        return false;
    // Content files have no text: a module or main file of the same name keeps its own.
    if (parent == p->ModulesNode) {
        const std::string name = NodeText(node);
        const int i = reg.IndexOfText(name, reg.CurrentProject);
        TForm2* editor = EditorOfText(host, name, reg.CurrentProject);
        const bool unsaved = (editor && editor->Modified)
                             || (i >= 0 && TextDiffersFromDisk(*p, reg.Texts[size_t(i)]));
        if (unsaved) {
            const QString question = QStringLiteral("Текст \"%1\" изменен и не сохранен. Удалить модуль из проекта?")
                                         .arg(Win1251ToQString(name));
            if (host.Ask().AskYesNoCancel(question) != Dialogs::Answer::Yes)
                return false;
        }
        if (i >= 0)
            reg.RetireText(i);
        // Its editor would take typing that no text stands behind any more.
        if (editor) {
            editor->Modified = false;
            editor->close();
        }
    }
    delete node;
    p->Modified = true;
    return true;
}

void CopyFileKeepDate(const std::string& source, const std::string& target)
{
    if (source == target)
        return;
    QFile in(DiskPath(source));
    if (!in.open(QIODevice::ReadOnly))
        throw std::runtime_error("Не удалось открыть файл \"" + Win1251ToUtf8(source) + "\": " + FileErrorText(in).toStdString());
    const QDateTime modified = in.fileTime(QFileDevice::FileModificationTime);
    // Written beside the target and renamed over it: the old file stays whole on failure,
    // and a target that is the source under another spelling is read before it is replaced.
    // Unbuffered: a write that a full disk refuses fails here, not at the commit, which
    // would put the cut copy in place all the same.
    QSaveFile out(DiskPath(target));
    if (!out.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        throw std::runtime_error("Не удалось создать файл \"" + Win1251ToUtf8(target) + "\": " + FileErrorText(out).toStdString());
    QByteArray chunk;
    while (!(chunk = in.read(1 << 20)).isEmpty())
        if (out.write(chunk) != chunk.size())
            throw std::runtime_error("Не удалось записать файл \"" + Win1251ToUtf8(target) + "\": "
                                     + FileErrorText(out).toStdString());
    if (in.error() != QFileDevice::NoError)
        throw std::runtime_error("Не удалось прочитать файл \"" + Win1251ToUtf8(source) + "\": " + FileErrorText(in).toStdString());
    if (!out.commit())
        throw std::runtime_error("Не удалось записать файл \"" + Win1251ToUtf8(target) + "\": " + FileErrorText(out).toStdString());
    QFile copy(DiskPath(target));
    if (!copy.open(QIODevice::Append) || !copy.setFileTime(modified, QFileDevice::FileModificationTime))
        throw std::runtime_error("Файл \"" + Win1251ToUtf8(target) + "\" скопирован, но его дата не сохранена: "
                                 + FileErrorText(copy).toStdString());
}

void WatchKeyRelease(QObject* widget, std::function<void(int key)> onRelease)
{
    new KeyReleaseWatcher(widget, std::move(onRelease));
}
