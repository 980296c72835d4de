/*
 * Drives editor widgets from code: it turns the event loop until work has run dry or a paint has
 * come, sends key events, and has text styled ahead of a paint. Both waits are bounded by a number
 * of passes, so they return even when what they wait for never happens.
 */
#include "BenchHost.h"

#include <Qsci/qsciscintilla.h>
#include <QApplication>
#include <QKeyEvent>
#include <chrono>

BenchHost::BenchHost() : WidgetHost(std::make_unique<SilentDialogs>())
{
    Settle();
}

BenchHost::~BenchHost()
{
    Reset();
}

void LetBackgroundWorkFinish()
{
    constexpr double kQuiet = 0.0002; // a turn that did nothing measurable
    int quiet = 0;
    for (int pass = 0; pass < 100000 && quiet < 3; ++pass) {
        const auto start = std::chrono::steady_clock::now();
        QApplication::processEvents(QEventLoop::AllEvents);
        const double turn = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // One slow turn starts the count again: turns of 0.1, 0.1, 5, 0.1, 0.1 and 0.1 ms end the
        // loop after the sixth.
        quiet = turn < kQuiet ? quiet + 1 : 0;
    }
}

double TimeToPaint(QsciScintilla* editor)
{
    bool painted = false;
    const QMetaObject::Connection watch =
        QObject::connect(editor, &QsciScintillaBase::SCN_PAINTED, [&painted] { painted = true; });
    const auto start = std::chrono::steady_clock::now();
    for (int pass = 0; pass < 1000 && !painted; ++pass)
        QApplication::processEvents(QEventLoop::AllEvents);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // The lambda refers to a local variable, so the connection must be gone before this function
    // returns.
    QObject::disconnect(watch);
    return seconds;
}

void PressKey(QWidget* target, int key, const QString& text, Qt::KeyboardModifiers modifiers)
{
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QApplication::sendEvent(target, &release);
}

void TypeChar(QWidget* target, QChar character)
{
    // An 'a' goes out as key 0x41 with the text "a"; an 'A' has the same key and differs only in
    // its text.
    PressKey(target, character.toUpper().unicode(), QString(character));
}

void StyleForPaint(QsciScintilla* editor)
{
    using Sci = QsciScintillaBase;
    const long firstVisible = editor->SendScintilla(Sci::SCI_GETFIRSTVISIBLELINE);
    const long onScreen = editor->SendScintilla(Sci::SCI_LINESONSCREEN);
    // Wrapped or folded text has other line numbers on screen than in the document, hence the
    // mapping before the line's end is asked for.
    const long lastLine = editor->SendScintilla(Sci::SCI_DOCLINEFROMVISIBLE, (unsigned long)(firstVisible + onScreen));
    const long end = editor->SendScintilla(Sci::SCI_GETLINEENDPOSITION, (unsigned long)lastLine);
    const long styled = editor->SendScintilla(Sci::SCI_GETENDSTYLED);
    if (styled < end)
        editor->SendScintilla(Sci::SCI_COLOURISE, (unsigned long)styled, end);
}
