#include "editor/ZeroBasedLineNumbers.h"

#include <QEvent>
#include <QFontDatabase>
#include <QScrollBar>
#include <Qsci/qsciscintilla.h>
#include <algorithm>

namespace {
using Sci = QsciScintillaBase;
constexpr int kMinDigits = 4;
}

QFont ZeroBasedLineNumbers::GutterFont(const QWidget* editor)
{
    // Looked up once: asking the font database walks every font of the system.
    static const QFont family = QFontDatabase::hasFamily(QStringLiteral("Terminal"))
        ? QFont(QStringLiteral("Terminal"))
        : QFontDatabase::systemFont(QFontDatabase::FixedFont);
    QFont font = family;
    // Scintilla takes sizes in points: 11 pixels at the screen's resolution.
    font.setPointSizeF(11 * 72.0 / std::max(1, editor->logicalDpiY()));
    return font;
}

ZeroBasedLineNumbers::ZeroBasedLineNumbers(QsciScintilla* editor, int margin)
    : EditorFeature(editor), Viewport(editor->viewport()), Margin(margin)
{
    Editor->setMarginType(Margin, QsciScintilla::TextMarginRightJustified);
    Editor->setMarginsFont(GutterFont(Editor));
    Editor->setMarginSensitivity(Margin, false);
    connect(Editor->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        if (IsEnabled())
            Refresh();
    });
    Viewport->installEventFilter(this);
    Refresh();
}

bool ZeroBasedLineNumbers::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Viewport && event->type() == QEvent::Resize && IsEnabled())
        Refresh();
    return QObject::eventFilter(watched, event);
}

void ZeroBasedLineNumbers::Switched(bool on)
{
    Digits = 0; // the width is set again when the gutter comes back
    if (on)
        Refresh();
    else
        Editor->setMarginWidth(Margin, 0);
}

QString ZeroBasedLineNumbers::ShownText(int line) const
{
    const long length = Editor->SendScintilla(Sci::SCI_MARGINGETTEXT, (unsigned long)line, (void*)nullptr);
    if (length <= 0)
        return {};
    QByteArray text(int(length), '\0');
    Editor->SendScintilla(Sci::SCI_MARGINGETTEXT, (unsigned long)line, (void*)text.data());
    return QString::fromUtf8(text);
}

void ZeroBasedLineNumbers::Hold(bool held)
{
    Held = held;
    if (!held && IsEnabled())
        Refresh();
}

bool ZeroBasedLineNumbers::Refresh()
{
    if (Held)
        return false;
    const int lineCount = int(Editor->SendScintilla(Sci::SCI_GETLINECOUNT));
    const int digits = std::max(kMinDigits, int(QString::number(std::max(0, lineCount - 1)).size()));
    if (digits != Digits) {
        Digits = digits;
        // One digit more than the widest number leaves a little room on the left.
        Editor->setMarginWidth(Margin, QString(digits + 1, QLatin1Char('0')));
    }
    const int firstVisible = int(Editor->SendScintilla(Sci::SCI_GETFIRSTVISIBLELINE));
    const int onScreen = int(Editor->SendScintilla(Sci::SCI_LINESONSCREEN));
    const int first = int(Editor->SendScintilla(Sci::SCI_DOCLINEFROMVISIBLE, (unsigned long)firstVisible));
    const int last = std::min(lineCount - 1,
        int(Editor->SendScintilla(Sci::SCI_DOCLINEFROMVISIBLE, (unsigned long)(firstVisible + onScreen + 1))));
    // Bottom up: the editor keeps a slot for every line up to the last one numbered, and
    // numbered from the top, the lines of a screen far down grew its slots twice over,
    // the old and the grown slots held at once (18 MB at the end of 1,000,000 lines).
    bool written = false;
    for (int line = last; line >= first; --line) {
        const QString number = QString::number(line);
        // Lines keep their texts when lines above are inserted or removed: only the
        // numbers that went stale are written again.
        if (ShownText(line) != number) {
            Editor->setMarginText(line, number, Sci::STYLE_LINENUMBER);
            written = true;
        }
    }
    return written;
}

void ZeroBasedLineNumbers::Painted()
{
    // Numbers written while the editor is painting do not ask for the gutter to be drawn
    // again (the lines a collapsed block brought up stayed blank until a scroll): the
    // gutter is drawn once more after this paint.
    if (Refresh())
        QMetaObject::invokeMethod(this, [this] {
            if (IsEnabled())
                Editor->viewport()->update(QRect(0, 0, Editor->marginWidth(Margin), Editor->viewport()->height()));
        }, Qt::QueuedConnection);
}
