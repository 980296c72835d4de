/*
 * Shows the current project's properties for editing and writes title and author back into its
 * registry record. ShowFor fills the boxes and Button1Click stores them; each asks the registry
 * for the current project anew, and no pointer to it is kept between them. The dialog is only ever
 * hidden, so one object serves every showing. changeEvent brings it back to the front when it
 * loses the activation.
 */
#include "project/PropertiesDialog.h"

#include "host/ErrorReport.h"
#include "host/MainFrame.h"
#include "project/Registry.h"
#include "text/CodePage.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <stdexcept>

namespace {
constexpr int ClientWidth = 311;
constexpr int ClientHeight = 155;

// Names the field in the message, so that the user knows which of the two boxes to correct.
std::string ModelText(const QString& text, const char* field)
{
    try {
        return QStringToWin1251(text);
    } catch (const ECodePage& e) {
        throw std::runtime_error(std::string("Свойства проекта не изменены: поле \"") + field
                                 + "\" содержит символ, которого нет в кодировке Windows-1251 ("
                                 + e.what() + ")");
    }
}
} // namespace

TForm3::TForm3(MainFrame& host, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                          | Qt::WindowCloseButtonHint),
      Host(host)
{
    setObjectName(QStringLiteral("Form3"));
    setWindowTitle(QStringLiteral("Свойства проекта"));
    setModal(false);
    setSizeGripEnabled(false);
    setFixedSize(ClientWidth, ClientHeight);

    constexpr int left = 8;
    constexpr int width = ClientWidth - 2 * left;
    auto label = [this](const char* name, const char* text, int top) {
        auto* l = new QLabel(QString::fromUtf8(text), this);
        l->setObjectName(QString::fromLatin1(name));
        l->setGeometry(left, top, width, 16);
        return l;
    };
    auto edit = [this](const char* name, int top) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        e->setGeometry(left, top, width, 22);
        return e;
    };
    Label1 = label("Label1", "Название", 4);
    Edit1 = edit("Edit1", 20);
    Label2 = label("Label2", "Автор", 44);
    Edit2 = edit("Edit2", 60);
    Label3 = label("Label3", "Дата создания", 84);
    Edit3 = edit("Edit3", 100);
    // The creation date is never read back from this box.
    Edit3->setEnabled(false);
    Label1->setBuddy(Edit1);
    Label2->setBuddy(Edit2);

    auto button = [this](const char* name, const char* text, int x) {
        auto* b = new QPushButton(QString::fromUtf8(text), this);
        b->setObjectName(QString::fromLatin1(name));
        // A push button inside a QDialog is auto-default unless told otherwise, and Enter would
        // then click it.
        b->setAutoDefault(false);
        b->setDefault(false);
        b->setGeometry(x, 126, 90, 25);
        return b;
    };
    // Side by side under the edit boxes, centred.
    Button1 = button("Button1", "Ок", ClientWidth / 2 - 95);
    // ClientWidth / 2 is 155, so Button1 spans 60 to 150 and Button2 160 to 250: a gap of 10, with
    // 60 and 61 left at the sides.
    Button2 = button("Button2", "Отмена", ClientWidth / 2 + 5);
    // Button1Click can throw, and Qt does not support an exception leaving a slot, so the call
    // goes through Guarded.
    connect(Button1, &QPushButton::clicked, this, [this] { Guarded([this] { Button1Click(); }); });
    connect(Button2, &QPushButton::clicked, this, [this] { Guarded([this] { Button2Click(); }); });
    hide();
}

void TForm3::ShowFor()
{
    const project* p = Host.Reg().Current();
    if (!p)
        return;
    Edit1->setText(Win1251ToQString(p->Title));
    Edit2->setText(Win1251ToQString(p->Author));
    Edit3->setText(Win1251ToQString(p->Created));
    // A dialog already on screen is refilled where it stands, so a place the user moved it to is
    // kept.
    if (!isVisible())
        CentreOnParent();
    show();
    raise();
    activateWindow();
    Edit1->setFocus();
}

void TForm3::Button1Click()
{
    Registry& reg = Host.Reg();
    project* p = reg.Current();
    // The dialog is modeless: the project may have been closed while it was open.
    if (!p) {
        hide();
        return;
    }
    // Both texts are converted before anything changes.
    const std::string title = ModelText(Edit1->text(), "Название");
    const std::string author = ModelText(Edit2->text(), "Автор");
    p->Author = author;
    p->Title = title;
    p->Modified = true;
    // The root node's text must stay equal to Title, so both change together.
    reg.SetNodeText(p->RootNode, title);
    hide();
}

void TForm3::Button2Click()
{
    hide();
}

// QDialog itself would close on Escape, hence these keys end here and the rest are passed on.
void TForm3::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        event->accept(); // the dialog has no default or cancel button
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}

void TForm3::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    if (event->type() != QEvent::ActivationChange || !isVisible() || isActiveWindow())
        return;
    // Back to the front once the deactivation is over; a modal question (a message box,
    // a file dialog) keeps the activation while it is open.
    QTimer::singleShot(0, this, [this] {
        // Checked again because the dialog may have been hidden or activated before the timer
        // fired. With this as the timer's context, nothing runs once the dialog is destroyed.
        if (isVisible() && !isActiveWindow() && !QApplication::activeModalWidget()) {
            raise();
            activateWindow();
        }
    });
}

void TForm3::CentreOnParent()
{
    QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr;
    if (!owner)
        return;
    const QRect frame = owner->frameGeometry();
    // An owner centred at (500, 400) puts the 311 by 155 dialog at (345, 323).
    move(frame.center() - QPoint(width() / 2, height() / 2));
}
