// The huge-file probe: one large script read as the IDE reads a file and opened in its
// editor window, in a process that has done nothing else, its memory noted after each
// step so that the peak can be told apart by where it rose.
#include "BenchHost.h"
#include "EngineWords.h"
#include "Probes.h"
#include "Resident.h"

#include "editor/EditorWindow.h"
#include "text/TextFile.h"

#include <Qsci/qsciscintilla.h>
#include <cstdio>
#include <malloc.h>

namespace {
long long Allocated()
{
    const struct mallinfo2 m = mallinfo2();
    return (long long)(m.uordblks + m.hblkhd);
}

// One step: the peak so far, the resident bytes and the bytes malloc has handed out.
void Note(const char* step)
{
    std::printf("%s %lld %lld %lld\n", step, PeakResidentBytes(), CurrentResidentBytes(), Allocated());
}
} // namespace

int RunHugeFileProbe(const std::string& scriptPath)
{
    BenchHost host;
    host.Lists = EngineWordLists();
    host.BaseLists = EngineWordLists();
    Note("base");
    TextLines lines = ReadLines(QString::fromStdString(scriptPath));
    Note("read");
    TForm2* window = host.OpenSingleText("huge.pua", std::move(lines));
    Note("shown");
    LetBackgroundWorkFinish();
    Note("wrapped");
    QsciScintilla* editor = window->SynEdit1;
    // Where a user looks next in a long file: its end (Ctrl+End), drawn and numbered.
    PressKey(editor, Qt::Key_End, QString(), Qt::ControlModifier);
    Settle();
    Note("at_end");
    editor->SendScintilla(QsciScintillaBase::SCI_EMPTYUNDOBUFFER);
    Note("undo_emptied");
    editor->SendScintilla(QsciScintillaBase::SCI_SETWRAPMODE, QsciScintillaBase::SC_WRAP_NONE);
    Settle();
    Note("unwrapped");
    // For scale: the component alone holding the same text (no undo kept, no lexer).
    {
        const long long before = Allocated();
        QsciScintilla bare;
        const QByteArray utf8 = editor->text().toUtf8();
        const long long converted = Allocated();
        bare.SendScintilla(QsciScintillaBase::SCI_SETUNDOCOLLECTION, 0UL);
        bare.SendScintilla(QsciScintillaBase::SCI_APPENDTEXT, (unsigned long)utf8.size(), utf8.constData());
        std::printf("bare_component %lld %lld %lld\n", PeakResidentBytes(), CurrentResidentBytes(),
                    Allocated() - converted + before);
    }
    std::printf("length %lld lines %lld\n", (long long)editor->SendScintilla(QsciScintillaBase::SCI_GETLENGTH),
                (long long)editor->SendScintilla(QsciScintillaBase::SCI_GETLINECOUNT));
    std::fflush(stdout);
    return 0;
}
