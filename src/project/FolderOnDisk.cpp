#include "project/FolderOnDisk.h"

#include "text/TextFile.h"

#include <QDir>
#include <QFileInfo>

namespace {

// Where a disk path leads, links followed; for a path not there, where a write would
// put it: the folder it would go into, resolved, and its name.
QString Resolved(const QString& path, int hops = 0)
{
    const QFileInfo info(path);
    if (info.exists())
        return info.canonicalFilePath();
    if (info.isSymLink() && hops < 40)
        return Resolved(info.symLinkTarget(), hops + 1); // a link to a file not there yet
    const QString parent = info.absolutePath();
    if (parent == info.absoluteFilePath() || hops >= 40)
        return QDir::cleanPath(info.absoluteFilePath());
    return QDir::cleanPath(Resolved(parent, hops + 1) + QLatin1Char('/') + info.fileName());
}

} // namespace

FolderOnDisk::FolderOnDisk(const QString& folder) : Root(Resolved(folder))
{
    if (!Root.endsWith(QLatin1Char('/')))
        Root += QLatin1Char('/');
}

bool FolderOnDisk::Holds(const QString& path) const
{
    return Resolved(path).startsWith(Root);
}

bool StaysInFolderOnDisk(const QString& folder, const QString& path)
{
    return FolderOnDisk(folder).Holds(path);
}

bool EnsureFolderPath(const std::string& path)
{
    std::string stripped = path;
    if (!stripped.empty() && (stripped.back() == '/' || stripped.back() == '\\'))
        stripped.pop_back();
    if (stripped.empty())
        return false;
    QString disk = DiskPath(stripped) + QLatin1Char('/');
    for (int i = 0; i < disk.size(); ++i) {
        if (disk[i] != QLatin1Char('/'))
            continue;
        const QString prefix = disk.left(i + 1);
        if (!QFileInfo(prefix).isDir() && !QDir().mkdir(prefix))
            return false;
    }
    return true;
}
