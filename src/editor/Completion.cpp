#include "editor/Completion.h"

#include "editor/core/CompletionText.h"
#include "editor/core/CompletionWord.h"
#include "editor/core/ReadableColour.h"
#include "editor/core/WordLists.h"
#include "text/CodePage.h"

#include <Qsci/qsciscintilla.h>

#include <QAbstractListModel>
#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>
#include <QStyledItemDelegate>
#include <QTimer>
#include <cstring>

namespace {
TextColour Own(const QColor& c)
{
    return {std::uint8_t(c.red()), std::uint8_t(c.green()), std::uint8_t(c.blue())};
}
} // namespace

void DrawCompletionText(QPainter& painter, int x, int y, const std::string& text, const QFont& font,
                        const QColor& colour, const QColor& background)
{
    painter.save();
    TextStyle initial;
    initial.Bold = font.bold();
    initial.Italic = font.italic();
    initial.Underline = font.underline();
    int pen = x;
    for (const DrawRun& run : WalkCompletionText(text, initial)) {
        pen += run.PenShift;
        QFont f = font;
        f.setBold(run.Style.Bold);
        f.setItalic(run.Style.Italic);
        f.setUnderline(run.Style.Underline);
        QColor c = run.Style.OwnColour ? colour : QColor(run.Style.Colour.R, run.Style.Colour.G, run.Style.Colour.B);
        if (background.isValid()) {
            const TextColour readable = ReadableOn(Own(c), Own(background));
            c = QColor(readable.R, readable.G, readable.B);
        }
        const QString s = Win1251ToQString(run.Text);
        const QFontMetrics metrics(f);
        painter.setFont(f);
        painter.setPen(c);
        painter.drawText(pen, y + metrics.ascent(), s);
        pen += metrics.horizontalAdvance(s);
    }
    painter.restore();
}

// The entries that begin with the text being completed, as item list indexes.
class CompletionModel : public QAbstractListModel {
public:
    CompletionModel(WordLists& lists, QObject* parent) : QAbstractListModel(parent), Lists(lists) {}

    int rowCount(const QModelIndex& parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : int(Matches.size());
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid() || index.row() >= int(Matches.size()))
            return {};
        const int entry = Matches[size_t(index.row())];
        if (role == Qt::UserRole)
            return entry;
        if (role == Qt::DisplayRole && size_t(entry) < Lists.ItemList.size())
            return Win1251ToQString(Lists.ItemList[size_t(entry)]);
        return {};
    }

    // Forgets the last filter, so that the next one looks at every entry.
    void Forget() { Filtered = false; }

    void SetPrefix(const std::string& prefix)
    {
        const auto& items = Lists.ItemList;
        // Typing narrows: only the entries shown can still match. A change of
        // the lists since the last filter means looking at them all again.
        const bool narrowing = Filtered && items.size() == LastCount && items.Stamp() == LastStamp
            && prefix.size() >= LastPrefix.size() && prefix.compare(0, LastPrefix.size(), LastPrefix) == 0;
        if (narrowing && prefix == LastPrefix)
            return;
        beginResetModel();
        auto matches = [&](std::string_view item) {
            return item.size() >= prefix.size() && std::memcmp(item.data(), prefix.data(), prefix.size()) == 0;
        };
        if (narrowing) {
            size_t kept = 0;
            for (int entry : Matches)
                if (size_t(entry) < items.size() && matches(items[size_t(entry)]))
                    Matches[kept++] = entry;
            Matches.resize(kept);
        } else {
            Matches.clear();
            for (size_t i = 0; i < items.size(); ++i)
                if (matches(items[i]))
                    Matches.push_back(int(i));
        }
        endResetModel();
        Filtered = true;
        LastPrefix = prefix;
        LastCount = items.size();
        LastStamp = items.Stamp();
    }

    std::vector<int> Matches;

private:
    WordLists& Lists;
    bool Filtered = false;
    std::string LastPrefix;
    size_t LastCount = 0;
    std::uint64_t LastStamp = 0;
};

