/*
 * Searches the texts of one project or of the open projects and shows the matches in a tree from
 * which they can be opened or replaced. Start lists the texts, then copies their lines on the
 * panel's thread while up to four worker threads search the files already copied. Each worker
 * queues its matches back to the panel's thread, where TakeFile stores them and adds tree items in
 * file order, and SearchDone closes the run. Found is the shared state: tree items point into it
 * by index, so it must keep its size and order until the tree is cleared. Generation tells queued
 * calls of an earlier run from those of the present one. Replace works on the copied lines, so
 * CheckStale must first rule out files whose text has changed since.
 */
#include "editor/FindInFiles.h"

#include "editor/EditorWindow.h"
#include "editor/EditorWindows.h"
#include "editor/LineOnScreen.h"
#include "host/Dialogs.h"
#include "host/MainFrame.h"
#include "host/TreeIcons.h"
#include "project/Registry.h"
#include "text/CodePage.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QEventLoop>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <Qsci/qsciscintilla.h>
#include <algorithm>
#include <map>

namespace {

// Item data of a match item: which file and which match.
constexpr int FileRole = Qt::UserRole + 1;
// Set on match items and on no others, so a valid MatchRole is how the code below recognises a
// match item.
constexpr int MatchRole = Qt::UserRole + 2;
// Where the match stands in the item's text (UTF-16 units), for the painter.
constexpr int MarkStartRole = Qt::UserRole + 3;
// Also in UTF-16 units: a Windows-1251 byte becomes one such unit, so the match's byte length
// serves unchanged.
constexpr int MarkLengthRole = Qt::UserRole + 4;

// The shown text of a matched line: its number, then the line without its leading
// blanks and with tabs as spaces; markStart gets where column now stands.
QString LineText(size_t line, std::string_view text, size_t column, int& markStart)
{
    size_t skip = 0;
    // Without the cast, Cyrillic bytes above 127 would be negative where char is signed and would
    // be cut off as blanks.
    while (skip < text.size() && skip < column && static_cast<unsigned char>(text[skip]) <= 32)
        ++skip;
    QString shown = Win1251ToQString(std::string(text.substr(skip)));
    // One space for one tab keeps the positions after it, which markStart relies on.
    shown.replace(QLatin1Char('\t'), QLatin1Char(' '));
    // Numbered as the editor's margin numbers its lines, from 0.
    const QString prefix = QString::number(line) + QStringLiteral(": ");
    markStart = int(prefix.size() + (column - skip));
    return prefix + shown;
}

// Paints a match item with its match on a marked background.
class MatchDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // The style draws the row without its text, then the mark and the text are drawn here on top.
    // Items without a mark, and the replacement column, are left to the base class.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const QVariant start = index.data(MarkStartRole);
        if (!start.isValid() || index.column() != 0) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        const QString text = opt.text;
        // Emptied so that the style draws the background, check box and selection but not the
        // text, which would otherwise appear twice.
        opt.text.clear();
        QStyle* style = opt.widget ? opt.widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, opt.widget);
        const QRect area = style->subElementRect(QStyle::SE_ItemViewItemText, &opt, opt.widget).adjusted(2, 0, -2, 0);
        const int from = start.toInt();
        const int length = index.data(MarkLengthRole).toInt();
        const QFontMetrics metrics(opt.font);
        // The mark's place is measured from the text before the match, so it must be measured in
        // the same font the text is drawn with.
        const int x0 = metrics.horizontalAdvance(text.left(from));
        const int width = metrics.horizontalAdvance(text.mid(from, length));
        painter->save();
        const bool selected = opt.state & QStyle::State_Selected;
        // A selected row keeps its plain highlight: the light mark would hide the highlighted text
        // colour.
        if (!selected)
            painter->fillRect(QRect(area.left() + x0, area.top() + 1, width, area.height() - 2), QColor(255, 230, 120));
        painter->setPen(opt.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
        painter->setFont(opt.font);
        painter->drawText(area, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                          metrics.elidedText(text, Qt::ElideRight, area.width()));
        painter->restore();
    }
};

// The editor holding a project's text, by caption and tag.
TForm2* EditorOf(const std::map<std::pair<int, std::string>, TForm2*>& editors, int project, const std::string& name)
{
    // Uses find, since operator[] would add an empty entry for each text that has no editor.
    const auto it = editors.find({project, name});
    return it == editors.end() ? nullptr : it->second;
}

