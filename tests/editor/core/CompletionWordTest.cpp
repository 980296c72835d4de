#include "editor/core/CompletionWord.h"
#include "text/CodePage.h"

#include <gtest/gtest.h>

namespace {
// The word completed at the end of a line typed so far (UTF-8 in, UTF-8 out).
std::string WordOf(const char* utf8)
{
    const std::string text = QStringToWin1251(QString::fromUtf8(utf8));
    return Win1251ToQString(text.substr(CompletionWordStart(text))).toStdString();
}
} // namespace

TEST(CompletionWord, EndsAtBlanksOperatorsBracketsAndQuotes)
{
    const std::pair<const char*, const char*> cases[] = {
        {"", ""},
        {"has", "has"},
        {"  go has_item", "has_item"},
        {"\tx2", "x2"},
        {"x=has", "has"},
        {"f(a,has", "has"},
        {"n+has", "has"}, {"n-has", "has"}, {"n*has", "has"}, {"n/has", "has"}, {"n%has", "has"},
        {"n^has", "has"}, {"#has", "has"}, {"a~=has", "has"}, {"a==has", "has"}, {"a;has", "has"},
        {"obj:has", "has"}, {"t[has", "has"}, {"t{has", "has"}, {"a|b&has", "has"},
        {"s = \"has", "has"}, {"s = 'has", "has"}, {"s = `has", "has"},
        {"«фонарь", "фонарь"}, {"№ёлка", "ёлка"},
        {"x=", ""}, {"f(", ""}, {"a ", ""},
    };
    for (const auto& [typed, word] : cases)
        EXPECT_EQ(WordOf(typed), word) << typed;
}

TEST(CompletionWord, KeepsNamesWithDotsAndTagsWhole)
{
    const std::pair<const char*, const char*> cases[] = {
        {"x = io.", "io."},
        {"string.format", "string.format"},
        {"a..io.w", "io.w"},   // two dots join strings
        {"a...", ""},
        {"s = \"<a", "<a"},
        {"x=</", "</"},
        {"p(\"</a", "</a"},
        {"<b>", "<b>"},
        {"x=</b>", "</b>"},
        {"<", "<"},
        {"a<b", "<b"},          // a comparison looks like a tag: the list shows only on request
        {"x>", ""},             // a ">" that closes no tag is an operator
        {"a >", ""},
        {"x/y", "y"},           // a "/" that opens no closing tag too
    };
    for (const auto& [typed, word] : cases)
        EXPECT_EQ(WordOf(typed), word) << typed;
}
