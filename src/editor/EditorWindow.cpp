#include "editor/EditorWindow.h"

#include "host/ErrorReport.h"
#include "editor/Completion.h"
#include "host/MainFrame.h"
#include "editor/EditorLinesInStep.h"
#include "editor/EditorSettings.h"
#include "editor/KeywordRestyle.h"
#include "editor/NavigationEntries.h"
#include "editor/ScriptHighlighter.h"
#include "editor/SpellMenu.h"
#include "host/TreeIcons.h"
#include "editor/Win1251Guard.h"
#include "editor/ZeroBasedLineNumbers.h"
#include "editor/core/WordLists.h"
#include "project/Registry.h"
#include "text/CodePage.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStyledItemDelegate>
#include <QVBoxLayout>
#include <Qsci/qsciscintilla.h>

namespace {
using Sci = QsciScintillaBase;

// Entries of the navigation list are 17 pixels high.
class EntryHeight : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        size.setHeight(17);
        return size;
    }
};

// The navigation list. Its popup list is made the first time it opens, not with the
// window: a window restored at start-up whose list is never opened does not pay for it,
// and entries added before then do not update a list nobody sees.
class NavigationList : public QComboBox {
public:
    using QComboBox::QComboBox;
    void showPopup() override
    {
        if (!DelegateSet) {
            setItemDelegate(new EntryHeight(this));
            DelegateSet = true;
        }
        QComboBox::showPopup();
    }

private:
    bool DelegateSet = false;
};

void ClearActiveFile(MainFrame& host)
{
    if (project* p = host.Reg().Current())
        p->ActiveFile.clear();
}
} // namespace

TForm2::TForm2(MainFrame& host, QWidget* parent) : QMdiSubWindow(parent), HostRef(host)
{
    setAttribute(Qt::WA_DeleteOnClose);

    auto* content = new QWidget(this);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    RzLabel1 = new QLabel(QStringLiteral("Поиск"), content);
    RzLabel1->setFixedHeight(13);
    column->addWidget(RzLabel1);

    RzPanel1 = new QWidget(content);
    RzPanel1->setFixedHeight(23);
    auto* bar = new QHBoxLayout(RzPanel1);
    bar->setContentsMargins(0, 0, 0, 0);
    bar->setSpacing(0);
    RzEdit1 = new QLineEdit(RzPanel1);
    bar->addWidget(RzEdit1, 1);
    RzImageComboBox1 = new NavigationList(RzPanel1);
    RzImageComboBox1->setModel(new NavigationEntries(RzImageComboBox1));
    RzImageComboBox1->setFixedWidth(171);
    // Setting the size makes the popup list at once; most styles have it already.
    if (RzImageComboBox1->iconSize() != QSize(16, 16))
        RzImageComboBox1->setIconSize(QSize(16, 16));
    bar->addWidget(RzImageComboBox1);
    column->addWidget(RzPanel1);

    auto* editor = new Win1251Editor(content);
    editor->OnRefused = [this](char32_t c) { HostRef.ShowStatus(Win1251Editor::RefusalMessage(c)); };
    SynEdit1 = editor;
    column->addWidget(SynEdit1, 1);
    setWidget(content);

    // The highlighter first: attaching it sets the editor's styles, which the
    // settings and features then build on.
    Highlighter = new ScriptHighlighter(host.Words().KeyWords, SynEdit1);
    SynEdit1->setLexer(Highlighter);
    ApplyEditorSettings(*SynEdit1);
    AttachEditorFeatures(*SynEdit1);
    new KeywordRestyle(SynEdit1, Highlighter);
    AttachSpelling(SynEdit1, host, Tag);
    connect(SynEdit1, &QsciScintilla::textChanged, this, &TForm2::SynEdit1Change);
    // Navigation: the refresh on Enter in the editor, the search box, the navigation list.
    // Only the user's picking of an entry jumps, not the list's own changes.
    SynEdit1->installEventFilter(this);
    RzEdit1->installEventFilter(this);
    connect(RzEdit1, &QLineEdit::textChanged, this,
            [this] { Guarded([this] { HostRef.EditorHandlers().SearchChanged(*this); }); });
    connect(RzImageComboBox1, &QComboBox::activated, this,
            [this] { Guarded([this] { HostRef.EditorHandlers().NavigationPicked(*this); }); });
    connect(this, &QMdiSubWindow::windowStateChanged, this,
            [this](Qt::WindowStates before, Qt::WindowStates now) {
                if ((now & Qt::WindowActive) && !(before & Qt::WindowActive))
                    FormActivate();
            });

    resize(627, 447);
    setWindowIcon(TreeIcon(imgFile));
    FormCreate();
}

std::string TForm2::Caption() const
{
    return QStringToWin1251(WindowCaption(this));
}

void TForm2::SetCaption(const std::string& name)
{
    // The title's mark place: the window system shows "*" there while the text is unsaved.
    // A "[*]" in the name itself is doubled, which the title shows as it is.
    QString title = Win1251ToQString(name);
    title.replace(QStringLiteral("[*]"), QStringLiteral("[*][*]"));
    setWindowTitle(title + QStringLiteral("[*]"));
}

QString WindowCaption(const QWidget* window)
{
    QString title = window ? window->windowTitle() : QString();
    if (!title.endsWith(QStringLiteral("[*]")))
        return title;
    title.chop(3);
    return title.replace(QStringLiteral("[*][*]"), QStringLiteral("[*]"));
}

