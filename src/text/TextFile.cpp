#include "text/TextFile.h"

#include "text/CodePage.h"
#include "text/SystemError.h"

#include <QCoreApplication>
#include <QFile>
#include <QSaveFile>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// An open file, closed when it goes.
class ReadHandle {
public:
    explicit ReadHandle(const QString& path) : Path(path)
    {
        // Opened without waiting, and then kept only when it is a regular file: opening a
        // named pipe would wait for a writer forever, and a device may never end.
        const QByteArray name = QFile::encodeName(path);
        do
            Fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
        while (Fd < 0 && errno == EINTR);
        if (Fd < 0)
            Fail("Не удалось открыть файл", errno);
        if (::fstat(Fd, &Info) != 0)
            Fail("Не удалось открыть файл", errno);
        if (S_ISDIR(Info.st_mode))
            Fail("Не удалось открыть файл", EISDIR);
        if (!S_ISREG(Info.st_mode))
            throw std::runtime_error("Не удалось открыть файл \"" + path.toStdString() + "\": это не обычный файл");
        // The size the file has now: a first guess, a file may grow or shrink while it is read.
        Expected = size_t(std::max<off_t>(Info.st_size, 0));
    }
    ~ReadHandle()
    {
        if (Fd >= 0)
            ::close(Fd);
    }
    ReadHandle(const ReadHandle&) = delete;
    ReadHandle& operator=(const ReadHandle&) = delete;

    size_t Expected = 0;
    struct stat Info {};

    // Reads on into the room given; 0 at the end of the file.
    size_t ReadSome(char* at, size_t room)
    {
        for (;;) {
            const ssize_t got = ::read(Fd, at, room);
            if (got >= 0)
                return size_t(got);
            if (errno != EINTR)
                Fail("Не удалось прочитать файл", errno);
        }
    }

private:
    [[noreturn]] void Fail(const char* what, int error)
    {
        throw std::runtime_error(std::string(what) + " \"" + Path.toStdString() + "\": " + SystemErrorText(error));
    }

    QString Path;
    int Fd = -1;
};
} // namespace

QString FileErrorText(const QFileDevice& file)
{
    // Qt words the system's error numbers as the C library does, a few through its
    // translation: the number is found again.
    const QString told = file.errorString();
    for (int error = 1; error < 256; ++error) {
        const char* english = std::strerror(error);
        if (told == QString::fromLocal8Bit(english) || told == QCoreApplication::translate("QIODevice", english))
            return QString::fromStdString(SystemErrorText(error));
    }
    // Qt's own texts for a save file's target.
    const auto saveFileText = [](const char* english) { return QCoreApplication::translate("QSaveFile", english); };
    if (told == saveFileText("Existing file %1 is not writable").arg(file.fileName())) {
        // Not writable: the system says why (a read-only disk, no permission).
        if (::access(QFile::encodeName(file.fileName()).constData(), W_OK) != 0)
            return QString::fromStdString(SystemErrorText(errno));
        return QStringLiteral("файл защищён от записи");
    }
    if (told == saveFileText("Filename refers to a directory"))
        return QString::fromStdString(SystemErrorText(EISDIR));
    switch (file.error()) {
    case QFileDevice::NoError: // a short write sets none: the system's error says why
        return errno != 0 ? QString::fromStdString(SystemErrorText(errno)) : QStringLiteral("неизвестная ошибка");
    case QFileDevice::ReadError: return QStringLiteral("ошибка чтения");
    case QFileDevice::WriteError: return QStringLiteral("ошибка записи");
    case QFileDevice::FatalError: return QStringLiteral("неустранимая ошибка");
    case QFileDevice::ResourceError: return QStringLiteral("не хватает места на диске или памяти");
    case QFileDevice::OpenError: return QStringLiteral("файл не открывается");
    case QFileDevice::AbortError: return QStringLiteral("операция прервана");
    case QFileDevice::TimeOutError: return QStringLiteral("время ожидания истекло");
    case QFileDevice::RemoveError: return QStringLiteral("файл не удаляется");
    case QFileDevice::RenameError: return QStringLiteral("файл не переименовывается");
    case QFileDevice::PositionError: return QStringLiteral("по файлу нельзя перемещаться");
    case QFileDevice::ResizeError: return QStringLiteral("размер файла не меняется");
    case QFileDevice::PermissionsError: return QStringLiteral("права доступа к файлу не меняются");
    case QFileDevice::CopyError: return QStringLiteral("файл не копируется");
    case QFileDevice::UnspecifiedError: break;
    }
    return QStringLiteral("неизвестная ошибка");
}

LineList SplitLines(const std::string& bytes)
{
    return TextLines::Split(bytes).ToList();
}

std::string ReadFileBytes(const QString& path)
{
    ReadHandle file(path);
    std::string data(file.Expected + 1, '\0');
    size_t have = 0;
    for (;;) {
        if (have == data.size())
            data.resize(data.size() * 2);
        const size_t got = file.ReadSome(data.data() + have, data.size() - have);
        if (got == 0)
            break;
        have += got;
    }
    data.resize(have);
    return data;
}

TextLines ReadLines(const QString& path, FileStamp* stamp)
{
    // The lines are indexed inside the block that was read: no copy of the file on the way.
    ReadHandle file(path);
    if (stamp)
        *stamp = StampOf(path, file.Info);
    return TextLines::Read([&](char* at, size_t room) { return file.ReadSome(at, room); }, file.Expected);
}

FileStamp ReplaceFile(const QString& path, const std::string& bytes)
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
        fail(FileErrorText(file));
    errno = 0;
    if (file.write(bytes.data(), qint64(bytes.size())) != qint64(bytes.size())) {
        // A short write sets no error of the file's own; the system's says why (a full disk).
        const int error = errno;
        QString why = file.error() != QFileDevice::NoError ? FileErrorText(file)
                      : error != 0 ? QString::fromStdString(SystemErrorText(error))
                                   : QStringLiteral("записано не всё");
        file.cancelWriting();
        fail(why);
    }
    // The save file ignores a failed sync; a disk that could not keep the text must not
    // have it renamed over the old one.
    if (::fsync(file.handle()) != 0 && errno != EINVAL && errno != ENOTSUP) {
        const QString why = QString::fromStdString(SystemErrorText(errno));
        file.cancelWriting();
        fail(why);
    }
    // The renaming keeps the file and its time.
    struct stat info {};
    if (::fstat(file.handle(), &info) != 0) {
        const QString why = QString::fromStdString(SystemErrorText(errno));
        file.cancelWriting();
        fail(why);
    }
    if (!file.commit())
        fail(FileErrorText(file));
    return StampOf(path, info);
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

FileStamp WriteLines(const QString& path, const TextLines& lines)
{
    return ReplaceFile(path, JoinLinesCrLf(lines));
}

QString DiskPath(const std::string& path)
{
    QString p = Win1251ToQString(path);
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return p;
}