namespace {
// How much of the selection colour the selected row's background takes.
constexpr double SelectionTint = 0.25;

QColor Blend(const QColor& from, const QColor& to, double share)
{
    auto mix = [share](int a, int b) { return int(a + (b - a) * share + 0.5); };
    return QColor(mix(from.red(), to.red()), mix(from.green(), to.green()), mix(from.blue(), to.blue()));
}

class CompletionDelegate : public QStyledItemDelegate {
public:
    explicit CompletionDelegate(CompletionPopup* popup) : QStyledItemDelegate(popup), Popup(popup) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const bool selected = option.state & QStyle::State_Selected;
        const QPalette& palette = option.palette;
        const QColor base = palette.color(QPalette::Active, QPalette::Base);
        const QColor highlight = palette.color(QPalette::Active, QPalette::Highlight);
        // The entries' colours were chosen for the list's own background: the selected row
        // is a tint of the selection colour over it, framed in the full colour, so they keep
        // their hue; each is still made readable on whatever background the palette gives.
        const QColor background = selected ? Blend(base, highlight, SelectionTint) : base;
        painter->fillRect(option.rect, background);
        if (selected) {
            painter->save();
            painter->setPen(highlight);
            painter->setBrush(Qt::NoBrush);
            painter->drawRect(option.rect.adjusted(0, 0, -1, -1));
            painter->restore();
        }
        const QVariant entry = index.data(Qt::UserRole);
        if (!entry.isValid())
            return;
        DrawCompletionText(*painter, option.rect.left(), option.rect.top(), Popup->DisplayText(entry.toInt()),
                           Popup->font(), palette.color(QPalette::Active, QPalette::Text), background);
    }
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        return QSize(CompletionPopup::ListWidth, Popup->RowHeight());
    }

private:
    CompletionPopup* Popup;
};

// The text as Windows-1251 bytes, one for each UTF-16 unit: a character the code page
// cannot hold (only a program can have put one in) becomes a blank, which no word holds.
std::string OneBytePerUnit(const QString& text)
{
    if (FirstUnencodable(text) == 0)
        return QStringToWin1251(text);
    std::string bytes;
    bytes.reserve(size_t(text.size()));
    for (const QChar c : text) {
        const QString one(c);
        bytes += FirstUnencodable(one) == 0 ? QStringToWin1251(one) : std::string(" ");
    }
    return bytes;
}

bool IsCtrlSpace(const QKeyEvent* key)
{
    return key->key() == Qt::Key_Space && (key->modifiers() & Qt::ControlModifier);
}

bool IsEndOfToken(const QKeyEvent* key)
{
    const QString text = key->text();
    // The character typed decides, whatever modifiers a keyboard layout needs
    // for it; a control combination types no such character.
    if (text.size() != 1 || text[0].unicode() == 0 || text[0].unicode() > 127)
        return false;
    return std::strchr(CompletionPopup::EndOfToken, text[0].toLatin1()) != nullptr;
}

// Keys the open list handles itself, or must see before any shortcut does.
bool ListKey(const QKeyEvent* key)
{
    switch (key->key()) {
    case Qt::Key_Escape:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return true;
    default:
        return IsEndOfToken(key);
    }
}
} // namespace

CompletionPopup::CompletionPopup(WordLists& lists, QWidget* parent)
    : QListView(parent), Lists(lists), Model(new CompletionModel(lists, this))
{
    // A window of its own that never takes the focus from the editor.
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    setModel(Model);
    setItemDelegate(new CompletionDelegate(this));
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setFrameShape(QFrame::Box);
    setLineWidth(1);
    setFont(ListFont());
    // The list never has the focus: its selection keeps the active colours.
    QPalette p = palette();
    for (QPalette::ColorRole role : {QPalette::Highlight, QPalette::HighlightedText})
        p.setColor(QPalette::Inactive, role, p.color(QPalette::Active, role));
    setPalette(p);
    setFixedSize(ListWidth, VisibleRows * RowHeight() + 2 * frameWidth());
    connect(this, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
        if (!index.isValid())
            return;
        setCurrentIndex(index);
        Accept();
        Close();
    });
}

CompletionPopup::~CompletionPopup()
{
    Bind(nullptr);
}

QFont CompletionPopup::ListFont()
{
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Microsoft Sans Serif"),
                      QStringLiteral("Sans Serif")});
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(11);
    font.setBold(true);
    return font;
}

int CompletionPopup::RowHeight() const
{
    return QFontMetrics(font()).height() + 2;
}

