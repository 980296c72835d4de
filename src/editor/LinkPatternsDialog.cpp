/*
 * Builds a form with two lists of names and carries them between its fields and the rooms'
 * patterns. Load fills the fields from the patterns in use, and Apply hands both lists back
 * together. The constructor leaves the fields empty, so Load has to run before the user sees the
 * dialog, or OK would apply empty fields.
 */
#include "editor/LinkPatternsDialog.h"

#include "editor/ProjectRooms.h"
#include "text/CodePage.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

LinkPatternsDialog::LinkPatternsDialog(ProjectRooms& rooms, QWidget* parent) : QDialog(parent), Rooms(rooms)
{
    setObjectName(QStringLiteral("LinkPatternsDialog"));
    setWindowTitle(QStringLiteral("Ссылки на комнаты"));
    auto* layout = new QVBoxLayout(this);
    auto* note = new QLabel(QStringLiteral(
        "Ссылкой на комнату считается значение HTML-атрибута из первого списка (кроме адресов, имён файлов "
        "и якорей) и строка — первый аргумент функции перехода из второго списка. Ссылки в комментариях "
        "не учитываются. Имена разделяются запятыми."));
    note->setWordWrap(true);
    layout->addWidget(note);
    auto* form = new QFormLayout;
    // Made without a parent; the dialog becomes their owner when the form joins its layout.
    Attributes = new QLineEdit;
    Functions = new QLineEdit;
    form->addRow(QStringLiteral("Атрибуты HTML:"), Attributes);
    form->addRow(QStringLiteral("Функции перехода:"), Functions);
    layout->addLayout(form);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::RestoreDefaults);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("ОК"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Отмена"));
    buttons->button(QDialogButtonBox::RestoreDefaults)->setText(QStringLiteral("По умолчанию"));
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        Apply();
        accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Only the fields change here. The patterns in use stay as they are until OK, so Cancel drops
    // the defaults again.
    connect(buttons->button(QDialogButtonBox::RestoreDefaults), &QPushButton::clicked, this, [this] {
        const LinkPatterns defaults;
        Attributes->setText(Win1251ToQString(JoinNameList(defaults.Attributes)));
        Functions->setText(Win1251ToQString(JoinNameList(defaults.JumpFunctions)));
    });
    layout->addWidget(buttons);
    resize(520, 200);
}

void LinkPatternsDialog::Load()
{
    Attributes->setText(Win1251ToQString(JoinNameList(Rooms.Patterns().Attributes)));
    Functions->setText(Win1251ToQString(JoinNameList(Rooms.Patterns().JumpFunctions)));
}

void LinkPatternsDialog::Apply()
{
    LinkPatterns patterns;
    // The fields hold Unicode; the names go back to Windows-1251, the encoding Load decodes them
    // from.
    patterns.Attributes = SplitNameList(QStringToWin1251(Attributes->text()));
    patterns.JumpFunctions = SplitNameList(QStringToWin1251(Functions->text()));
    Rooms.SetPatterns(patterns);
}
