/*
 * Puts the program's messages and questions to the user through modal Qt dialogs with Parent as
 * their parent. Message texts are shortened by Shown, and the file dialogs turn their filters into
 * Qt's form with QtFilter. OpenFile and OpenFiles both go through RunOpen, which keeps the last
 * folder and name filter in Remembered under the filter string as the caller gave it. A cancelled
 * question comes back as Cancel, false or an empty result.
 */
#include "app/QtDialogs.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>

namespace {
QString Title()
{
    QString t = QGuiApplication::applicationDisplayName();
    return t.isEmpty() ? QStringLiteral("Zudere IDE") : t;
}

// A message box lays out its whole text, wrapped: a title or name of megabytes in a
// question would stop the program for minutes. No box shows more than this anyway.
QString Shown(const QString& text)
{
    // Counted in UTF-16 units: a text of 4000 is shown whole, one of 4001 becomes its first 4000
    // and an ellipsis.
    constexpr qsizetype Longest = 4000;
    return text.size() > Longest ? text.left(Longest) + QChar(0x2026) : text;
}
} // namespace

Dialogs::Answer QtDialogs::AskYesNoCancel(const QString& text)
{
    QMessageBox box(QMessageBox::Question, Title(), Shown(text),
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, Parent);
    box.setDefaultButton(QMessageBox::Yes);
    // Escape and closing the box both give Cancel, so leaving the question unanswered is not taken
    // for a No.
    box.setEscapeButton(QMessageBox::Cancel);
    switch (box.exec()) {
    case QMessageBox::Yes: return Answer::Yes;
    case QMessageBox::No: return Answer::No;
    default: return Answer::Cancel;
    }
}

void QtDialogs::Information(const QString& text)
{
    QMessageBox box(QMessageBox::NoIcon, Title(), Shown(text), QMessageBox::Ok, Parent);
    box.exec();
}

void QtDialogs::Warning(const QString& text)
{
    QMessageBox box(QMessageBox::Warning, Title(), Shown(text), QMessageBox::Ok, Parent);
    box.exec();
}

bool QtDialogs::InputBox(const QString& caption, const QString& prompt, QString& value)
{
    QInputDialog dialog(Parent);
    dialog.setWindowTitle(caption);
    dialog.setLabelText(prompt);
    // The caller's value is what the field starts with; it is written again only after OK, so a
    // cancelled dialog leaves it as it was.
    dialog.setTextValue(value);
    // Wide enough for its title beside the window manager's buttons: a title wider than
    // the window is cut. The dialog takes its width from its line edit.
    if (auto* edit = dialog.findChild<QLineEdit*>())
        edit->setMinimumWidth(dialog.fontMetrics().horizontalAdvance(caption) * 3 / 2 + 120);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    value = dialog.textValue();
    return true;
}

QString QtDialogs::QtFilter(const QString& filter)
{
    if (!filter.contains(QLatin1Char('|')))
        return filter;
    QStringList parts = filter.split(QLatin1Char('|'));
    QStringList result;
    // Parts go in pairs of name and patterns. A last name without patterns is dropped: "A|*.a|B"
    // gives only "A (*.a)".
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts[i + 1];
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        // Both values go into one arg call, so a "%2" inside a name is not taken for a place to
        // fill in.
        result << QStringLiteral("%1 (%2)").arg(parts[i], patterns);
    }
    return result.join(QStringLiteral(";;"));
}

QStringList QtDialogs::RunOpen(const QString& caption, const QString& folder, const QString& filter, bool many)
{
    // The first use of a filter makes an empty record here. A folder given by the caller goes
    // before the remembered one.
    Memory& m = Remembered[filter];
    QFileDialog dialog(Parent, caption, folder.isEmpty() ? m.Folder : folder, QtFilter(filter));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(many ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    if (!m.SelectedFilter.isEmpty())
        dialog.selectNameFilter(m.SelectedFilter);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    QStringList files = dialog.selectedFiles();
    // Reached only after OK, so a cancelled dialog changes nothing in the record's fields. The
    // name filter is kept in Qt's form, the one selectNameFilter needs next time.
    m.SelectedFilter = dialog.selectedNameFilter();
    if (!files.isEmpty())
        m.Folder = QFileInfo(files.front()).absolutePath();
    return files;
}

QString QtDialogs::OpenFile(const QString& caption, const QString& folder, const QString& filter)
{
    QStringList files = RunOpen(caption, folder, filter, false);
    return files.isEmpty() ? QString() : files.front();
}

QStringList QtDialogs::OpenFiles(const QString& caption, const QString& folder, const QString& filter)
{
    return RunOpen(caption, folder, filter, true);
}

QString QtDialogs::SaveFile(const QString& caption, const QString& folder, const QString& filter,
                            const QString& defaultSuffix)
{
    QFileDialog dialog(Parent, caption, folder, QtFilter(filter));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // The suffix may come with or without its dot: ".pua" and "pua" both become "pua".
    if (!defaultSuffix.isEmpty())
        dialog.setDefaultSuffix(defaultSuffix.startsWith(QLatin1Char('.')) ? defaultSuffix.mid(1) : defaultSuffix);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().front();
}

QString QtDialogs::BrowseFolder(const QString& caption, const QString& folder)
{
    return QFileDialog::getExistingDirectory(Parent, caption, folder, QFileDialog::ShowDirsOnly);
}

QList<int> QtDialogs::ChooseItems(const QString& caption, const QString& prompt, const QStringList& items,
                                  bool several)
{
    QDialog dialog(Parent);
    dialog.setWindowTitle(caption);
    // The dialog owns the layout, label, list and buttons; being on the stack, it deletes them on
    // every return.
    auto* column = new QVBoxLayout(&dialog);
    auto* label = new QLabel(prompt, &dialog);
    label->setWordWrap(true);
    column->addWidget(label);
    auto* list = new QListWidget(&dialog);
    for (const QString& text : items) {
        auto* item = new QListWidgetItem(text, list);
        if (several) {
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            // Everything starts ticked, so pressing OK at once chooses the whole list.
            item->setCheckState(Qt::Checked);
        }
    }
    // Making row 0 current also selects it, so a single choice has an answer from the start. With
    // several, only the ticks count.
    if (!items.isEmpty())
        list->setCurrentRow(0);
    // As wide as the longest item plus 60, within limits: a hint of 300 gives 420, 500 gives 560,
    // and 1000 gives 900.
    list->setMinimumWidth(qBound(420, list->sizeHintForColumn(0) + 60, 900));
    column->addWidget(list);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    if (!several)
        QObject::connect(list, &QListWidget::itemDoubleClicked, &dialog, &QDialog::accept);
    column->addWidget(buttons);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    QList<int> chosen;
    // Rows were added in the order of items, so a row number is an index into items and the result
    // comes in rising order.
    for (int i = 0; i < list->count(); ++i)
        if (several ? list->item(i)->checkState() == Qt::Checked : list->item(i)->isSelected())
            chosen << i;
    return chosen;
}

void QtDialogs::Beep()
{
    QApplication::beep();
}