void CompletionPopup::Bind(QsciScintilla* editor)
{
    if (Bound == editor)
        return;
    Close();
    if (Bound) {
        Bound->removeEventFilter(this);
        Bound->viewport()->removeEventFilter(this);
        disconnect(Bound, nullptr, this, nullptr);
    }
    Bound = editor;
    BoundEditorObject = editor;
    BoundViewportObject = editor ? editor->viewport() : nullptr;
    if (!editor)
        return;
    editor->installEventFilter(this);
    editor->viewport()->installEventFilter(this);
    connect(editor, &QsciScintillaBase::SCN_CHARADDED, this, &CompletionPopup::CharAdded);
    connect(editor, &QsciScintilla::textChanged, this, [this] {
        // A change made other than by a key (a menu's undo, a paste by mouse):
        // look at the word once the editor is done with it.
        if (Active && !Accepting && !Forwarding)
            QTimer::singleShot(0, this, [this] {
                if (Active)
                    Follow();
            });
    });
    connect(editor, &QObject::destroyed, this, [this] { Close(); });
}

const std::vector<int>& CompletionPopup::Matches() const
{
    return Model->Matches;
}

int CompletionPopup::SelectedEntry() const
{
    const QModelIndex index = currentIndex();
    if (!index.isValid() || index.row() >= int(Model->Matches.size()))
        return -1;
    return Model->Matches[size_t(index.row())];
}

std::string CompletionPopup::DisplayText(int entry) const
{
    if (entry < 0)
        return {};
    if (size_t(entry) < Lists.InsertList.size())
        return std::string(Lists.InsertList[size_t(entry)]);
    if (size_t(entry) < Lists.ItemList.size())
        return std::string(Lists.ItemList[size_t(entry)]);
    return {};
}

CompletionPopup::Word CompletionPopup::WordAtCaret() const
{
    Word word;
    if (!Bound)
        return word;
    const long caret = Bound->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS);
    const long line = Bound->SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION, static_cast<unsigned long>(caret));
    const long lineStart = Bound->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, static_cast<unsigned long>(line));
    if (caret < lineStart)
        return word;
    const QByteArray bytes = Bound->bytes(int(lineStart), int(caret)).left(int(caret - lineStart));
    const QString text = Bound->isUtf8() ? QString::fromUtf8(bytes) : QString::fromLatin1(bytes);
    const std::string before = OneBytePerUnit(text);
    const size_t start = CompletionWordStart(before);
    const long startBytes = Bound->isUtf8() ? long(text.left(int(start)).toUtf8().size()) : long(start);
    word.Valid = true;
    word.Line = int(line);
    word.Start = lineStart + startBytes;
    word.Caret = caret;
    word.Prefix = before.substr(start);
    return word;
}

void CompletionPopup::Filter(const Word& word)
{
    Model->SetPrefix(word.Prefix);
    if (Model->rowCount() == 0) {
        // Nothing to offer: the list does not cover the text, but the completion goes on,
        // so that a Backspace back to matching text shows it again.
        hide();
        return;
    }
    if (!currentIndex().isValid())
        setCurrentIndex(Model->index(0));
    if (!isVisible()) {
        Place();
        show(); // a new window comes up on top: no raise() needed
    }
    scrollTo(currentIndex());
}

void CompletionPopup::Open()
{
    if (Active) {
        Follow();
        return;
    }
    const Word word = WordAtCaret();
    if (!word.Valid)
        return;
    Active = true;
    OpenLine = word.Line;
    OpenStart = word.Start;
    Model->Forget();
    Filter(word);
}

void CompletionPopup::Close()
{
    Active = false;
    hide();
    OpenLine = -1;
}

void CompletionPopup::Follow()
{
    const Word word = WordAtCaret();
    // The caret left the word the list was opened for.
    if (!word.Valid || word.Line != OpenLine || word.Start != OpenStart) {
        Close();
        return;
    }
    Filter(word);
}

