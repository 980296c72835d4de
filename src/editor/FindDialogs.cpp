/*
 * Builds the find dialog and, through the same Build, the replace dialog, and turns their buttons
 * into signals. A click first rewrites the action flags in the options and then emits, so a
 * listener reads the request from Options() and the texts from the fields.
 */
#include "editor/FindDialogs.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TLSFindDialogW::TLSFindDialogW(QWidget* parent) : TLSFindDialogW(parent, false)
{
}

TLSFindDialogW::TLSFindDialogW(QWidget* parent, bool withReplace) : QDialog(parent)
{
    // Must come before SetOptions, which writes to the check boxes created here.
    Build(withReplace);
    // Forward only, no direction shown; case-sensitive until the box is cleared.
    SetOptions(frDown | frHideUpDown | frMatchCase);
}

void TLSFindDialogW::Build(bool withReplace)
{
    setModal(false);
    setWindowTitle(withReplace ? QStringLiteral("Заменить") : QStringLiteral("Найти"));

    auto* fields = new QFormLayout;
    FindEdit = new QLineEdit(this);
    FindEdit->setMaxLength(MaxTextLength);
    FindEdit->setMinimumWidth(260);
    fields->addRow(QStringLiteral("Образец:"), FindEdit);
    // In the plain find dialog ReplaceEdit and both replace buttons stay null.
    if (withReplace) {
        ReplaceEdit = new QLineEdit(this);
        ReplaceEdit->setMaxLength(MaxTextLength);
        fields->addRow(QStringLiteral("Заменить на:"), ReplaceEdit);
    }
    WholeWordBox = new QCheckBox(QStringLiteral("Только слово целиком"), this);
    MatchCaseBox = new QCheckBox(QStringLiteral("С учётом регистра"), this);
    auto* left = new QVBoxLayout;
    left->addLayout(fields);
    left->addWidget(WholeWordBox);
    left->addWidget(MatchCaseBox);
    left->addStretch();

    auto* buttons = new QVBoxLayout;
    FindNextButton = new QPushButton(QStringLiteral("Найти далее"), this);
    // Enter in a text field presses this button.
    FindNextButton->setDefault(true);
    buttons->addWidget(FindNextButton);
    if (withReplace) {
        ReplaceButton = new QPushButton(QStringLiteral("Заменить"), this);
        ReplaceAllButton = new QPushButton(QStringLiteral("Заменить всё"), this);
        buttons->addWidget(ReplaceButton);
        buttons->addWidget(ReplaceAllButton);
    }
    CloseButton = new QPushButton(QStringLiteral("Закрыть"), this);
    buttons->addWidget(CloseButton);
    buttons->addStretch();

    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addLayout(buttons);

    connect(FindNextButton, &QPushButton::clicked, this, &TLSFindDialogW::FindNextClicked);
    connect(CloseButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(WholeWordBox, &QCheckBox::toggled, this, [this](bool on) {
        FindOptions.setFlag(frWholeWord, on);
    });
    connect(MatchCaseBox, &QCheckBox::toggled, this, [this](bool on) {
        FindOptions.setFlag(frMatchCase, on);
    });
}

QString TLSFindDialogW::FindTextW() const
{
    return FindEdit->text();
}

void TLSFindDialogW::SetFindTextW(const QString& text)
{
    // The cut counts UTF-16 units, so a character stored as a surrogate pair uses two of the 255.
    FindEdit->setText(text.left(MaxTextLength));
}

void TLSFindDialogW::SetOptions(TFindOptions options)
{
    // Stored before the boxes change: setChecked emits toggled when the state differs, and the
    // handler then writes back the same bit.
    FindOptions = options;
    WholeWordBox->setChecked(options.testFlag(frWholeWord));
    MatchCaseBox->setChecked(options.testFlag(frMatchCase));
}

void TLSFindDialogW::Execute()
{
    // show() does nothing for a dialog already visible, so raising and activating bring it
    // forward.
    show();
    raise();
    activateWindow();
    FindEdit->setFocus();
    // With the old text selected, typing replaces it.
    FindEdit->selectAll();
}

void TLSFindDialogW::FindNextClicked()
{
    // Drops the request of an earlier replace: after a replace-all, 0x69 becomes 0x49 here and
    // 0x4B with frFindNext.
    FindOptions &= ~TFindOptions(frReplace | frReplaceAll);
    FindOptions |= frFindNext;
    emit OnFind();
}

TLSReplaceDialogW::TLSReplaceDialogW(QWidget* parent) : TLSFindDialogW(parent, true)
{
    // The base constructor has already created both buttons, so they can be connected here.
    connect(ReplaceButton, &QPushButton::clicked, this, [this] { ReplaceClicked(false); });
    connect(ReplaceAllButton, &QPushButton::clicked, this, [this] { ReplaceClicked(true); });
}

QString TLSReplaceDialogW::ReplaceTextW() const
{
    return ReplaceEdit->text();
}

void TLSReplaceDialogW::SetReplaceTextW(const QString& text)
{
    ReplaceEdit->setText(text.left(MaxTextLength));
}

void TLSReplaceDialogW::ReplaceClicked(bool all)
{
    // Leaves exactly one action flag: after a find, 0x4B is reduced to 0x49, and a single
    // replacement makes it 0x59.
    TFindOptions options = Options() & ~TFindOptions(frFindNext | frReplace | frReplaceAll);
    options |= all ? frReplaceAll : frReplace;
    SetOptions(options);
    emit OnReplace();
}
