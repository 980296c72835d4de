#include "text/TextFile.h"

#include "text/CodePage.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <unistd.h>

namespace {
void OpenForReading(QFile& file, const QString& path)
{
    // Only a regular file is opened: opening a named pipe would wait for a writer forever,
    // and a device may never end.
    const QFileInfo info(path);
    if (info.exists() && !info.isFile() && !info.isDir())
        throw std::runtime_error("Не удалось открыть файл \"" + path.toStdString() + "\": это не обычный файл");
    file.setFileName(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        throw std::runtime_error("Не удалось открыть файл \"" + path.toStdString() + "\": "
                                 + file.errorString().toStdString());
}

// Reads on into the room given; 0 at the end of the file.
size_t ReadSome(QFile& file, const QString& path, char* at, size_t room)
{
    const qint64 got = file.read(at, qint64(room));
    if (got < 0)
        throw std::runtime_error("Не удалось прочитать файл \"" + path.toStdString() + "\": "
                                 + file.errorString().toStdString());
    return size_t(got);
}

// The size the file has now: a first guess, a file may grow or shrink while it is read.
size_t ExpectedSize(const QFile& file)
{
    return size_t(std::max<qint64>(file.size(), 0));
}
} // namespace

LineList SplitLines(const std::string& bytes)
{
    return TextLines::Split(bytes).ToList();
}

std::string ReadFileBytes(const QString& path)
{
    QFile file;
    OpenForReading(file, path);
    std::string data(ExpectedSize(file) + 1, '\0');
    size_t have = 0;
    for (;;) {
        if (have == data.size())
            data.resize(data.size() * 2);
        const size_t got = ReadSome(file, path, data.data() + have, data.size() - have);
        if (got == 0)
            break;
        have += got;
    }
    data.resize(have);
    return data;
}

TextLines ReadLines(const QString& path)
{
    // The lines are indexed inside the block that was read: no copy of the file on the way.
    QFile file;
    OpenForReading(file, path);
    return TextLines::Read([&](char* at, size_t room) { return ReadSome(file, path, at, room); },
                           ExpectedSize(file));
}

void ReplaceFile(const QString& path, const std::string& bytes)
{
    auto fail = [&](const QString& why) {
        throw std::runtime_error("Не удалось записать файл \"" + path.toStdString() + "\": "
                                 + why.toStdString());
    };
    // Unbuffered: a write that a full disk refuses fails here. Kept in a buffer, a short
    // text met the full disk only when the file was closed, and the save file then put
    // the cut temporary file in the old one's place all the same.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        fail(file.errorString());
    if (file.write(bytes.data(), qint64(bytes.size())) != qint64(bytes.size())) {
        QString why = file.errorString();
        file.cancelWriting();
        fail(why);
    }
    // The save file ignores a failed sync; a disk that could not keep the text must not
    // have it renamed over the old one.
    if (::fsync(file.handle()) != 0 && errno != EINVAL && errno != ENOTSUP) {
        const QString why = QString::fromLocal8Bit(std::strerror(errno));
        file.cancelWriting();
        fail(why);
    }
    if (!file.commit())
        fail(file.errorString());
}

std::string JoinLinesCrLf(const TextLines& lines)
{
    std::string out;
    out.reserve(lines.ByteCount() + 2 * lines.size());
    for (std::string_view line : lines) {
        out.append(line.data(), line.size());
        out += "\r\n";
    }
    return out;
}

void WriteLines(const QString& path, const TextLines& lines)
{
    ReplaceFile(path, JoinLinesCrLf(lines));
}

QString DiskPath(const std::string& path)
{
    QString p = Win1251ToQString(path);
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return p;
}