std::map<std::pair<int, std::string>, TForm2*> OpenEditors(MainFrame& host)
{
    std::map<std::pair<int, std::string>, TForm2*> editors;
    // Front to back: the one in front wins a shared caption, as a save finds it.
    const QList<QMdiSubWindow*> windows = host.WorkspaceWindows();
    // Walked from the back, so the front window is stored last and overwrites an earlier one with
    // the same tag and caption.
    for (auto it = windows.rbegin(); it != windows.rend(); ++it)
        if (auto* editor = qobject_cast<TForm2*>(*it))
            editors[{editor->Tag, editor->Caption()}] = editor;
    return editors;
}

} // namespace

// The editors are looked up once for the whole list. The order built here is the order in which
// results are later shown.
std::vector<SearchedFile> TextsToSearch(MainFrame& host, bool allProjects, bool copy)
{
    Registry& reg = host.Reg();
    const auto editors = OpenEditors(host);
    std::vector<SearchedFile> files;
    for (const project& p : reg.Projects) {
        if (!allProjects && p.Number != reg.CurrentProject)
            continue;
        for (QTreeWidgetItem* group : {p.MainNode, p.ModulesNode}) {
            if (!group)
                continue;
            for (int k = 0; k < group->childCount(); ++k) {
                const std::string name = NodeText(group->child(k));
                if (reg.IndexOfText(name, p.Number) < 0)
                    continue; // listed without a text: nothing to search
                SearchedFile file;
                file.Project = p.Number;
                file.Name = name;
                // Null when no editor holds the text. The field is a QPointer, so it also turns
                // null if the editor is destroyed later.
                file.Editor = EditorOf(editors, p.Number, name);
                if (copy)
                    CopyLines(host, file);
                files.push_back(std::move(file));
            }
        }
    }
    return files;
}

// Looks the text up by name at the time of copying, not by a remembered index, which may have
// shifted since the listing. A text that is gone gives empty lines, so it has no lines to search.
void CopyLines(MainFrame& host, SearchedFile& file)
{
    if (file.Editor) {
        file.Lines = file.Editor->Lines();
        return;
    }
    Registry& reg = host.Reg();
    const int u = reg.IndexOfText(file.Name, file.Project);
    file.Lines = u < 0 ? TextLines() : reg.Texts[size_t(u)].Lines;
}

FindInFilesDialog::FindInFilesDialog(const QString& text, bool allProjects, QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Найти в файлах"));
    auto* column = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    Text = new QLineEdit(text, this);
    Text->setMinimumWidth(320);
    form->addRow(QStringLiteral("&Текст:"), Text);
    column->addLayout(form);
    MatchCase = new QCheckBox(QStringLiteral("&Учитывать регистр"), this);
    WholeWord = new QCheckBox(QStringLiteral("Только слово &целиком"), this);
    Regex = new QCheckBox(QStringLiteral("&Регулярное выражение"), this);
    column->addWidget(MatchCase);
    column->addWidget(WholeWord);
    column->addWidget(Regex);
    auto* where = new QGroupBox(QStringLiteral("Где искать"), this);
    auto* whereColumn = new QVBoxLayout(where);
    // Radio buttons with the same parent exclude each other, so these two need no button group.
    CurrentProject = new QRadioButton(QStringLiteral("В текущем &проекте"), where);
    AllProjects = new QRadioButton(QStringLiteral("Во &всех открытых проектах"), where);
    whereColumn->addWidget(CurrentProject);
    whereColumn->addWidget(AllProjects);
    (allProjects ? AllProjects : CurrentProject)->setChecked(true);
    column->addWidget(where);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // Changing the captions leaves the buttons' roles alone, so they still raise accepted and
    // rejected.
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Найти"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Отмена"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    column->addWidget(buttons);
    // Typing at once then replaces the text taken from the editor's selection.
    Text->selectAll();
}

FindInFilesRequest FindInFilesDialog::Request() const
{
    FindInFilesRequest request;
    // A character that Windows-1251 cannot hold is in no script: the search finds nothing.
    try {
        request.Query.Pattern = QStringToWin1251(Text->text());
    } catch (const ECodePage&) {
        // Start then refuses the empty pattern with its notice instead of running a search.
        request.Query.Pattern.clear();
    }
    request.Query.Regex = Regex->isChecked();
    request.Query.Options.MatchCase = MatchCase->isChecked();
    request.Query.Options.WholeWord = WholeWord->isChecked();
    request.AllProjects = AllProjects->isChecked();
    return request;
}

