// What a failed read or write tells the user: the reason in Russian words, never the
// system's or the library's English ones.
#include "text/SystemError.h"
#include "text/TextFile.h"
#include "xml/XXmlDom.h"

#include "support/ErrorOf.h"
#include "support/SmallDisk.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <new>
#include <stdexcept>
#include <system_error>

namespace {

// What the user is told of a failed action.
std::string Message(const std::function<void()>& action)
{
    // ErrorMessage is handed over as the function that words the caught error, the same one the
    // last test here calls directly on exceptions.
    return ErrorOf(action, ErrorMessage);
}

// A word of Latin letters in the message outside the path it names: English has leaked in.
bool HasLatinWord(std::string message, const QString& path)
{
    // The message carries the path as encoded bytes, so it has to be searched for in that form and
    // not as a QString.
    const std::string named = QFile::encodeName(path).toStdString();
    // The check for an empty path must come first: find of an empty string succeeds at 0 every
    // time and erasing nothing would loop for ever. Each pass removes one occurrence, so a path
    // named twice goes completely.
    for (size_t at; !named.empty() && (at = message.find(named)) != std::string::npos;)
        message.erase(at, named.size());
    // Two Latin letters in a row make a word, so a single one passes, while Cyrillic letters lie
    // outside both ranges.
    return QString::fromUtf8(message.c_str()).contains(QRegularExpression("[A-Za-z]{2,}"));
}

TEST(ErrorText, FailedReadsAndWritesSayWhyInRussian)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QString dir = tmp.path();
    ASSERT_TRUE(QDir().mkpath(dir + "/rooms.pua"));
    // An ordinary file, which the cases below also use as if it were a folder: "plain.pua/x" fails
    // at a part of the path, not at its last name.
    ReplaceFile(dir + "/plain.pua", "x\r\n");
    // The path is handed to the action instead of being captured, so the checks look for the very
    // path that failed. The name of 300 letters exceeds the 255 bytes that Linux file systems
    // commonly allow.
    struct Case {
        const char* what;
        QString path;
        std::function<void(const QString&)> action;
        const char* why;
    } cases[] = {
        {"read, missing", dir + "/none.pua", [](const QString& p) { ReadFileBytes(p); }, "нет такого файла или папки"},
        {"read, a folder", dir + "/rooms.pua", [](const QString& p) { ReadLines(p); }, "это папка"},
        {"read, through a file", dir + "/plain.pua/x", [](const QString& p) { ReadFileBytes(p); },
         "часть пути не является папкой"},
        {"write, a folder", dir + "/rooms.pua", [](const QString& p) { ReplaceFile(p, "x"); }, "это папка"},
        {"write, no folder", dir + "/gone/main.pua", [](const QString& p) { ReplaceFile(p, "x"); },
         "нет такого файла или папки"},
        {"write, through a file", dir + "/plain.pua/x", [](const QString& p) { ReplaceFile(p, "x"); },
         "часть пути не является папкой"},
        {"write, too long a name", dir + "/" + QString(300, QLatin1Char('x')),
         [](const QString& p) { ReplaceFile(p, "x"); }, "слишком длинное имя файла"},
        {"load, missing", dir + "/none.xml",
         [](const QString& p) { TXmlDDocument().LoadFromFile(QFile::encodeName(p).toStdString()); },
         "нет такого файла или папки"},
        {"load, a folder", dir + "/rooms.pua",
         [](const QString& p) { TXmlDDocument().LoadFromFile(QFile::encodeName(p).toStdString()); }, "это папка"},
    };
    for (const Case& c : cases) {
        const std::string message = Message([&] { c.action(c.path); });
        EXPECT_NE(message.find(c.why), std::string::npos) << c.what << ": " << message;
        // The path is itself full of Latin words, such as "none" and "pua", which is why it goes
        // to HasLatinWord too.
        EXPECT_NE(message.find(QFile::encodeName(c.path).toStdString()), std::string::npos) << c.what << ": " << message;
        EXPECT_FALSE(HasLatinWord(message, c.path)) << c.what << ": " << message;
    }
}

TEST(ErrorText, AFullOrReadOnlyDiskSaysSo)
{
    SmallDisk disk("size=64k");
    if (!disk.Ok())
        GTEST_SKIP() << disk.Reason();
    const QString target = QString::fromStdString(disk.Path()) + "/main.pua";
    // 200000 bytes are about three times the 65536 the disk holds, so the write fails even with
    // nothing else there.
    std::string message = Message([&] { ReplaceFile(target, std::string(200000, 'n')); });
    EXPECT_NE(message.find("на диске нет места"), std::string::npos) << message;
    EXPECT_FALSE(HasLatinWord(message, target)) << message;
    // Written while the disk still accepts it, and outside Message, so an exception here fails the
    // test. The read-only attempt then meets an existing file.
    ReplaceFile(target, "old\r\n");
    if (!disk.SetReadOnly(true))
        GTEST_SKIP() << "the tmpfs cannot be made read-only";
    message = Message([&] { ReplaceFile(target, "new\r\n"); });
    EXPECT_NE(message.find("только для чтения"), std::string::npos) << message;
    EXPECT_FALSE(HasLatinWord(message, target)) << message;
    disk.SetReadOnly(false);
}

TEST(ErrorText, EverySystemErrorNumberHasARussianText)
{
    // Linux error numbers end well below 300, so the range also takes in numbers without a
    // meaning, and 0: these too need a text that is not empty and not English.
    for (int error = 0; error < 300; ++error) {
        const std::string text = SystemErrorText(error);
        EXPECT_FALSE(text.empty()) << error;
        // With an empty path nothing is cut out and the whole text is checked.
        EXPECT_FALSE(HasLatinWord(text, QString())) << error << ": " << text;
    }
    EXPECT_EQ(SystemErrorText(EACCES), "нет доступа");
    EXPECT_EQ(SystemErrorText(ENOSPC), "на диске нет места");
}

// Our own errors carry Russian texts and are shown as they are; the standard library's
// carry English ones, and are put in Russian words.
TEST(ErrorText, ExceptionsOfTheStandardLibraryAreShownInRussian)
{
    EXPECT_EQ(ErrorMessage(std::runtime_error("Проект не открыт")), "Проект не открыт");
    // The same exception type appears below with an English text, so the type alone cannot decide
    // whether a text is shown as it is.
    EXPECT_EQ(ErrorMessage(std::out_of_range("Индекс списка вне границ (5)")), "Индекс списка вне границ (5)");
    // The reason has to follow from the error code, since what() of this exception holds "write"
    // and an English description.
    EXPECT_NE(ErrorMessage(std::system_error(ENOSPC, std::generic_category(), "write")).find("на диске нет места"),
              std::string::npos);
    for (const std::string& message :
         {ErrorMessage(std::bad_alloc()), ErrorMessage(std::out_of_range("vector::_M_range_check: __n (which is 5)")),
          ErrorMessage(std::invalid_argument("stoi")), ErrorMessage(std::length_error("basic_string::_M_create")),
          ErrorMessage(std::runtime_error("locale::facet::_S_create_c_locale name not valid")),
          ErrorMessage(std::system_error(ENOSPC, std::generic_category(), "write"))}) {
        EXPECT_FALSE(message.empty());
        EXPECT_FALSE(HasLatinWord(message, QString())) << message;
    }
}

} // namespace