TextLines TForm2::Lines() const
{
    const long length = SynEdit1->SendScintilla(Sci::SCI_GETLENGTH);
    if (length == 0)
        return OneEmptyLine ? TextLines{std::string()} : TextLines{};
    const char* text = reinterpret_cast<const char*>(
        SynEdit1->SendScintilla(Sci::SCI_GETCHARACTERPOINTER));
    // One conversion for the whole text; line ends are the same bytes in both encodings.
    // The editor's last line is there even when empty, after a line end at the end.
    return TextLines::Split(Utf8ToWin1251(std::string_view(text, size_t(length))), true);
}

bool TForm2::HoldsNoLines() const
{
    return SynEdit1->SendScintilla(Sci::SCI_GETLENGTH) == 0 && !OneEmptyLine;
}

namespace {
// Bytes of Windows-1251 converted and appended at a time: the whole text is never held
// joined and in UTF-8 beside the editor's own copy.
constexpr size_t kFillBlock = size_t(1) << 20;

// The gutter held for as long as a fill lasts, however it ends.
class HeldNumbers {
public:
    explicit HeldNumbers(ZeroBasedLineNumbers* numbers) : Numbers(numbers)
    {
        if (Numbers)
            Numbers->Hold(true);
    }
    ~HeldNumbers()
    {
        if (Numbers)
            Numbers->Hold(false);
    }
    HeldNumbers(const HeldNumbers&) = delete;
    HeldNumbers& operator=(const HeldNumbers&) = delete;

private:
    ZeroBasedLineNumbers* Numbers;
};

// The UTF-8 length of the lines joined by line ends, so that the editor's buffers are
// made once at their size instead of grown (each growth holds the old and new at once).
size_t Utf8LengthJoined(const TextLines& lines)
{
    size_t length = lines.empty() ? 0 : lines.size() - 1;
    for (std::string_view line : lines)
        length += Utf8Length(line);
    return length;
}
} // namespace

void TForm2::SetLines(const TextLines& lines)
{
    Filling = true;
    // The gutter numbers the text once it is in, at once: numbered at the next update, a
    // window covered by another would be drawn (and wrapped) for it. The old text's
    // numbers go with it (its one line left holds one at most).
    const HeldNumbers held(SynEdit1->findChild<ZeroBasedLineNumbers*>());
    SynEdit1->SendScintilla(Sci::SCI_CLEARALL);
    SynEdit1->SendScintilla(Sci::SCI_MARGINTEXTCLEARALL);
    // The fill is no undo step: the history would only hold another copy of the text.
    const bool collecting = SynEdit1->SendScintilla(Sci::SCI_GETUNDOCOLLECTION) != 0;
    SynEdit1->SendScintilla(Sci::SCI_SETUNDOCOLLECTION, 0UL);
    // Two bytes more: a buffer filled to its last byte is grown by a sixth or more at once,
    // and so is one with a single byte left when the whole text is asked for
    // (SCI_GETCHARACTERPOINTER wants room for a terminating zero beyond that byte).
    SynEdit1->SendScintilla(Sci::SCI_ALLOCATE, (unsigned long)Utf8LengthJoined(lines) + 2);
    Highlighter->ReserveLines(lines.size());
    std::string block;
    for (size_t i = 0; i < lines.size();) {
        block.clear();
        for (; i < lines.size() && block.size() < kFillBlock; ++i) {
            if (i > 0)
                block += '\n';
            block += lines[i];
        }
        const std::string utf8 = Win1251ToUtf8(block);
        // Appended with its length: a NUL byte is text too.
        SynEdit1->SendScintilla(Sci::SCI_APPENDTEXT, (unsigned long)utf8.size(), utf8.data());
    }
    SynEdit1->SendScintilla(Sci::SCI_SETUNDOCOLLECTION, (unsigned long)collecting);
    SynEdit1->SendScintilla(Sci::SCI_EMPTYUNDOBUFFER);
    SynEdit1->SendScintilla(Sci::SCI_GOTOPOS, 0UL);
    Filling = false;
    OneEmptyLine = lines.size() == 1 && lines[0].empty();
    // The Enter-key copy-back then reads only the lines changed since.
    EditorLinesInStep::Of(SynEdit1)->MarkFilled(lines);
}

void TForm2::FormCreate()
{
    SynEdit1->recolor();
}

void TForm2::FormActivate()
{
    HostRef.EnableEditMenu();
    HostRef.Completion().Bind(SynEdit1);
    if (project* p = HostRef.Reg().Current())
        p->ActiveFile = Caption();
    Highlighter->RestyleIfKeywordsChanged();
}

void TForm2::SynEdit1Change()
{
    if (Filling)
        return;
    OneEmptyLine = false;
    Modified = true;
}

bool TForm2::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease)
        return QMdiSubWindow::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    if (watched == SynEdit1 && type == QEvent::KeyRelease && enter) {
        // A held key repeats its presses; the refresh runs once, when it is let go.
        if (!key->isAutoRepeat())
            Guarded([&] { HostRef.EditorHandlers().EnterReleased(*this, key->key(), key->modifiers()); });
    } else if (watched == RzEdit1 && type == QEvent::KeyPress && enter) {
        Guarded([&] { HostRef.EditorHandlers().SearchEnterPressed(*this, key->key(), key->modifiers()); });
        return true; // the box has no use for Enter itself
    }
    return QMdiSubWindow::eventFilter(watched, event);
}

void TForm2::closeEvent(QCloseEvent* event)
{
    if (!HostRef.EditorHandlers().MayClose(*this)) {
        event->ignore(); // the window stays as it was, its changes still to be asked about
        return;
    }
    Modified = false;
    ClearActiveFile(HostRef);
    QMdiSubWindow::closeEvent(event);
}