FindInFilesPanel::FindInFilesPanel(MainFrame& host, QWidget* parent)
    : QDockWidget(QStringLiteral("Результаты поиска"), parent), Host(host)
{
    // QMainWindow saves and restores a dock's place by its object name, so a changed name loses
    // the saved layout.
    setObjectName(QStringLiteral("FindInFilesPanel"));
    auto* body = new QWidget(this);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(4, 4, 4, 4);

    auto* top = new QHBoxLayout;
    Status = new QLabel(body);
    Progress = new QProgressBar(body);
    Progress->setMaximumWidth(160);
    Progress->setTextVisible(false);
    Progress->hide(); // shown while a search runs
    StopButton = new QPushButton(QStringLiteral("Остановить"), body);
    RefreshButton = new QPushButton(QStringLiteral("Обновить"), body);
    top->addWidget(Status, 1);
    top->addWidget(Progress);
    top->addWidget(StopButton);
    top->addWidget(RefreshButton);
    column->addLayout(top);

    auto* replaceRow = new QHBoxLayout;
    auto* replaceLabel = new QLabel(QStringLiteral("Заменить на:"), body);
    ReplaceWith = new QLineEdit(body);
    replaceLabel->setBuddy(ReplaceWith);
    ReplaceCheckedButton = new QPushButton(QStringLiteral("Заменить отмеченные"), body);
    ReplaceAllButton = new QPushButton(QStringLiteral("Заменить все"), body);
    replaceRow->addWidget(replaceLabel);
    replaceRow->addWidget(ReplaceWith, 1);
    replaceRow->addWidget(ReplaceCheckedButton);
    replaceRow->addWidget(ReplaceAllButton);
    column->addLayout(replaceRow);

    Results = new QTreeWidget(body);
    Results->setColumnCount(2);
    Results->setHeaderLabels({QStringLiteral("Найдено"), QStringLiteral("После замены")});
    // The view does not take ownership of a delegate; Results as its parent is what frees it.
    Results->setItemDelegate(new MatchDelegate(Results));
    Results->header()->setStretchLastSection(true);
    Results->setColumnWidth(0, 420);
    column->addWidget(Results, 1);
    setWidget(body);

    connect(StopButton, &QPushButton::clicked, this, &FindInFilesPanel::Stop);
    connect(RefreshButton, &QPushButton::clicked, this, &FindInFilesPanel::Refresh);
    connect(ReplaceCheckedButton, &QPushButton::clicked, this, [this] { Replace(false); });
    connect(ReplaceAllButton, &QPushButton::clicked, this, [this] { Replace(true); });
    connect(ReplaceWith, &QLineEdit::textChanged, this, &FindInFilesPanel::ShowPreviews);
    connect(Results, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) { OpenResult(item); });
    connect(Results, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem* item) { OpenResult(item); });
    // File items start without children. AddFileItem opens the first ones itself and counts on
    // this connection to fill them.
    connect(Results, &QTreeWidget::itemExpanded, this, &FindInFilesPanel::FillFileItem);
    // Copies the user's check marks into Found, where Replace reads them. The signal also comes
    // for a changed colour or text: column 1 and items that are no match are passed over, and a
    // colour change just stores the same state again.
    connect(Results, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int column) {
        if (column != 0 || !item->data(0, MatchRole).isValid())
            return;
        SearchedFile& file = Found[size_t(item->data(0, FileRole).toInt())];
        file.Checked[size_t(item->data(0, MatchRole).toInt())] = item->checkState(0) == Qt::Checked;
    });

    // Results go stale visibly when their text changes; looked at a few times a second,
    // never on the typing path.
    StaleTimer = new QTimer(this);
    StaleTimer->setInterval(500);
    connect(StaleTimer, &QTimer::timeout, this, &FindInFilesPanel::CheckStale);
    Status->setText(QStringLiteral("Поиск не выполнялся"));
    UpdateButtons();
}

FindInFilesPanel::~FindInFilesPanel()
{
    // The threads use this panel, Found and Searcher, so they must end before any member goes.
    // Destroying a thread that is still joinable would also end the program.
    JoinWorker();
}

// Blocks until each worker has finished the file it is on. This cannot deadlock, because the
// threads post their results to the panel without waiting for it. Joining Worker is enough for all
// of them, since it joins the others first.
void FindInFilesPanel::JoinWorker()
{
    if (StopFlag)
        StopFlag->store(true);
    if (Worker.joinable())
        Worker.join();
}

size_t FindInFilesPanel::MatchCount() const
{
    size_t n = 0;
    for (const SearchedFile& f : Found)
        n += f.Matches.size();
    return n;
}

