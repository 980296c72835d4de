#pragma once
// Find and replace in all files of a project, or of every open project: over the texts as
// they stand (an open editor's text, else the registry's, unsaved changes included), on a
// worker thread, the results in a dockable tree project → file → room → match. A replace
// changes each file in one undo step of its editor, or in the registry when no editor
// holds it; nothing is written to disk until the project is saved.
#include "editor/core/FileSearch.h"

#include <QDialog>
#include <QDockWidget>
#include <QElapsedTimer>
#include <QPointer>
#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

class MainFrame;
class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;
class TForm2;

// What one search looks for, and where.
struct FindInFilesRequest {
    FileSearchQuery Query;
    bool AllProjects = false; // else the current project only
};

// One text as the search saw it, and what was found in it.
struct SearchedFile {
    int Project = 0;
    std::string Name; // as the project lists it
    TextLines Lines;
    QPointer<TForm2> Editor; // the editor whose text this is; null: the registry's
    std::vector<LineMatch> Matches;
    std::vector<std::string> Rooms; // one per match, found when the file's item opens
    std::vector<char> Checked;      // one per match: replaced by "Заменить отмеченные"
    bool Searched = false;
    bool Stale = false;  // changed since the search
    bool Edited = false; // its editor's text changed after it was copied
};

// The texts of the current project (or of all open projects), in tree order: main file,
// then modules; an open editor's text where there is one. Without copy, only what each
// is (project, name, editor) and not its lines: CopyLines takes them.
std::vector<SearchedFile> TextsToSearch(MainFrame& host, bool allProjects, bool copy = true);
// The lines of a file listed by TextsToSearch, copied as they stand now.
void CopyLines(MainFrame& host, SearchedFile& file);

// "Найти в файлах": the text, the options and where to look.
class FindInFilesDialog : public QDialog {
    Q_OBJECT
public:
    FindInFilesDialog(const QString& text, bool allProjects, QWidget* parent = nullptr);
    FindInFilesRequest Request() const;

    QLineEdit* Text = nullptr;
    QCheckBox* MatchCase = nullptr;
    QCheckBox* WholeWord = nullptr;
    QCheckBox* Regex = nullptr;
    QRadioButton* CurrentProject = nullptr;
    QRadioButton* AllProjects = nullptr;
};

class FindInFilesPanel : public QDockWidget {
    Q_OBJECT
public:
    explicit FindInFilesPanel(MainFrame& host, QWidget* parent = nullptr);
    ~FindInFilesPanel() override;

    // Starts a search, stopping one that runs. False, with a notice, when it cannot run
    // (no open project, an empty text, a broken regular expression).
    bool Start(const FindInFilesRequest& request);
    // Stops a running search; what was found so far stays.
    void Stop();
    bool Running() const { return Worker.joinable() && !Done; }
    // "Обновить": the last search again, over the texts as they stand now.
    void Refresh();
    // Replaces the checked matches (all: every match) with the replace box's text, one
    // undo step per editor; files changed since the search are left alone and named.
    // Returns how many were replaced; the search then runs again.
    int Replace(bool all);

    const std::vector<SearchedFile>& Files() const { return Found; }
    size_t MatchCount() const;
    // Where a result item leads (a match item); false for other items.
    bool OpenResult(QTreeWidgetItem* item);
    // Runs the event loop until the search has finished (tests and the bench).
    void WaitUntilDone();

    QLabel* Status = nullptr;
    QProgressBar* Progress = nullptr;
    QPushButton* StopButton = nullptr;
    QPushButton* RefreshButton = nullptr;
    QLineEdit* ReplaceWith = nullptr;
    QPushButton* ReplaceCheckedButton = nullptr;
    QPushButton* ReplaceAllButton = nullptr;
    QTreeWidget* Results = nullptr;

signals:
    // The first results of a search are in the tree.
    void FirstResults();
    void Finished();

private:
    void JoinWorker();
    void TakeFile(unsigned generation, size_t index, std::vector<LineMatch> matches);
    void SearchDone(unsigned generation, bool stopped);
    void AddFileItem(size_t index);
    void FillFileItem(QTreeWidgetItem* fileItem);
    void ShowPreviews();
    void CheckStale();
    void MarkStale(size_t index);
    void UpdateButtons();
    QString Summary() const;

    MainFrame& Host;
    FindInFilesRequest Last;
    bool HasLast = false;
    std::unique_ptr<FileSearcher> Searcher;
    std::vector<SearchedFile> Found;
    std::vector<QTreeWidgetItem*> FileItems; // one per file with matches, or null
    std::vector<std::thread> Workers;
    std::thread Worker; // waits for the workers, then says the search is done
    std::shared_ptr<std::atomic<bool>> StopFlag;
    std::atomic<bool> Done{true};
    unsigned Generation = 0;
    size_t FilesDone = 0;
    size_t NextShown = 0;
    size_t ShownFiles = 0; // file items made by this search
    QElapsedTimer ProgressShown; // files are shown in order, whichever worker finished them
    bool AnnouncedFirst = false;
    QTimer* StaleTimer = nullptr;
    std::vector<QMetaObject::Connection> EditWatches; // the searched editors' change notices
};

// "Найти в файлах" (Ctrl+Shift+F): asks for the text and options, filled from the active
// editor's selection, and starts the search in the panel.
void FindInFilesCommand(MainFrame& host, FindInFilesPanel& panel, QWidget* dialogParent);
