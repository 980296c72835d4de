/*
 * Looks through the arguments for a help or version option, answers the first one found on
 * standard output and returns 0, or returns -1 when there is none.
 */
#include "app/CommandLine.h"

#include "app/MainWindow.h"

#include <QCoreApplication>
#include <QDir>
#include <cstdio>
#include <cstring>

namespace {
bool Is(const char* arg, const char* shortName, const char* longName)
{
    // The whole argument must match, case included: -V or -hv is no option here.
    return std::strcmp(arg, shortName) == 0 || std::strcmp(arg, longName) == 0;
}

void PrintVersion(int argc, char** argv, const char* version)
{
    std::printf("Zudere IDE %s\n", version);
    // The folders come from where the program is, which takes the application object.
    QCoreApplication app(argc, argv);
    const char* const lists[] = {"itemlist.txt", "insertlist.txt", "itemlist1.txt"};
    for (const char* name : lists) {
        const QString path = FindWordListFile(QString::fromLatin1(name), TForm1::WordListFolders());
        // The bytes from toLocal8Bit are a temporary that lives until the end of this statement,
        // so constData stays valid while printf reads it.
        std::printf("%s: %s\n", name,
                    path.isEmpty() ? "не найден" : QDir::toNativeSeparators(path).toLocal8Bit().constData());
    }
}
} // namespace

int AnswerInfoOptions(int argc, char** argv, const char* version)
{
    // Index 0 is skipped as the program's name. The order of the arguments decides: -v -h prints
    // only the version, and an option after a project file still counts.
    for (int i = 1; i < argc; ++i) {
        if (Is(argv[i], "-h", "--help")) {
            std::printf("Использование: zide [ФАЙЛ_ПРОЕКТА]\n"
                        "Среда разработки проектов квестов Zudere.\n"
                        "\n"
                        "Открывает сеанс прошлого запуска и, если указан, файл проекта (.xml).\n"
                        "Если программа уже запущена, файл проекта открывается в ней.\n"
                        "\n"
                        "  -h, --help     показать эту справку и выйти\n"
                        "  -v, --version  показать версию и где найдены списки слов, и выйти\n");
            return 0;
        }
        if (Is(argv[i], "-v", "--version")) {
            PrintVersion(argc, argv, version);
            return 0;
        }
    }
    return -1;
}