bool FindInFilesPanel::Start(const FindInFilesRequest& request)
{
    // Must come before Found and Searcher are replaced, as the old workers read both. If the
    // request is refused below, Generation stays as it was, so the queued end of the stopped
    // search still reaches SearchDone.
    JoinWorker();
    if (!Host.Reg().Current()) {
        Host.Ask().Warning(QStringLiteral("Нет открытого проекта: искать негде."));
        return false;
    }
    if (request.Query.Pattern.empty()) {
        Host.Ask().Warning(QStringLiteral("Введите текст, который нужно найти."));
        return false;
    }
    // Built apart from the member, so a broken expression leaves the earlier results together with
    // the searcher that made them.
    auto searcher = std::make_unique<FileSearcher>(request.Query);
    if (!searcher->Valid()) {
        Host.Ask().Warning(QString::fromStdString(searcher->Error()));
        return false;
    }
    // Refresh passes Last itself, in which case this assigns the request to itself.
    Last = request;
    HasLast = true;
    Searcher = std::move(searcher);
    // Lists the files without their lines. From here on Found must not be resized while workers
    // run, because they index it without a lock.
    Found = TextsToSearch(Host, request.AllProjects, false);
    FileItems.assign(Found.size(), nullptr);
    Results->clear();
    FilesDone = 0;
    NextShown = 0;
    ShownFiles = 0;
    // Makes the first finished file update the progress at once instead of waiting out the 100 ms.
    ProgressShown.invalidate();
    AnnouncedFirst = false;
    // Calls queued by an earlier search may still be waiting in the event loop. They carry the old
    // number, so TakeFile and SearchDone drop them.
    ++Generation;
    Progress->setRange(0, int(Found.size()));
    Progress->setValue(0);
    Progress->show();
    Status->setText(QStringLiteral("Поиск…"));
    Done = false;
    UpdateButtons();

    // The workers read the copied lines only; each file's matches come back to this
    // thread, where the tree is built as they arrive, in file order.
    StopFlag = std::make_shared<std::atomic<bool>>(false);
    const unsigned generation = Generation;
    // The next file to hand out and the number of files copied. Both are shared pointers because
    // the threads go on after this function has returned.
    auto next = std::make_shared<std::atomic<size_t>>(0);
    auto copied = std::make_shared<std::atomic<size_t>>(0);
    // hardware_concurrency may return 0 when the count is unknown, which gives 1 thread here; 2
    // gives 2 and 16 gives 4.
    const unsigned threads = std::max(1u, std::min(4u, std::thread::hardware_concurrency()));
    // These threads must already be joined, which JoinWorker has seen to: destroying a joinable
    // one ends the program.
    Workers.clear();
    for (unsigned t = 0; t < threads; ++t)
        Workers.emplace_back([this, generation, next, copied, stop = StopFlag, searcher = Searcher.get()] {
            // The atomic increment gives each index to a single worker. The stop flag is looked at
            // between files, so a file whose search has begun is searched to its end.
            for (size_t i = (*next)++; i < Found.size() && !stop->load(); i = (*next)++) {
                // A file is searched once this thread has copied its lines.
                while (copied->load(std::memory_order_acquire) <= i && !stop->load())
                    std::this_thread::yield();
                // All workers share this one searcher, so Find has to stay callable from several
                // threads at once.
                std::vector<LineMatch> matches = searcher->Find(Found[i].Lines);
                // Queued, so Found's results and the tree are touched on the panel's thread alone.
                // The closure is mutable so that the matches can be moved on rather than copied.
                QMetaObject::invokeMethod(
                    this, [this, generation, i, matches = std::move(matches)]() mutable {
                        TakeFile(generation, i, std::move(matches));
                    },
                    Qt::QueuedConnection);
            }
        });
    // Waits for the workers away from the panel's thread, so the window stays responsive. Each
    // worker has queued its results before it ends, and Qt delivers equal-priority events to one
    // receiver in order, so SearchDone runs after every TakeFile of this search.
    Worker = std::thread([this, generation, stop = StopFlag] {
        for (std::thread& w : Workers)
            w.join();
        const bool stopped = stop->load();
        QMetaObject::invokeMethod(this, [this, generation, stopped] { SearchDone(generation, stopped); },
                                  Qt::QueuedConnection);
    });
    // The old watches hold indexes into the previous list and would mark the wrong files as
    // edited.
    for (const QMetaObject::Connection& c : EditWatches)
        disconnect(c);
    EditWatches.clear();
    // The lines are copied here while the workers already search those copied before.
    for (size_t i = 0; i < Found.size(); ++i) {
        // Connected before the lines are copied, so that no edit after the copy is missed.
        if (Found[i].Editor)
            EditWatches.push_back(connect(Found[i].Editor->SynEdit1, &QsciScintilla::textChanged, this,
                                          [this, i] { if (i < Found.size()) Found[i].Edited = true; }));
        // An exception must not leave this loop: the workers would wait for the remaining files
        // until the search is stopped.
        try {
            CopyLines(Host, Found[i]);
        } catch (const std::exception&) {
            Found[i].Lines = TextLines(); // an editor text that cannot be read is not searched
        }
        // Counted up for an unreadable file too, or the workers would stay waiting for it. The
        // release pairs with the workers' acquire: a worker that sees i + 1 here also sees the
        // complete lines of file i.
        copied->store(i + 1, std::memory_order_release);
    }
    StaleTimer->start();
    show();
    raise();
    return true;
}

