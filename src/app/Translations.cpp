#include "app/Translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <cstring>

namespace {
struct OwnText {
    const char* Context;
    const char* Source;
    const char* Russian;
};

// The editor component's context menu, worded as Qt's Russian line edit menu words it.
constexpr OwnText OwnTexts[] = {
    {"QsciScintilla", "&Undo", "&Отменить действие"},
    {"QsciScintilla", "&Redo", "&Повторить действие"},
    {"QsciScintilla", "Cu&t", "&Вырезать"},
    {"QsciScintilla", "&Copy", "&Копировать"},
    {"QsciScintilla", "&Paste", "В&ставить"},
    {"QsciScintilla", "Delete", "Удалить"},
    {"QsciScintilla", "Select All", "Выделить всё"},
    // The file dialog's type column, which Qt's translation leaves as it is.
    {"QAbstractFileIconProvider", "Folder", "Папка"},
    {"QAbstractFileIconProvider", "Drive", "Диск"},
    {"QAbstractFileIconProvider", "File", "Файл"},
};
} // namespace

QString OwnRussianTexts::translate(const char* context, const char* sourceText, const char*, int) const
{
    if (!context || !sourceText)
        return QString();
    for (const OwnText& t : OwnTexts)
        if (std::strcmp(context, t.Context) == 0 && std::strcmp(sourceText, t.Source) == 0)
            return QString::fromUtf8(t.Russian);
    return QString();
}

RussianTranslations::RussianTranslations()
{
    auto qt = std::make_unique<QTranslator>();
    // qtbase holds every text of the widgets we use; "qt_ru" would pull in modules we do not.
    Loaded = qt->load(QStringLiteral("qtbase_ru"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))
             || qt->load(QStringLiteral("qtbase_ru"), QStringLiteral("/usr/share/qt6/translations"));
    if (Loaded && QCoreApplication::installTranslator(qt.get()))
        Installed.push_back(std::move(qt));
    auto own = std::make_unique<OwnRussianTexts>();
    if (QCoreApplication::installTranslator(own.get()))
        Installed.push_back(std::move(own));
}

RussianTranslations::~RussianTranslations()
{
    for (auto& t : Installed)
        QCoreApplication::removeTranslator(t.get());
}

bool UseRussianWhereNoLocaleIsChosen()
{
    const QLocale system = QLocale::system();
    if (system.language() != QLocale::C)
        return false;
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    return true;
}
