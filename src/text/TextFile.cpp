#include "text/TextFile.h"

#include "text/CodePage.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <unistd.h>

namespace {
LineList SplitLineBytes(const char* bytes, size_t n)
{
    // Counted first so that the lines are built in place, never moved by a growing list.
    size_t count = 0;
    for (size_t i = 0; i < n; ++i) {
        const char c = bytes[i];
        if (c == '\n' || (c == '\r' && (i + 1 == n || bytes[i + 1] != '\n')))
            ++count;
    }
    LineList lines;
    lines.reserve(count + 1);
    const char* const end = bytes + n;
    const char* start = bytes;
    const char* p = bytes;
    while (p < end) {
        const char c = *p;
        if (c == '\r' || c == '\n') {
            lines.emplace_back(start, size_t(p - start));
            if (c == '\r' && p + 1 < end && p[1] == '\n')
                ++p;
            ++p;
            start = p;
        } else {
            ++p;
        }
    }
    if (start < end)
        lines.emplace_back(start, size_t(end - start));
    return lines;
}

QByteArray ReadFileData(const QString& path)
{
    // Only a regular file is opened: opening a named pipe would wait for a writer forever,
    // and a device may never end.
    const QFileInfo info(path);
    if (info.exists() && !info.isFile() && !info.isDir())
        throw std::runtime_error("Не удалось открыть файл \"" + path.toStdString() + "\": это не обычный файл");
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("Не удалось открыть файл \"" + path.toStdString() + "\": "
                                 + file.errorString().toStdString());
    QByteArray data = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw std::runtime_error("Не удалось прочитать файл \"" + path.toStdString() + "\": "
                                 + file.errorString().toStdString());
    return data;
}
} // namespace

LineList SplitLines(const std::string& bytes)
{
    return SplitLineBytes(bytes.data(), bytes.size());
}

std::string JoinLinesCrLf(const LineList& lines)
{
    size_t total = 0;
    for (const auto& l : lines)
        total += l.size() + 2;
    std::string out;
    out.reserve(total);
    for (const auto& l : lines) {
        out += l;
        out += "\r\n";
    }
    return out;
}

std::string ReadFileBytes(const QString& path)
{
    const QByteArray data = ReadFileData(path);
    return std::string(data.constData(), size_t(data.size()));
}

LineList ReadLines(const QString& path)
{
    // Split straight from what was read: no copy of the whole file on the way.
    const QByteArray data = ReadFileData(path);
    return SplitLineBytes(data.constData(), size_t(data.size()));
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

void WriteLines(const QString& path, const LineList& lines)
{
    ReplaceFile(path, JoinLinesCrLf(lines));
}

QString DiskPath(const std::string& path)
{
    QString p = Win1251ToQString(path);
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return p;
}