// Raises the flag and returns without waiting. The panel counts as running until SearchDone
// arrives.
void FindInFilesPanel::Stop()
{
    if (StopFlag)
        StopFlag->store(true);
}

void FindInFilesPanel::Refresh()
{
    if (HasLast)
        Start(Last);
}

// Runs on the panel's thread once per searched file, in whatever order the workers finish.
void FindInFilesPanel::TakeFile(unsigned generation, size_t index, std::vector<LineMatch> matches)
{
    if (generation != Generation || index >= Found.size())
        return;
    SearchedFile& file = Found[index];
    file.Matches = std::move(matches);
    // Each match starts out checked, so "Заменить отмеченные" replaces them all until the user
    // clears some.
    file.Checked.assign(file.Matches.size(), 1);
    file.Searched = true;
    ++FilesDone;
    // Shows files only as far as all those before them are in. If file 2 finishes first, nothing
    // is added; file 0 then adds itself, and file 1 adds both 1 and 2, leaving NextShown at 3.
    for (; NextShown < Found.size() && Found[NextShown].Searched; ++NextShown) {
        if (Found[NextShown].Matches.empty())
            continue;
        AddFileItem(NextShown);
        if (!AnnouncedFirst) {
            AnnouncedFirst = true;
            emit FirstResults();
        }
    }
    // The progress shows a few times a second: a label's text set for every file of a
    // large project costs more than searching it.
    if (!ProgressShown.isValid() || ProgressShown.elapsed() >= 100) {
        ProgressShown.start();
        Progress->setValue(int(FilesDone));
        Status->setText(QStringLiteral("Поиск… ") + Summary());
    }
}

void FindInFilesPanel::SearchDone(unsigned generation, bool stopped)
{
    if (generation != Generation)
        return;
    // Queueing this call was the thread's last step, so the join hardly waits. It is needed
    // because Running and WaitUntilDone look at joinable, and a later Start assigns a new thread
    // to Worker.
    if (Worker.joinable())
        Worker.join();
    Done = true;
    Progress->hide();
    Status->setText((stopped ? QStringLiteral("Поиск остановлен. ") : QString()) + Summary());
    UpdateButtons();
    emit Finished();
}

QString FindInFilesPanel::Summary() const
{
    size_t files = 0;
    for (const SearchedFile& f : Found)
        files += !f.Matches.empty();
    return QStringLiteral("Найдено: %1 в файлах: %2").arg(MatchCount()).arg(files);
}

void FindInFilesPanel::AddFileItem(size_t index)
{
    const SearchedFile& file = Found[index];
    Registry& reg = Host.Reg();
    const int at = reg.FindProject(file.Project);
    // The project was closed while the search ran. Its matches stay in Found without a tree item,
    // so FileItems keeps null here.
    if (at < 0)
        return;
    const project& p = reg.Projects[size_t(at)];
    // The project's item: the top-level item with its number.
    QTreeWidgetItem* projectItem = nullptr;
    // A project item carries its number as -Project - 1: project 0 is -1 and project 3 is -4.
    // Being below zero, it cannot be taken for a file index.
    for (int k = 0; k < Results->topLevelItemCount() && !projectItem; ++k)
        if (Results->topLevelItem(k)->data(0, FileRole).toInt() == -file.Project - 1)
            projectItem = Results->topLevelItem(k);
    if (!projectItem) {
        projectItem = new QTreeWidgetItem(Results, {Win1251ToQString(p.Title)});
        projectItem->setData(0, FileRole, -file.Project - 1);
        projectItem->setIcon(0, TreeIcon(imgProject));
        projectItem->setExpanded(true);
    }
    auto* fileItem = new QTreeWidgetItem(projectItem, {Win1251ToQString(file.Name)
                                                       + QStringLiteral(" (%1)").arg(file.Matches.size())});
    fileItem->setIcon(0, TreeIcon(imgFile));
    fileItem->setData(0, FileRole, int(index));
    // The tree owns the item; this pointer lets MarkStale find it and lasts until Start clears the
    // tree.
    FileItems[index] = fileItem;
    // A file's matches become items when it opens: a search with many thousands of
    // matches shows at once. The first files open by themselves.
    fileItem->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
    // Opening the item emits itemExpanded, which makes FillFileItem build its matches, so FileRole
    // must be set before this.
    if (++ShownFiles <= 3)
        fileItem->setExpanded(true);
}

