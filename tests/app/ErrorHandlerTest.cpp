// The error a command ends with is shown in Russian: ours as raised, the standard library's
// and the system's in our own words, also with Qt's Russian translation installed.
#include "app/ErrorHandler.h"
#include "app/Translations.h"
#include "text/TextFile.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace {

// The messages the handler shows while it lives.
class ShownErrors {
public:
    ShownErrors() { Old = SetErrorHandler([this](const QString& m) { Shown << m; }); }
    ~ShownErrors() { SetErrorHandler(Old); }
    QStringList Shown;

private:
    ErrorHandler Old;
};

TEST(ErrorHandlerTest, AnErrorOfTheStandardLibraryIsShownInRussianAndOursAsRaised)
{
    ShownErrors errors;
    EXPECT_FALSE(Guarded([] { (void)std::vector<int>().at(3); }));
    EXPECT_FALSE(Guarded([] { throw std::runtime_error("Проект не открыт"); }));
    ASSERT_EQ(errors.Shown.size(), 2);
    EXPECT_FALSE(errors.Shown[0].contains(QRegularExpression("[A-Za-z]{2,}"))) << errors.Shown[0].toStdString();
    EXPECT_EQ(errors.Shown[1], QString::fromUtf8("Проект не открыт"));
}

TEST(ErrorHandlerTest, FileErrorsKeepOurWordsUnderQtsRussianTranslation)
{
    RussianTranslations russian;
    if (!russian.QtTextsLoaded())
        GTEST_SKIP() << "Qt's Russian translation is not installed";
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    ShownErrors errors;
    EXPECT_FALSE(Guarded([&] { ReplaceFile(tmp.filePath("gone/main.pua"), "x"); }));
    ASSERT_EQ(errors.Shown.size(), 1);
    EXPECT_TRUE(errors.Shown[0].endsWith(QString::fromUtf8(": нет такого файла или папки"))) << errors.Shown[0].toStdString();
}

} // namespace
