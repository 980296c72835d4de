/*
 * Decides whether a save needs the user's consent, by comparing the file's stamp on disk with the
 * one the project holds and, if they differ, the file's bytes with the lines to be written. When a
 * question is needed, the registry's stamps tell whether another open project accounts for the
 * file's present state. After a write, NoteWrittenText brings the other projects' texts of that
 * file up to date.
 */
#include "project/OverwriteCheck.h"

#include "project/Registry.h"
#include "text/CodePage.h"
#include "text/FileStamp.h"
#include "text/TextFile.h"

namespace {

// The title of another open project that has the file in the state now on disk.
QString HolderOf(const Registry& reg, int number, const FileStamp& now)
{
    // A project no longer found gives an empty title, which the caller treats as no holder.
    auto titleOf = [&reg](int holder) {
        const int i = reg.FindProject(holder);
        return i < 0 ? QString() : Win1251ToQString(reg.Projects[size_t(i)].Title);
    };
    for (const memtext& t : reg.Texts)
        if (t.ProjectNumber != number && t.Name != RetiredName && t.Stamp == now)
            return titleOf(t.ProjectNumber);
    for (const project& p : reg.Projects)
        if (p.Number != number && p.Stamp == now)
            return titleOf(p.Number);
    return QString();
}

bool Holds(const QString& path, const FileStamp& now, const TextLines& lines)
{
    // A differing size settles it without reading the file. Each line adds two bytes for CR LF:
    // two lines with 3 bytes of text need 3 + 2 * 2 = 7.
    if (now.Size != int64_t(lines.ByteCount() + 2 * lines.size()))
        return false;
    try {
        return ReadFileBytes(path) == JoinLinesCrLf(lines);
    } catch (const std::exception&) {
        return false; // what cannot be read cannot be known to be the same
    }
}

} // namespace

QString OverwriteQuestion(const Registry& reg, int number, const FileStamp& stamp, const QString& path,
                          const TextLines& lines)
{
    const FileStamp now = StampOf(path);
    // What is no plain file holds no text to lose: the write itself says why it cannot go there.
    if (!now.Exists || !now.Regular || now == stamp || Holds(path, now, lines))
        return QString();
    // A stamp for another path does not count as a change: the project never had this file, so the
    // question says that it already exists.
    const bool changed = stamp.Known() && stamp.Path == now.Path;
    const QString holder = HolderOf(reg, number, now);
    QString text;
    if (changed && holder.isEmpty())
        text = QStringLiteral("Файл \"%1\" изменён другой программой.").arg(path);
    else if (changed)
        text = QStringLiteral("Файл \"%1\" изменён в проекте \"%2\".").arg(path, holder);
    else if (holder.isEmpty())
        text = QStringLiteral("Файл \"%1\" уже существует, и этот проект его не записывал.").arg(path);
    else
        text = QStringLiteral("Файл \"%1\" уже существует: это файл проекта \"%2\".").arg(path, holder);
    return text + QStringLiteral(" Записать поверх?");
}

void NoteWrittenText(Registry& reg, int number, const FileStamp& written, const TextLines& lines)
{
    for (memtext& t : reg.Texts) {
        if (t.ProjectNumber == number || t.Name == RetiredName || t.Stamp.Path != written.Path)
            continue;
        if (t.Lines == lines) {
            t.Stamp = written;
        } else if (const int i = reg.FindProject(t.ProjectNumber); i >= 0) {
            // The old stamp stays, since this text no longer matches the disk.
            reg.Projects[size_t(i)].Modified = true;
        }
    }
}
