/*
 * Turns what stat reports about a path into a value compared field by field; both ways of making
 * one name the file by the same cleaned absolute path, so their results can be matched.
 */
#include "text/FileStamp.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <sys/stat.h>

bool FileStamp::operator==(const FileStamp& other) const
{
    return Path == other.Path && Exists == other.Exists && Regular == other.Regular && Size == other.Size && Seconds == other.Seconds
           && Nanoseconds == other.Nanoseconds && Device == other.Device && Inode == other.Inode;
}

QString StampPath(const QString& path)
{
    // The cleaning works on the text alone: /a/b/../c becomes /a/c, but a symbolic link is not
    // followed and keeps a key apart from its target's.
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

FileStamp StampOf(const QString& path, const struct stat& info)
{
    FileStamp stamp;
    stamp.Path = StampPath(path);
    stamp.Exists = true;
    stamp.Regular = S_ISREG(info.st_mode);
    stamp.Size = int64_t(info.st_size);
    stamp.Seconds = int64_t(info.st_mtim.tv_sec);
    stamp.Nanoseconds = int64_t(info.st_mtim.tv_nsec);
    stamp.Device = uint64_t(info.st_dev);
    stamp.Inode = uint64_t(info.st_ino);
    return stamp;
}

FileStamp StampOf(const QString& path)
{
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) == 0)
        return StampOf(path, info);
    FileStamp stamp;
    stamp.Path = StampPath(path);
    // Something there that cannot be looked at is not "nothing there": it must not match
    // the stamp of a missing file.
    stamp.Exists = errno != ENOENT && errno != ENOTDIR;
    // A real size is not negative, so -1 also differs from the stamp of a successful stat.
    stamp.Size = stamp.Exists ? -1 : 0;
    return stamp;
}
