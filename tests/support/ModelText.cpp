/*
 * Makes model texts from UTF-8 literals, and numbered filler lines.
 */
#include "support/ModelText.h"

#include "text/CodePage.h"

#include <QString>

std::string W1251(const char* utf8)
{
    return QStringToWin1251(QString::fromUtf8(utf8));
}

LineList W1251Lines(std::initializer_list<const char*> utf8Lines)
{
    LineList lines;
    for (const char* line : utf8Lines)
        lines.push_back(W1251(line));
    return lines;
}

LineList Numbered(const std::string& prefix, int count)
{
    LineList lines;
    for (int i = 1; i <= count; ++i)
        lines.push_back(prefix + " line " + std::to_string(i));
    return lines;
}