void FindInFilesPanel::FillFileItem(QTreeWidgetItem* fileItem)
{
    // Leaves alone items that are already filled, project items, which have no parent, and match
    // items. Room items carry no FileRole and drop out at the next check.
    if (!fileItem || fileItem->childCount() > 0 || !fileItem->parent() || fileItem->data(0, MatchRole).isValid())
        return;
    const QVariant at = fileItem->data(0, FileRole);
    if (!at.isValid() || at.toInt() < 0 || size_t(at.toInt()) >= Found.size())
        return;
    const size_t index = size_t(at.toInt());
    SearchedFile& file = Found[index];
    // The rooms are worked out when a file is first opened, from the copied lines that the match
    // positions belong to.
    if (file.Rooms.size() != file.Matches.size())
        file.Rooms = RoomsOfMatches(file.Lines, file.Matches);
    QTreeWidgetItem* roomItem = fileItem;
    std::string room;
    bool inRoom = false;
    QSignalBlocker quiet(Results); // the check marks set here are no change of the user's
    for (size_t m = 0; m < file.Matches.size(); ++m) {
        // Matches keep their order, and a new room item begins where the name differs from the
        // match before. Rooms a, a, b and then an empty name give a with two matches, b with one,
        // and the last match directly under the file.
        if (!inRoom || file.Rooms[m] != room) {
            room = file.Rooms[m];
            inRoom = true;
            if (room.empty()) {
                roomItem = fileItem;
            } else {
                roomItem = new QTreeWidgetItem(fileItem, {Win1251ToQString(room)});
                roomItem->setIcon(0, TreeIcon(imgRoom));
                roomItem->setExpanded(true);
            }
        }
        const LineMatch& match = file.Matches[m];
        int markStart = 0;
        auto* item = new QTreeWidgetItem(roomItem, {LineText(match.Line, file.Lines[match.Line], match.Column, markStart)});
        item->setData(0, FileRole, int(index));
        item->setData(0, MatchRole, int(m));
        item->setData(0, MarkStartRole, markStart);
        item->setData(0, MarkLengthRole, int(match.Length));
        item->setCheckState(0, file.Checked[m] ? Qt::Checked : Qt::Unchecked);
        // MarkStale greys the items that exist at that moment; those made afterwards are greyed
        // here.
        if (file.Stale) {
            const QBrush grey = palette().brush(QPalette::Disabled, QPalette::Text);
            item->setForeground(0, grey);
            item->setForeground(1, grey);
        }
    }
    // The items just made have no preview yet, while the replace box may have been filled long
    // before.
    if (!ReplaceWith->text().isEmpty())
        ShowPreviews();
}

// Runs on each change of the replace box and after a file is opened. It goes through the items
// made so far, so unopened files cost nothing.
void FindInFilesPanel::ShowPreviews()
{
    if (!Searcher)
        return;
    std::string with;
    try {
        with = QStringToWin1251(ReplaceWith->text());
    } catch (const ECodePage&) {
        with.clear();
    }
    const bool empty = ReplaceWith->text().isEmpty();
    for (QTreeWidgetItemIterator it(Results); *it; ++it) {
        QTreeWidgetItem* item = *it;
        if (!item->data(0, MatchRole).isValid())
            continue;
        // An empty box clears the previews, though Replace still runs with an empty text.
        if (empty) {
            item->setText(1, QString());
            continue;
        }
        const SearchedFile& file = Found[size_t(item->data(0, FileRole).toInt())];
        const LineMatch& match = file.Matches[size_t(item->data(0, MatchRole).toInt())];
        // Each preview replaces its own match alone: in a line with two matches, either item shows
        // the other match unchanged.
        const std::string after = Searcher->ReplaceInLine(file.Lines[match.Line], {match}, with);
        int ignored = 0;
        item->setText(1, LineText(match.Line, after, match.Column, ignored));
    }
}

void FindInFilesPanel::UpdateButtons()
{
    const bool running = !Done;
    StopButton->setEnabled(running);
    RefreshButton->setEnabled(HasLast && !running);
    // Kept off during a search, while matches are still being added to Found.
    ReplaceCheckedButton->setEnabled(!running && MatchCount() > 0);
    ReplaceAllButton->setEnabled(!running && MatchCount() > 0);
}

// A file once marked stays stale until the next Start builds a new list. It is marked even without
// a tree item, because Replace checks the flag.
void FindInFilesPanel::MarkStale(size_t index)
{
    SearchedFile& file = Found[index];
    if (file.Stale)
        return;
    file.Stale = true;
    QTreeWidgetItem* item = FileItems[index];
    if (!item)
        return;
    const QBrush grey = palette().brush(QPalette::Disabled, QPalette::Text);
    // A stack of items still to visit takes the walk through rooms and matches at any depth.
    std::vector<QTreeWidgetItem*> below{item};
    while (!below.empty()) {
        QTreeWidgetItem* node = below.back();
        below.pop_back();
        node->setForeground(0, grey);
        node->setForeground(1, grey);
        for (int k = 0; k < node->childCount(); ++k)
            below.push_back(node->child(k));
    }
    item->setText(0, item->text(0) + QStringLiteral(" — устарело, текст изменён: нажмите «Обновить»"));
}

