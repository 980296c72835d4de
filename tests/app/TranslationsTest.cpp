// Qt's own texts in Russian: every standard button, menu item and label that the IDE's
// dialogs, editors and workspace windows show holds no Latin letter (bar "OK", which the
// Russian translation keeps, and file patterns).
#include "app/Translations.h"

#include <QAbstractButton>
#include <QFileDialog>
#include <QInputDialog>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMessageBox>
#include <QRegularExpression>
#include <Qsci/qsciscintilla.h>
#include <gtest/gtest.h>
#include <memory>

namespace {

// The texts of a widget's buttons, labels and actions that still read as English.
QStringList English(const QStringList& texts)
{
    static const QRegularExpression latin(QStringLiteral("[A-Za-z]"));
    QStringList english;
    for (QString text : texts) {
        text.remove(QRegularExpression(QStringLiteral("\\(.*\\)|\\t.*$"))); // patterns, shortcuts
        text.remove(QStringLiteral("OK"));
        if (text.contains(latin))
            english << text;
    }
    return english;
}

QStringList Texts(QWidget* widget)
{
    QStringList texts;
    for (auto* b : widget->findChildren<QAbstractButton*>())
        texts << b->text() << b->toolTip();
    for (auto* l : widget->findChildren<QLabel*>())
        texts << l->text();
    for (auto* a : widget->findChildren<QAction*>())
        texts << a->text();
    return texts;
}

QStringList Texts(const QMenu* menu)
{
    QStringList texts;
    for (const QAction* a : menu->actions())
        texts << a->text();
    return texts;
}

} // namespace

TEST(Translations, QtsOwnTextsAreRussianWhileInstalled)
{
    auto russian = std::make_unique<RussianTranslations>();
    ASSERT_TRUE(russian->QtTextsLoaded()) << "Qt's Russian translation was not found";

    QMessageBox question(QMessageBox::Question, QStringLiteral("Zudere IDE"), QStringLiteral("?"),
                         QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    EXPECT_EQ(question.button(QMessageBox::Yes)->text(), QStringLiteral("&Да"));
    EXPECT_EQ(question.button(QMessageBox::No)->text(), QStringLiteral("&Нет"));
    EXPECT_EQ(question.button(QMessageBox::Cancel)->text(), QStringLiteral("Отмена"));

    QInputDialog input;
    input.show();
    EXPECT_EQ(English(Texts(&input)), QStringList());

    QFileDialog files(nullptr, QStringLiteral("Открыть"), QDir::tempPath(), QStringLiteral("Проекты (*.xml)"));
    files.setOption(QFileDialog::DontUseNativeDialog);
    files.show();
    EXPECT_EQ(English(Texts(&files)), QStringList());

    QsciScintilla editor;
    std::unique_ptr<QMenu> menu(editor.createStandardContextMenu());
    EXPECT_EQ(English(Texts(menu.get())), QStringList());
    EXPECT_TRUE(Texts(menu.get()).contains(QStringLiteral("В&ставить")));

    QMdiArea area;
    QMdiSubWindow* window = area.addSubWindow(new QWidget);
    area.show();
    window->show();
    EXPECT_EQ(English(Texts(window->systemMenu())), QStringList());

    // Removed again with the object: the other tests of this program see Qt as it was.
    russian.reset();
    std::unique_ptr<QMenu> english(editor.createStandardContextMenu());
    EXPECT_TRUE(Texts(english.get()).contains(QStringLiteral("&Paste")));
}
