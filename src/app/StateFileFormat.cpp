/*
 * Turns a StateRecord into the text lines of the state file, and reads the numbers and booleans of
 * such a file back from their attribute texts. StateFileLines walks the projects, then the
 * windows, then the main window, and joins fixed attribute names to coded values. Quotes are
 * swapped before the XML escape, so a reader has to undo the escape first and swap the quotes
 * second. The two Try functions report unusable text through their result and leave the caller's
 * value as it was.
 */
#include "app/StateFileFormat.h"

#include "xml/XUtils.h"

#include <cctype>
#include <climits>

namespace {

const char* Bool(bool value) { return value ? "-1" : "0"; }

std::string Num(int value) { return std::to_string(value); }

// An attribute's text between its quotes.
std::string Text(const std::string& value) { return XmlEscape(value); }
std::string QuoteCoded(const std::string& value) { return XmlEscape(SwapQuotes(value, true)); }
std::string CaptionCoded(const std::string& value) { return XmlEscape(SwapCaptionQuotes(value)); }

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::string Trimmed(const std::string& text)
{
    size_t b = 0, e = text.size();
    while (b < e && IsBlank(text[b]))
        ++b;
    while (e > b && IsBlank(text[e - 1]))
        --e;
    return text.substr(b, e - b);
}

// [sign] digits [. digits] [e [sign] digits], at least one mantissa digit; nonZero tells
// whether any mantissa digit is other than 0 (the exponent cannot make zero non-zero).
bool IsDecimalNumber(const std::string& s, bool& nonZero)
{
    size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-'))
        ++i;
    int digits = 0;
    nonZero = false;
    // Shared by the digits before and after the point, so "5." and ".5" both count one digit,
    // while "." alone counts none and is refused below.
    auto mantissa = [&] {
        for (; i < s.size() && IsDigit(s[i]); ++i) {
            ++digits;
            nonZero = nonZero || s[i] != '0';
        }
    };
    mantissa();
    if (i < s.size() && s[i] == '.') {
        ++i;
        mantissa();
    }
    if (digits == 0)
        return false;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-'))
            ++i;
        const size_t start = i;
        while (i < s.size() && IsDigit(s[i]))
            ++i;
        // An exponent mark needs a digit after it: "1e" and "1e+" are not numbers.
        if (i == start)
            return false;
    }
    // Anything left over, such as the x in "12x", refuses the whole text. nonZero may already be
    // set by then, so it means something only when the result is true.
    return i == s.size();
}

bool EqualsIgnoringCase(const std::string& a, const char* b)
{
    size_t i = 0;
    // tolower takes only unsigned char values and EOF, so a Windows-1251 byte above 127 must not
    // reach it as a negative char.
    for (; i < a.size() && b[i]; ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    // Both texts must end together: "tru" and "trued" each fail against "true".
    return i == a.size() && !b[i];
}

} // namespace

std::string SwapQuotes(const std::string& text, bool encode)
{
    std::string out;
    out.reserve(text.size());
    if (encode) {
        for (char c : text) {
            if (c == '"')
                out += "%20";
            else
                out += c;
        }
        return out;
    }
    for (size_t i = 0; i < text.size(); ++i) {
        // compare looks at no more characters than are left, so a cut "%2" at the end of the text
        // differs and is copied unchanged.
        if (text.compare(i, 3, "%20") == 0) {
            out += '"';
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

std::string SwapCaptionQuotes(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    // One pass has to do both directions, since two passes would turn the first one's results
    // back. For example a"b%20c becomes a%20b"c, and the same pass over that gives a"b%20c again.
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '"') {
            out += "%20";
        } else if (text.compare(i, 3, "%20") == 0) {
            out += '"';
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

std::vector<std::string> StateFileLines(const StateRecord& state)
{
    std::vector<std::string> lines;
    lines.push_back("<state>");
    for (const StateProject& p : state.Projects) {
        lines.push_back("<project number=\"" + Num(p.Number) + "\" dir=\"" + Text(p.Dir) + "\" node=\""
                        + Text(p.Node) + "\" filename=\"" + Text(p.FileName) + "\">");
        for (const StateItem& item : p.Items)
            lines.push_back("<item name=\"" + Text(item.Name) + "\" expanded=\"" + Bool(item.Expanded) + "\"/>");
        lines.push_back("</project>");
    }
    for (const StateWindow& w : state.Windows)
        lines.push_back("<window class=\"" + Text(w.Class) + "\" state=\"" + Num(w.State) + "\" caption=\""
                        + CaptionCoded(w.Caption) + "\" tag=\"" + Num(w.Tag) + "\" editorx=\"" + Num(w.EditorX)
                        + "\" editory=\"" + Num(w.EditorY) + "\" width=\"" + Num(w.Width) + "\" height=\""
                        + Num(w.Height) + "\" top=\"" + Num(w.Top) + "\" left=\"" + Num(w.Left)
                        + "\" active=\"" + Bool(w.Active) + "\"/>");
    const StateMainWindow& m = state.Main;
    std::string main = "<mainwindow interpriter=\"" + QuoteCoded(m.Interpreter) + "\"";
    // Without an active window the four aw attributes are left out altogether, not written empty.
    if (m.HasActive)
        main += " awc=\"" + CaptionCoded(m.ActiveCaption) + "\" awt=\"" + Num(m.ActiveTag) + "\" awcl=\""
                + Text(m.ActiveClass) + "\" awws=\"" + Num(m.ActiveState) + "\"";
    main += " leftside=\"" + Num(m.LeftSide) + "\" width=\"" + Num(m.Width) + "\" height=\"" + Num(m.Height)
            + "\" top=\"" + Num(m.Top) + "\" left=\"" + Num(m.Left) + "\" state=\"" + Num(m.State) + "\"/>";
    lines.push_back(main);
    lines.push_back("</state>");
    return lines;
}

bool TryStateNumber(const std::string& text, int& value)
{
    size_t i = 0;
    while (i < text.size() && IsBlank(text[i]))
        ++i;
    bool negative = false;
    // Reads the sign and steps past it in one go; a text that is only a sign then fails the length
    // check below.
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    if (i == text.size())
        return false;
    long long n = 0;
    for (; i < text.size(); ++i) {
        if (!IsDigit(text[i]))
            return false;
        n = n * 10 + (text[i] - '0');
        // Checked after each digit, so n stays small enough for the next multiplication however
        // long the text is. The limit is one above INT_MAX because the sign is applied later:
        // "-2147483648" passes here and is kept, "2147483648" passes here and fails the range
        // check below.
        if (n > static_cast<long long>(INT_MAX) + 1)
            return false;
    }
    if (negative)
        n = -n;
    if (n > INT_MAX || n < INT_MIN)
        return false;
    value = static_cast<int>(n);
    return true;
}

bool TryStateBoolean(const std::string& text, bool& value)
{
    const std::string s = Trimmed(text);
    bool nonZero = false;
    // Numbers go first, so the "-1" and "0" that Bool writes are settled here. Only the mantissa
    // decides: "0e5" is false.
    if (IsDecimalNumber(s, nonZero)) {
        value = nonZero;
        return true;
    }
    if (EqualsIgnoringCase(s, "true")) {
        value = true;
        return true;
    }
    if (EqualsIgnoringCase(s, "false")) {
        value = false;
        return true;
    }
    return false;
}
