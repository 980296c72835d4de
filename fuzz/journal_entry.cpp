// A recovery journal entry left by a run that died, by another version, by a broken disk
// or by anyone else: the entry reader, and the start's look into the journal folder.
//
// Besides crashes, it checks:
// - an entry that is read writes back to exactly its bytes, its lines are as many as it
//   says, and the same bytes one shorter are refused (a cut write never passes);
// - the start's reader of a session folder offers that entry and no other, and nothing
//   that was refused.
#include "recovery/JournalEntry.h"
#include "recovery/JournalSessions.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

[[noreturn]] void Broken(const char* what)
{
    std::fprintf(stderr, "journal_entry: %s\n", what);
    std::abort();
}

QString Root;

// A plain write: the entry files of a start's look need no sync, and it would slow each run.
void Put(const QString& path, const std::string& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || file.write(bytes.data(), qint64(bytes.size())) != qint64(bytes.size()))
        Broken("cannot write into the scratch folder");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static QCoreApplication app(*argc, *argv);
    Root = QDir::temp().filePath(QStringLiteral("zide-fuzz-journal-%1").arg(QCoreApplication::applicationPid()));
    QDir(Root).removeRecursively();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const std::optional<JournalEntry> entry = DecodeJournalEntry(bytes);
    if (entry) {
        if (EncodeJournalEntry(*entry) != bytes)
            Broken("an entry read does not write back to its bytes");
        if (JournalEntryLines(*entry).size() != entry->LineCount)
            Broken("an entry's lines are not as many as it says");
        if (DecodeJournalEntry(std::string_view(bytes).substr(0, size - 1)))
            Broken("an entry cut by one byte is read");
    }
    // As a start finds it: a session folder of a run that died, with this one entry.
    const QString session = Root + QStringLiteral("/1-1-1");
    QDir().mkpath(session);
    Put(session + QStringLiteral("/lock"), "2147480000\nzide\n\n");
    Put(session + QStringLiteral("/e") + QString::fromLatin1(JournalEntrySuffix), bytes);
    {
        DeadSessions dead(Root, QString());
        if (dead.Entries.size() != (entry ? 1u : 0u))
            Broken("the start offers what the reader refused, or not what it read");
        if (entry && EncodeJournalEntry(dead.Entries[0].Entry) != bytes)
            Broken("the start offers another entry than the one on disk");
    }
    QDir(Root).removeRecursively();
    return 0;
}
