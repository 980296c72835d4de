#include "editor/core/FileSearch.h"

#include "editor/core/OutlineScan.h"
#include "text/CodePage.h"

#include <QRegularExpression>
#include <QString>

FileSearcher::FileSearcher(FileSearchQuery query) : Q(std::move(query))
{
    if (!Q.Regex)
        return;
    QRegularExpression::PatternOptions options = QRegularExpression::UseUnicodePropertiesOption;
    if (!Q.Options.MatchCase)
        options |= QRegularExpression::CaseInsensitiveOption;
    Expression = std::make_unique<QRegularExpression>(Win1251ToQString(Q.Pattern), options);
    if (!Expression->isValid())
        ErrorText = "В регулярном выражении ошибка: " + Expression->errorString().toStdString() + " (позиция "
                    + std::to_string(Expression->patternErrorOffset() + 1) + ")";
    else
        Expression->optimize();
}

FileSearcher::~FileSearcher() = default;

std::vector<LineMatch> FileSearcher::Find(const TextLines& lines) const
{
    if (!Valid() || Q.Pattern.empty())
        return {};
    return Q.Regex ? FindRegex(lines) : FindPlain(lines);
}

std::vector<LineMatch> FileSearcher::FindPlain(const TextLines& lines) const
{
    // One pass over the whole block: the pattern holds no line end, and a line end is no
    // word character, so no match reaches over one and the borders are those of a line.
    std::vector<LineMatch> found;
    const std::string_view bytes = lines.Bytes();
    size_t line = 0;
    for (size_t at = FindText(bytes, Q.Pattern, 0, Q.Options); at != NotFound;
         at = FindText(bytes, Q.Pattern, at + Q.Pattern.size(), Q.Options)) {
        // The matches come in order: the line is looked for from the last one on.
        while (line + 1 < lines.size() && lines.LineStart(line + 1) <= at)
            ++line;
        found.push_back({line, at - lines.LineStart(line), Q.Pattern.size()});
    }
    return found;
}

bool FileSearcher::WordBordersAt(std::string_view line, size_t column, size_t length) const
{
    if (!Q.Options.WholeWord)
        return true;
    const bool before = column > 0 && IsWin1251WordChar(static_cast<unsigned char>(line[column - 1]));
    const bool after = column + length < line.size()
                       && IsWin1251WordChar(static_cast<unsigned char>(line[column + length]));
    return !before && !after;
}

std::vector<LineMatch> FileSearcher::FindRegex(const TextLines& lines) const
{
    // Each Windows-1251 byte is one UTF-16 unit of the decoded line, so offsets carry over.
    std::vector<LineMatch> found;
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string_view line = lines[i];
        const QString decoded = Win1251ToQString(std::string(line));
        QRegularExpressionMatchIterator it = Expression->globalMatch(decoded);
        while (it.hasNext()) {
            const QRegularExpressionMatch m = it.next();
            const size_t column = size_t(m.capturedStart());
            const size_t length = size_t(m.capturedLength());
            if (length > 0 && WordBordersAt(line, column, length))
                found.push_back({i, column, length});
        }
    }
    return found;
}

namespace {

// The replacement for one match of a regular expression: \0 to \9 are its groups, \\ a
// backslash; any other backslash stays as it is.
QString Expanded(const QString& replacement, const QRegularExpressionMatch& m)
{
    QString out;
    for (int i = 0; i < replacement.size(); ++i) {
        const QChar c = replacement[i];
        if (c == QLatin1Char('\\') && i + 1 < replacement.size()) {
            const QChar next = replacement[i + 1];
            if (next.isDigit() && next.unicode() < 0x80) {
                out += m.captured(next.unicode() - '0');
                ++i;
                continue;
            }
            if (next == QLatin1Char('\\')) {
                out += next;
                ++i;
                continue;
            }
        }
        out += c;
    }
    return out;
}

} // namespace

std::string FileSearcher::ReplaceInLine(std::string_view line, const std::vector<LineMatch>& matches,
                                        const std::string& replacement) const
{
    std::string out;
    size_t done = 0;
    if (!Q.Regex) {
        for (const LineMatch& m : matches) {
            out.append(line.substr(done, m.Column - done));
            out += replacement;
            done = m.Column + m.Length;
        }
        out.append(line.substr(done));
        return out;
    }
    const QString decoded = Win1251ToQString(std::string(line));
    const QString with = Win1251ToQString(replacement);
    QString result;
    int from = 0;
    for (const LineMatch& lm : matches) {
        const QRegularExpressionMatch m = Expression->match(decoded, int(lm.Column), QRegularExpression::NormalMatch,
                                                            QRegularExpression::AnchorAtOffsetMatchOption);
        result += decoded.mid(from, int(lm.Column) - from);
        result += m.hasMatch() ? Expanded(with, m) : decoded.mid(int(lm.Column), int(lm.Length));
        from = int(lm.Column + lm.Length);
    }
    result += decoded.mid(from);
    // The groups and the replacement are Windows-1251 already, so every character fits.
    return QStringToWin1251(result);
}

std::vector<std::string> RoomsOfMatches(const TextLines& lines, const std::vector<LineMatch>& matches)
{
    std::vector<std::string> rooms;
    rooms.reserve(matches.size());
    std::string room;
    size_t scanned = 0; // lines before this are looked at
    for (const LineMatch& m : matches) {
        for (; scanned <= m.Line && scanned < lines.size(); ++scanned) {
            const std::string_view line = lines[scanned];
            size_t first = 0;
            while (first < line.size() && static_cast<unsigned char>(line[first]) <= 32)
                ++first;
            std::string name;
            // Only a line whose first non-blank is ':' is copied for the room rule.
            if (first < line.size() && line[first] == ':' && RoomLabel(std::string(line), name))
                room = std::move(name);
        }
        rooms.push_back(room);
    }
    return rooms;
}
