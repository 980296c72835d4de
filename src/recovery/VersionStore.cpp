/*
 * Saves copies of a file's bytes under time-based names, in one folder for each path, and deletes
 * old ones by count and by total size. KeepEarlierVersion reads the file on disk, skips it when it
 * equals the replacement, and passes the bytes to Keep. Keep writes the copy first and trims
 * afterwards, so a failed write returns before anything is trimmed. The directories are the only
 * index: they are listed anew when needed, and times are read back from the names.
 */
#include "recovery/VersionStore.h"

#include "recovery/JournalEntry.h"
#include "recovery/StateFolder.h"
#include "text/FileStamp.h"
#include "text/TextFile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cstdio>

namespace {
const QString Suffix = QStringLiteral(".ver");
const QString PathFile = QStringLiteral("path.txt"); // which file the folder's versions are of

// Reads the digits before the first dash: "000000000001234-002.ver" gives 1234. A name with no
// number there gives 0, which Prune sorts among the oldest.
int64_t TimeOf(const QString& name)
{
    bool ok = false;
    const qint64 t = name.section(QLatin1Char('-'), 0, 0).toLongLong(&ok);
    return ok ? t : 0;
}

QStringList VersionFiles(const QDir& dir)
{
    // Names sort as times: fixed-width numbers.
    return dir.entryList({QStringLiteral("*") + Suffix}, QDir::Files, QDir::Name | QDir::Reversed);
}
} // namespace

VersionStore::VersionStore(QString root, int64_t capBytes) : Root(std::move(root)), Cap(capBytes) {}

QString VersionStore::VersionName(int64_t timeMs, int sequence)
{
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%015lld-%03d", (long long)timeMs, sequence);
    return QString::fromLatin1(buffer) + Suffix;
}

// The folder name is a 64-bit hash of StampPath(path) as 16 hex digits, so its length is fixed and
// it holds no separators; the hash cannot be turned back into a path, hence path.txt inside.
QString VersionStore::FolderOf(const QString& path) const
{
    const QByteArray key = StampPath(path).toUtf8();
    char buffer[17];
    std::snprintf(buffer, sizeof buffer, "%016llx",
                  (unsigned long long)Fnv1a64(std::string_view(key.constData(), size_t(key.size()))));
    return QDir(Root).filePath(QString::fromLatin1(buffer));
}

bool VersionStore::Keep(const QString& path, const std::string& bytes, int64_t timeMs)
{
    Why.clear();
    if (int64_t(bytes.size()) > Cap)
        return true; // larger than the whole store: nothing to keep it in
    const QString folder = FolderOf(path);
    const QDir dir(folder);
    const QStringList files = VersionFiles(dir);
    if (!files.isEmpty()) {
        try {
            // Only the newest version is compared, so contents A, B, A in turn give three
            // versions.
            if (ReadFileBytes(dir.filePath(files.first())) == bytes)
                return true;
        } catch (const std::exception&) {
            // an unreadable newest version is replaced by a readable one
        }
    }
    try {
        if (!QDir().mkpath(folder))
            throw std::runtime_error("Не удалось создать папку \"" + folder.toStdString() + "\"");
        if (!QFileInfo::exists(dir.filePath(PathFile)))
            ReplaceFile(dir.filePath(PathFile), StampPath(path).toStdString());
        // Versions kept in the same millisecond get -000, -001 and so on, which still sort in the
        // order they were kept.
        int sequence = 0;
        while (QFileInfo::exists(dir.filePath(VersionName(timeMs, sequence))) && sequence < 999)
            ++sequence;
        ReplaceFile(dir.filePath(VersionName(timeMs, sequence)), bytes);
    } catch (const std::exception& e) {
        Why = QString::fromUtf8(e.what());
        return false;
    }
    const QStringList now = VersionFiles(dir);
    // The list runs newest first: of seven versions, indexes 5 and 6, the two oldest, are removed.
    for (int i = Kept; i < now.size(); ++i)
        QFile::remove(dir.filePath(now[i]));
    Prune();
    return true;
}

std::vector<EarlierVersion> VersionStore::Versions(const QString& path) const
{
    std::vector<EarlierVersion> versions;
    const QDir dir(FolderOf(path));
    for (const QString& name : VersionFiles(dir)) {
        const QFileInfo info(dir.filePath(name));
        versions.push_back({info.filePath(), TimeOf(name), info.size()});
    }
    return versions;
}

// Deletes across all files' folders, oldest first, until the total fits. With a cap of 100 and
// sizes 40, 50, 30 from oldest to newest, removing the 40 leaves 80 and the loop stops.
void VersionStore::Prune()
{
    struct Kept {
        QString File;
        int64_t Time;
        int64_t Size;
    };
    std::vector<Kept> all;
    int64_t total = 0;
    for (const QFileInfo& folder : QDir(Root).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QDir dir(folder.filePath());
        for (const QString& name : VersionFiles(dir)) {
            const QFileInfo info(dir.filePath(name));
            all.push_back({info.filePath(), TimeOf(name), info.size()});
            total += info.size();
        }
    }
    std::sort(all.begin(), all.end(), [](const Kept& a, const Kept& b) { return a.Time < b.Time; });
    for (const Kept& k : all) {
        if (total <= Cap)
            break;
        // A file that could not be removed still counts towards the total, so the next oldest is
        // tried.
        if (QFile::remove(k.File))
            total -= k.Size;
    }
}

QString VersionStoreRoot()
{
    return QDir(StateFolder()).filePath(QStringLiteral("versions"));
}

void KeepEarlierVersion(const QString& path, const TextLines& replacement, int64_t capBytes)
{
    try {
        if (!QFileInfo(path).isFile())
            return;
        const std::string bytes = ReadFileBytes(path);
        if (bytes == JoinLinesCrLf(replacement))
            return;
        VersionStore store(VersionStoreRoot(), capBytes);
        // Keep tells of a failed write by its result, while a failed read throws; both end in
        // ReportStateTrouble.
        if (!store.Keep(path, bytes, QDateTime::currentMSecsSinceEpoch()))
            ReportStateTrouble(store.Problem().toStdString());
    } catch (const std::exception& e) {
        ReportStateTrouble(e.what());
    }
}
