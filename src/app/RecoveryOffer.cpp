/*
 * Offers the unsaved texts found in the journals of earlier runs and brings back those the user
 * ticks. OfferRecovery lists the entries and passes each ticked one to RestoreEntry, which finds
 * or opens its project and puts the text in an editor, or else asks for a file to save it to. An
 * entry is discarded once it is restored, or when it was left unticked beside ticked ones; a
 * cancelled question or a caught failure keeps it.
 */
#include "app/RecoveryOffer.h"

#include "editor/EditorWindow.h"
#include "editor/EditorWindows.h"
#include "host/Dialogs.h"
#include "host/MainFrame.h"
#include "commands/ProjectCommands.h"
#include "project/Registry.h"
#include "recovery/JournalSessions.h"
#include "text/CodePage.h"
#include "text/FileStamp.h"
#include "text/TextFile.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLocale>

const char* const RecoveryCaption = "Восстановить несохранённые изменения";

namespace {
QString SizeText(size_t bytes)
{
    // Units of 1024 with one decimal: 1023 is still given in bytes, 1536 as "1.5 КБ", and
    // megabytes begin at 1048576.
    if (bytes < 1024)
        return QStringLiteral("%1 байт").arg(bytes);
    if (bytes < 1024 * 1024)
        return QStringLiteral("%1 КБ").arg(QString::number(double(bytes) / 1024, 'f', 1));
    return QStringLiteral("%1 МБ").arg(QString::number(double(bytes) / (1024 * 1024), 'f', 1));
}

// Gives the project's number, not its place in Projects; -1 when it was never saved or could not
// be found even after trying to open its file.
int OpenProjectOf(MainFrame& host, const std::string& projectFile)
{
    if (projectFile.empty())
        return -1;
    const QString disk = DiskPath(projectFile);
    const QString key = StampPath(disk);
    auto find = [&] {
        for (const project& p : host.Reg().Projects)
            if (!p.FileName.empty() && StampPath(DiskPath(p.FileName)) == key)
                return p.Number;
        return -1;
    };
    int number = find();
    // Whether the opening worked is learned by searching the registry again: a project that did
    // not get there still gives -1.
    if (number < 0 && QFileInfo(disk).isFile()) {
        OpenStartProject(host, QFileInfo(disk).absoluteFilePath());
        number = find();
    }
    return number;
}
} // namespace

QString RecoveryItemText(const FoundEntry& found)
{
    const JournalEntry& e = found.Entry;
    const QString project = e.ProjectFile.empty()
                                ? QStringLiteral("%1 (не сохранён)").arg(Win1251ToQString(e.ProjectTitle))
                                : QStringLiteral("%1 (%2)").arg(Win1251ToQString(e.ProjectTitle),
                                                                QDir::toNativeSeparators(DiskPath(e.ProjectFile)));
    const QString time = QDateTime::fromMSecsSinceEpoch(e.TimeMs).toString(QStringLiteral("dd.MM.yyyy HH:mm:ss"));
    return QStringLiteral("%1 — %2, %3, %4").arg(project, Win1251ToQString(e.Name), time, SizeText(e.Text.size()));
}

bool RestoreEntry(MainFrame& host, const FoundEntry& found)
{
    const JournalEntry& e = found.Entry;
    const TextLines lines = JournalEntryLines(e);
    const int number = OpenProjectOf(host, e.ProjectFile);
    Registry& reg = host.Reg();
    // The project must be open and still list the text. A project never saved gives -1 above, so
    // its texts go straight to the save question.
    if (number >= 0 && reg.IndexOfText(e.Name, number) >= 0) {
        // OpenText is given only the text's name, so its project has to be the selected one first.
        reg.SelectProject(number);
        OpenText(host, e.Name);
        if (TForm2* editor = FindEditor(host, e.Name, number, false)) {
            editor->SetLines(lines);
            // RecoveryJournal::Pass skips editors that are not Modified. With the flag set, this
            // run's journal takes the text over, which matters because OfferRecovery discards the
            // old entry after a true result.
            editor->Modified = true; // the user saves it, or drops it
            return true;
        }
    }
    // Its project is gone, or no longer lists it: the text is kept where the user says.
    const QString name = Win1251ToQString(e.Name);
    // The question starts in the project's folder if that still exists, otherwise in the home
    // folder.
    const QString folder = e.ProjectFile.empty() ? QString() : QFileInfo(DiskPath(e.ProjectFile)).absolutePath();
    const QString chosen = host.Ask().SaveFile(
        QStringLiteral("Проект текста \"%1\" не найден. Сохранить восстановленный текст как").arg(name),
        folder.isEmpty() || !QFileInfo(folder).isDir() ? QDir::homePath() : folder,
        QStringLiteral("Сценарии (*.pua)|*.pua|Все файлы (*.*)|*"), QStringLiteral("pua"));
    if (chosen.isEmpty())
        return false;
    WriteLines(chosen, lines);
    host.ShowStatus(QStringLiteral("Восстановленный текст \"%1\" сохранён в файл \"%2\"").arg(name, chosen));
    return true;
}

int OfferRecovery(MainFrame& host, const QString& ownSession)
{
    DeadSessions dead(JournalRoot(), ownSession);
    if (dead.Entries.empty())
        return 0;
    QStringList items;
    for (const FoundEntry& e : dead.Entries)
        items << RecoveryItemText(e);
    const QList<int> chosen = host.Ask().ChooseItems(
        QString::fromUtf8(RecoveryCaption),
        QStringLiteral("Среда была закрыта аварийно. Несохранённые изменения этих файлов можно вернуть: "
                       "отмеченные откроются в редакторах как несохранённые, остальные будут забыты. "
                       "\"Отмена\" оставит их до следующего запуска."),
        items, true);
    // Leaves before the loop, so after a cancel no entry is discarded.
    if (chosen.isEmpty())
        return 0;
    int restored = 0;
    // The items were listed in the order of dead.Entries, so a chosen number is an index into
    // both.
    for (int i = 0; i < int(dead.Entries.size()); ++i) {
        const FoundEntry& e = dead.Entries[size_t(i)];
        if (!chosen.contains(i)) {
            DeadSessions::Discard(e);
            continue;
        }
        bool done = false;
        // One text that cannot come back does not keep the others from it; it stays for the next start.
        try {
            done = RestoreEntry(host, e);
        } catch (const std::exception& error) {
            host.Ask().Warning(QStringLiteral("Текст \"%1\" не восстановлен: %2")
                                   .arg(Win1251ToQString(e.Entry.Name), QString::fromUtf8(error.what())));
        }
        // Discarded only now, with the text in an editor or written to a file; until then the
        // journal's copy stays.
        if (done) {
            DeadSessions::Discard(e);
            ++restored;
        }
    }
    host.UpdateCommands();
    return restored;
}