void FindInFilesPanel::CheckStale()
{
    // While a search runs, files are still being copied and filled in, so they are judged after it
    // ends.
    if (!Done || Found.empty())
        return;
    Registry& reg = Host.Reg();
    const auto editors = OpenEditors(Host);
    for (size_t i = 0; i < Found.size(); ++i) {
        SearchedFile& file = Found[i];
        // A stopped search leaves some files unsearched; they have no results that could go stale.
        if (file.Stale || !file.Searched)
            continue;
        bool changed = false;
        TForm2* editor = EditorOf(editors, file.Project, file.Name);
        // A searched editor is stale once edited, or when its tag and caption now lead to another
        // window or to none.
        if (file.Editor) {
            // Told by the editor's own change notice: no text is copied or compared here.
            changed = file.Edited || editor != file.Editor.data();
        } else if (editor && editor->Modified) {
            changed = true; // opened from the registry's text since, and edited
        } else {
            const int u = reg.IndexOfText(file.Name, file.Project);
            // Compares stamps instead of the lines themselves, which keeps the check cheap enough
            // for the timer. A text that was removed or renamed counts as changed.
            changed = u < 0 || reg.Texts[size_t(u)].Lines.Stamp() != file.Lines.Stamp();
        }
        if (changed)
            MarkStale(i);
    }
}

bool FindInFilesPanel::OpenResult(QTreeWidgetItem* item)
{
    if (!item || !item->data(0, MatchRole).isValid())
        return false;
    const SearchedFile& file = Found[size_t(item->data(0, FileRole).toInt())];
    const LineMatch& match = file.Matches[size_t(item->data(0, MatchRole).toInt())];
    TForm2* editor = OpenProjectText(Host, file.Project, file.Name);
    if (!editor)
        return false;
    QsciScintilla* e = editor->SynEdit1;
    const long lines = long(e->SendScintilla(QsciScintilla::SCI_GETLINECOUNT));
    // The text may have become shorter since the search. The editor stays open, but nothing is
    // selected.
    if (long(match.Line) >= lines)
        return false;
    ShowLine(e, long(match.Line));
    // Columns count Windows-1251 bytes; the editor holds UTF-8.
    const std::string line = file.Lines[match.Line].size() >= match.Column + match.Length
                                 ? std::string(file.Lines[match.Line])
                                 : std::string();
    // The part of the line before the match is measured in UTF-8: after "ы = " the column is 4,
    // but the offset is 5, because the Cyrillic letter takes two bytes.
    const long start = long(e->SendScintilla(QsciScintilla::SCI_POSITIONFROMLINE, match.Line))
                       + long(Utf8Length(std::string_view(line).substr(0, match.Column)));
    const long length = long(Utf8Length(std::string_view(line).substr(match.Column, match.Length)));
    e->SendScintilla(QsciScintilla::SCI_SETSEL, start, start + length);
    e->setFocus();
    return true;
}