void CompletionPopup::Place()
{
    if (!Bound)
        return;
    const long x = Bound->SendScintilla(QsciScintillaBase::SCI_POINTXFROMPOSITION, 0UL, OpenStart);
    const long y = Bound->SendScintilla(QsciScintillaBase::SCI_POINTYFROMPOSITION, 0UL, OpenStart);
    const long h = Bound->SendScintilla(QsciScintillaBase::SCI_TEXTHEIGHT, static_cast<unsigned long>(OpenLine));
    QPoint at = Bound->viewport()->mapToGlobal(QPoint(int(x), int(y + h)));
    const QScreen* screen = Bound->screen() ? Bound->screen() : QGuiApplication::primaryScreen();
    if (screen) {
        const QRect area = screen->availableGeometry();
        if (at.y() + height() > area.bottom())
            at.setY(Bound->viewport()->mapToGlobal(QPoint(0, int(y))).y() - height());
        at.setX(qBound(area.left(), at.x(), qMax(area.left(), area.right() - width())));
        at.setY(qMax(area.top(), at.y()));
    }
    move(at);
}

int CompletionPopup::ListStep(int key)
{
    switch (key) {
    case Qt::Key_Up: return -1;
    case Qt::Key_Down: return 1;
    case Qt::Key_PageUp: return -VisibleRows;
    default: return VisibleRows;
    }
}

void CompletionPopup::MoveSelection(int delta)
{
    const int count = Model->rowCount();
    if (count == 0)
        return;
    const int row = currentIndex().isValid() ? currentIndex().row() : 0;
    const int next = qBound(0, row + delta, count - 1);
    setCurrentIndex(Model->index(next));
    scrollTo(currentIndex());
}

void CompletionPopup::Accept()
{
    const int entry = SelectedEntry();
    if (!Bound || entry < 0 || size_t(entry) >= Lists.ItemList.size())
        return;
    const Word word = WordAtCaret();
    if (!word.Valid)
        return;
    Accepting = true;
    Bound->beginUndoAction();
    Bound->SendScintilla(QsciScintillaBase::SCI_SETSEL, static_cast<unsigned long>(word.Start), word.Caret);
    Bound->replaceSelectedText(Win1251ToQString(Lists.ItemList[size_t(entry)]));
    Bound->endUndoAction();
    Accepting = false;
}

void CompletionPopup::CharAdded(int ch)
{
    if (ch == Trigger && !Accepting && !Active)
        Open();
}

bool CompletionPopup::event(QEvent* event)
{
    if (event->type() == QEvent::WindowActivate && Bound && Bound->window() != this)
        Bound->activateWindow();
    return QListView::event(event);
}

bool CompletionPopup::eventFilter(QObject* watched, QEvent* event)
{
    // Events of the editor's own destruction still pass through here: tell them by the
    // plain objects, before the editor is used as one.
    if (Forwarding || !watched || (watched != BoundEditorObject && watched != BoundViewportObject))
        return QListView::eventFilter(watched, event);
    if (event->type() == QEvent::Destroy || event->type() == QEvent::ChildRemoved || !Bound)
        return false;
    if (watched == BoundViewportObject) {
        // A click in the text moves the caret away from the word.
        if (event->type() == QEvent::MouseButtonPress && Active)
            Close();
        return false;
    }
    switch (event->type()) {
    case QEvent::ShortcutOverride: {
        auto* key = static_cast<QKeyEvent*>(event);
        if (IsCtrlSpace(key) || (IsOpen() && ListKey(key))) {
            event->accept();
            return true;
        }
        return false;
    }
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        if (IsCtrlSpace(key)) {
            Open();
            return true;
        }
        if (!Active)
            return false;
        // While nothing matches no list is shown, and the keys that move in it are the
        // editor's; moving the caret is following the word like any other key.
        const bool shown = IsOpen();
        switch (key->key()) {
        case Qt::Key_Escape:
            Close();
            return shown;
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
            if (!shown)
                break;
            MoveSelection(ListStep(key->key()));
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
            // These never accept an entry: the editor takes the key as usual.
            Close();
            return false;
        default:
            break;
        }
        if (IsEndOfToken(key)) {
            Accept();
            Close();
            return false; // the editor then types the character
        }
        // Any other key: let the editor take it now, then follow the word
        // (typing narrows the list, Backspace widens it, leaving it closes it).
        Forwarding = true;
        static_cast<QObject*>(Bound.data())->event(key);
        Forwarding = false;
        if (Bound && Active)
            Follow();
        return true;
    }
    case QEvent::FocusOut:
        // The list's own window taking the activation is no reason to close
        // (some platforms activate every window shown); it hands it back.
        if (QApplication::activeWindow() != this)
            Close();
        return false;
    case QEvent::Hide:
        Close();
        return false;
    default:
        return false;
    }
}
