#pragma once
// The journal's folders: each running IDE writes into a session folder of its own,
// locked while it runs. A session folder whose lock nobody holds is what a program that
// died left behind: its entries are the texts to offer back.
#include "recovery/JournalEntry.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class QLockFile;

// The journal's root in the state folder.
QString JournalRoot();

// This run's session: its folder made and locked. Folder() is empty when it could not be.
class JournalSession {
public:
    explicit JournalSession(const QString& root = JournalRoot());
    ~JournalSession();
    const QString& Folder() const { return Where; }
    // Removes the folder with all its entries: the run ends cleanly.
    void Close();
    QString Problem() const { return Why; }

private:
    QString Where;
    QString Why;
    std::unique_ptr<QLockFile> Lock;
};

struct FoundEntry {
    JournalEntry Entry;
    QString File;    // the entry's file
    QString Session; // its session folder
};

// The sessions left by runs that died: locked now by this run until Release, so that no
// other start offers them too. Entries that cannot be read are left out (and stay on disk).
class DeadSessions {
public:
    explicit DeadSessions(const QString& root = JournalRoot(), const QString& own = QString());
    ~DeadSessions();
    std::vector<FoundEntry> Entries;
    // Deletes one entry's file (it was restored, saved or declined).
    static void Discard(const FoundEntry& entry);
    // Removes the session folders left without entries and lets the others go.
    void Release();

private:
    std::vector<std::unique_ptr<QLockFile>> Locks;
    QStringList Folders;
};