int FindInFilesPanel::Replace(bool all)
{
    if (!Done || !Searcher)
        return 0;
    // The timer may be up to half a second behind, so the files are checked again right before
    // they are changed.
    CheckStale();
    std::string with;
    try {
        with = QStringToWin1251(ReplaceWith->text());
    } catch (const ECodePage& e) {
        // Refused before any file is touched, so a replacement text that Windows-1251 cannot hold
        // changes nothing.
        Host.Ask().Warning(QStringLiteral("Замена не выполнена: %1").arg(QString::fromUtf8(e.what())));
        return 0;
    }
    // The chosen matches of each file, by line.
    std::vector<std::map<size_t, std::vector<LineMatch>>> chosen(Found.size());
    // Grouped by line because a line is rewritten once with all its chosen matches. Replacing them
    // one by one would shift the columns of those further right.
    for (size_t f = 0; f < Found.size(); ++f)
        for (size_t m = 0; m < Found[f].Matches.size(); ++m)
            if (all || Found[f].Checked[m])
                chosen[f][Found[f].Matches[m].Line].push_back(Found[f].Matches[m]);
    Registry& reg = Host.Reg();
    const auto editors = OpenEditors(Host);
    int replaced = 0;
    QStringList left;
    for (size_t f = 0; f < Found.size(); ++f) {
        if (chosen[f].empty())
            continue;
        SearchedFile& file = Found[f];
        // The stored columns fit the text as it was searched, so a changed file is skipped and
        // named in the warning. So is a file whose project was closed.
        if (file.Stale || reg.FindProject(file.Project) < 0) {
            left << Win1251ToQString(file.Name);
            continue;
        }
        // Looked up anew, so that a text opened since the search is changed in its editor and not
        // behind it in the registry.
        TForm2* editor = EditorOf(editors, file.Project, file.Name);
        if (editor) {
            // One undo step: the lines from the bottom up, so that positions above stay.
            QsciScintilla* e = editor->SynEdit1;
            e->SendScintilla(QsciScintilla::SCI_BEGINUNDOACTION);
            for (auto it = chosen[f].rbegin(); it != chosen[f].rend(); ++it) {
                std::sort(it->second.begin(), it->second.end(),
                          [](const LineMatch& a, const LineMatch& b) { return a.Column < b.Column; });
                // Built from the copied line, which still matches the editor's because stale files
                // were passed over above.
                const std::string after = Searcher->ReplaceInLine(file.Lines[it->first], it->second, with);
                const std::string utf8 = Win1251ToUtf8(after);
                const long line = long(it->first);
                // The target ends before the line break, so each line keeps its own ending.
                e->SendScintilla(QsciScintilla::SCI_SETTARGETRANGE,
                                 e->SendScintilla(QsciScintilla::SCI_POSITIONFROMLINE, line),
                                 e->SendScintilla(QsciScintilla::SCI_GETLINEENDPOSITION, line));
                e->SendScintilla(QsciScintilla::SCI_REPLACETARGET, long(utf8.size()), utf8.c_str());
                // Counts matches, not lines: a line with three chosen matches adds 3.
                replaced += int(it->second.size());
            }
            e->SendScintilla(QsciScintilla::SCI_ENDUNDOACTION);
        } else {
            const int u = reg.IndexOfText(file.Name, file.Project);
            if (u < 0)
                continue;
            // The whole text is built anew, with lines that have no chosen match copied over as
            // they are.
            TextLines lines;
            lines.reserve(file.Lines.size(), file.Lines.ByteCount());
            for (size_t i = 0; i < file.Lines.size(); ++i) {
                const auto c = chosen[f].find(i);
                if (c == chosen[f].end()) {
                    lines.push_back(file.Lines[i]);
                    continue;
                }
                std::sort(c->second.begin(), c->second.end(),
                          [](const LineMatch& a, const LineMatch& b) { return a.Column < b.Column; });
                lines.push_back(Searcher->ReplaceInLine(file.Lines[i], c->second, with));
                replaced += int(c->second.size());
            }
            // Stored once the whole text is ready, so the registry does not hold a half-replaced
            // one.
            reg.Texts[size_t(u)].Lines = std::move(lines);
            // The project was found above, so the index is valid here. The mark records that the
            // registry's text now differs from the saved one.
            reg.Projects[size_t(reg.FindProject(file.Project))].Modified = true;
        }
    }
    Host.UpdateCommands();
    Host.ShowStatus(QStringLiteral("Заменено: %1").arg(replaced));
    if (!left.isEmpty())
        Host.Ask().Warning(QStringLiteral("Эти файлы изменились после поиска, в них ничего не заменено "
                                          "(нажмите «Обновить» и замените снова):\n\n")
                           + left.join(QLatin1Char('\n')));
    // The replacements have moved columns and outdated the copied lines, so the old results cannot
    // be used again. This starts a new search and returns while it is still running.
    Refresh();
    return replaced;
}

// TakeFile and SearchDone arrive through this thread's event loop, so a plain blocking wait would
// never end. Each turn handles events for at most 20 ms.
void FindInFilesPanel::WaitUntilDone()
{
    while (!Done || Worker.joinable())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

void FindInFilesCommand(MainFrame& host, FindInFilesPanel& panel, QWidget* dialogParent)
{
    // Checked before the dialog opens, so the user does not fill it in for nothing; Start checks
    // again for its other callers.
    if (!host.Reg().Current()) {
        host.Ask().Warning(QStringLiteral("Нет открытого проекта: искать негде."));
        return;
    }
    QString initial;
    const QList<QMdiSubWindow*> windows = host.WorkspaceWindows();
    if (!windows.isEmpty())
        if (auto* editor = qobject_cast<TForm2*>(windows.front())) {
            // A selection over several lines is not taken, because the search works line by line
            // and the box holds a single line.
            const QString selected = editor->SynEdit1->selectedText();
            if (!selected.contains(QLatin1Char('\n')) && !selected.contains(QLatin1Char('\r')))
                initial = selected;
        }
    FindInFilesDialog dialog(initial, false, dialogParent);
    if (dialog.exec() == QDialog::Accepted)
        panel.Start(dialog.Request());
}
