// The IDE's main window in a process of its own, for the tests that kill it:
//   zide_journal_child STATE type OUT A.xml B.xml
//     opens both projects, types into three editors (two of A, one of B), writes what each
//     editor holds into OUT, says "typed" once the journal holds all three, and waits.
//   zide_journal_child STATE loop A.xml
//     puts version after version of a large text into A's main editor: "handed N" when
//     version N is given to the journal, "journaled N" once it is on disk.
//   zide_journal_child STATE recover OUT
//     starts as after a crash, takes back every text offered, writes what each editor
//     then holds into OUT and says "offered N" and "restored M".
// STATE is the state folder (journal, settings); every editor's text goes into OUT as a
// file named after its project's title and caption.
#include "JournalChildContent.h"

#include "app/MainWindow.h"
#include "app/RecoveryJournal.h"
#include "editor/EditorWindow.h"
#include "editor/EditorWindows.h"
#include "host/Dialogs.h"
#include "project/IdeSettings.h"
#include "commands/ProjectCommands.h"
#include "recovery/StateFolder.h"
#include "text/CodePage.h"
#include "text/TextFile.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QStandardPaths>
#include <QTest>
#include <Qsci/qsciscintilla.h>
#include <cstdio>

namespace {

// Takes every text offered; says what else it was asked and answers Cancel.
class ChildDialogs : public Dialogs {
public:
    int Offered = 0;
    Answer AskYesNoCancel(const QString& t) override { Say("asked", t); return Answer::Cancel; }
    void Information(const QString& t) override { Say("information", t); }
    void Warning(const QString& t) override { Say("warning", t); }
    bool InputBox(const QString&, const QString&, QString&) override { return false; }
    QString OpenFile(const QString&, const QString&, const QString&) override { return {}; }
    QStringList OpenFiles(const QString&, const QString&, const QString&) override { return {}; }
    QString SaveFile(const QString& t, const QString&, const QString&, const QString&) override { Say("save file", t); return {}; }
    QString BrowseFolder(const QString&, const QString&) override { return {}; }
    QList<int> ChooseItems(const QString&, const QString&, const QStringList& items, bool) override
    {
        Offered += int(items.size());
        QList<int> all;
        for (int i = 0; i < items.size(); ++i)
            all << i;
        return all;
    }
    void Beep() override {}
    static void Say(const char* what, const QString& text)
    {
        std::fprintf(stderr, "%s: %s\n", what, text.toUtf8().constData());
    }
};

void Say(const std::string& line)
{
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

std::vector<TForm2*> Editors(TForm1& form)
{
    std::vector<TForm2*> editors;
    for (QMdiSubWindow* w : form.WorkspaceWindows())
        if (auto* e = qobject_cast<TForm2*>(w))
            editors.push_back(e);
    return editors;
}

void DumpEditors(TForm1& form, const QString& out)
{
    QDir().mkpath(out);
    for (TForm2* e : Editors(form)) {
        const int i = form.Reg().FindProject(e->Tag);
        const std::string title = i >= 0 ? form.Reg().Projects[size_t(i)].Title : "?";
        QString name = Win1251ToQString(title + "-" + e->Caption());
        name.replace(QLatin1Char('\\'), QLatin1Char('_')).replace(QLatin1Char('/'), QLatin1Char('_'));
        ReplaceFile(QDir(out).filePath(name + (e->Modified ? ".modified" : ".clean")), JoinLinesCrLf(e->Lines()));
    }
}

// Typed the way a keyboard does, one character per key press and release.
void Type(QWidget* target, const QString& text)
{
    for (char32_t c : text.toUcs4()) {
        const QString one = QString::fromUcs4(&c, 1);
        const int key = c < 0x80 ? int(QChar(char16_t(c)).toUpper().unicode()) : 0;
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, one);
        QApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, one);
        QApplication::sendEvent(target, &release);
    }
}

void Insert(TForm2* editor, const std::string& win1251)
{
    const std::string utf8 = Win1251ToUtf8(win1251);
    editor->SynEdit1->SendScintilla(QsciScintillaBase::SCI_ADDTEXT, (unsigned long)utf8.size(), utf8.data());
}

// Runs the event loop until the journal has finished at least done writes.
void WaitForJournal(TForm1& form, uint64_t done)
{
    QElapsedTimer timer;
    timer.start();
    while (form.Journal->Done() < done && timer.elapsed() < 30000)
        QTest::qWait(5);
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    if (argc < 4) {
        std::fprintf(stderr, "usage: zide_journal_child STATE type|loop|recover ...\n");
        return 2;
    }
    const QString state = QString::fromLocal8Bit(argv[1]);
    const std::string mode = argv[2];
    SetStateFolder(state);
    SetIdeSettingsPath(state + QStringLiteral("/settings.ini"));
    ChildDialogs ask;
    TForm1 form(&ask, state + QStringLiteral("/last.xml"));

    if (mode == "recover") {
        form.FormActivate(); // the start: the session, then the offer
        Say("offered " + std::to_string(ask.Offered));
        DumpEditors(form, QString::fromLocal8Bit(argv[3]));
        int restored = 0;
        for (TForm2* e : Editors(form))
            restored += e->Modified;
        Say("restored " + std::to_string(restored));
        return 0;
    }
    form.FormActivate();
    if (mode == "type" && argc == 6) {
        OpenProjectFile(form, QString::fromLocal8Bit(argv[4]));
        OpenText(form, form.Reg().Texts[1].Name); // A's module
        OpenProjectFile(form, QString::fromLocal8Bit(argv[5]));
        const std::vector<TForm2*> editors = Editors(form);
        if (editors.size() != 3) {
            std::fprintf(stderr, "%zu editors open\n", editors.size());
            return 3;
        }
        int n = 0;
        for (TForm2* e : editors) {
            e->SynEdit1->setFocus();
            Type(e->SynEdit1, QString::fromUtf8("Комната №%1 ").arg(++n));
            Insert(e, EveryWin1251Byte() + "\r\n" + EveryWin1251Byte());
            Type(e->SynEdit1, QString::fromUtf8(" ёЁ конец"));
        }
        DumpEditors(form, QString::fromLocal8Bit(argv[3]));
        QElapsedTimer timer;
        timer.start();
        while (QDir(form.Journal->SessionFolder()).entryList({"*.zjr"}, QDir::Files).size() < 3
               && timer.elapsed() < 30000)
            QTest::qWait(10);
        form.Journal->Flush();
        Say("typed");
        return app.exec();
    }
    if (mode == "loop" && argc == 4) {
        OpenProjectFile(form, QString::fromLocal8Bit(argv[3]));
        TForm2* editor = Editors(form).at(0);
        for (int v = 1;; ++v) {
            const uint64_t before = form.Journal->Done();
            editor->SynEdit1->SendScintilla(QsciScintillaBase::SCI_CLEARALL);
            Insert(editor, JournalLoopText(v));
            form.Journal->Pass();
            Say("handed " + std::to_string(v));
            WaitForJournal(form, before + 1);
            Say("journaled " + std::to_string(v));
        }
    }
    std::fprintf(stderr, "unknown mode %s\n", mode.c_str());
    return 2;
}
