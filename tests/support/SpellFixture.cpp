/*
 * Builds a Windows-1251 quest script from fixed word lists and a seeded number sequence, and notes
 * where the misspellings went. MakeSpellFixture walks the rooms and decides by room number which
 * line gets a misspelling; Builder makes the sentences, drawing correct words from one list and
 * taking misspellings in order from the others. Sentence records a misspelling under the number of
 * lines added so far, so its text must go into the very next Add. Each draw moves the shared Seed,
 * so an added or removed draw changes the text that follows.
 */
#include "support/SpellFixture.h"

#include "editor/core/SpellWords.h"
#include "text/CodePage.h"

#include <sstream>

namespace {
// The pieces join into one string, so all but the last end in a space; without it two words would
// merge. A word listed twice, such as "вода", is drawn twice as often.
const char* const kReal =
    "вы стоите у подножия старого маяка ветер гонит волны к берегу а над дверью скрипит ржавый "
    "фонарь дверь заперта на ней висит тяжёлый замок ключ подходит без ключа здесь не пройти мокрый "
    "песок обломки лодки и чайки набегают одна за другой вода подбирается самым камням в песке "
    "блестит старый берёте его винтовая лестница уходит вверх отсюда видно всё побережье углу стоит "
    "сундук полон старинных монет нашли сокровище тёмный коридор ведёт далеко вниз холодный свет "
    "луны падает сквозь узкое окно где-то капает тихо шумит море ночью огни города горят ярко путник "
    "долго шёл по дороге мимо леса поля реки ёлка ёж сказал она ответил он мы они были будет можно "
    "нужно очень только ещё уже почему когда потом снова сейчас вдруг медленно быстро красивый "
    "большой маленький новый последний первый второй каменный деревянный железный золотой "
    "серебряный синий зелёный белый чёрный красный открыть закрыть взять идти вернуться подняться "
    "спуститься осмотреть найти искать комната стена пол потолок окно стол стул книга письмо карта "
    "свеча лампа верёвка нож меч щит плащ шапка сапоги хлеб вино вода огонь дым тень голос шаги "
    "кто-нибудь что-то по-русски тишина";
const char* const kProseTypos =
    "превет сабака карова малако жолтый сонце лесница калидор сундк фанарь ключь дверъ тишына вадица "
    "зомок старинныи блистит падножие виршина корабыль песк волнны чайкы ветир бирег маяг лодкка "
    "камини сакровище манеты";
const char* const kCommentTypos = "коментарий праверка зделать исправет вопще канешно пожалуста сдесь тайнна стина";
const char* const kRoomTypos = "пещра башьня подвалл чердакк";
const char* const kCodeTypos = "провепка счтчик";

std::vector<std::string> Split(const char* utf8)
{
    std::vector<std::string> words;
    std::istringstream in(utf8);
    for (std::string w; in >> w;)
        words.push_back(Utf8ToWin1251(w));
    return words;
}

std::string W(const char* utf8)
{
    return Utf8ToWin1251(utf8);
}

// In Windows-1251 the small letters а to я are 0xE0 to 0xFF and their capitals lie 0x20 lower, so
// 0xEF becomes 0xCF; ё (0xB8) and Ё (0xA8) stand apart from that range. Other first bytes stay as
// they are.
std::string Capital(std::string word)
{
    unsigned char c = static_cast<unsigned char>(word[0]);
    if (c >= 0xE0)
        word[0] = char(c - 0x20);
    else if (c == 0xB8)
        word[0] = char(0xA8);
    return word;
}

class Builder {
public:
    SpellFixture Out;

    Builder() : Real(Split(kReal)), Prose(Split(kProseTypos)), Comments(Split(kCommentTypos)), Rooms(Split(kRoomTypos)) {}

    std::string Word() { return Real[Next() % Real.size()]; }

    // count words of prose; the misspelling, when one is due, goes in at a place of its own.
    std::string Sentence(int count, bool capital = true, std::vector<SpellFixtureWord>* typos = nullptr,
                         const std::vector<std::string>* from = nullptr, size_t* used = nullptr)
    {
        std::string s;
        // With typos null, from and used are not read, so they may be null too. -1 matches no k:
        // the sentence is all correct words, also once the list is used up. A misspelling costs no
        // extra draws: in 12 words, one draw picks the place and 11 pick words.
        const int at = typos && *used < from->size() ? int(Next() % unsigned(count)) : -1;
        for (int k = 0; k < count; ++k) {
            std::string w = k == at ? (*from)[(*used)++] : Word();
            // The line is not added yet, so the size of Out.Lines is the zero-based index it will
            // get.
            if (k == at)
                typos->push_back(SpellFixtureWord{Out.Lines.size(), w});
            // The record is capitalised along with the text, so "превет" in first place is noted
            // as "Превет" and still equals the word in the line.
            if (k == 0 && capital) {
                // A capital at a sentence's start is right; the misspelling keeps its own case.
                if (k == at)
                    typos->back().Word = w = Capital(w);
                else
                    w = Capital(w);
            }
            s += (k ? " " : "") + w;
        }
        return s;
    }

    // A sentence of prose that may carry the next of the 30.
    std::string ProseSentence(int count, bool typoDue)
    {
        return Sentence(count, true, typoDue ? &Out.InProse : nullptr, &Prose, &ProseUsed);
    }
    std::string CommentSentence(int count, bool typoDue)
    {
        return Sentence(count, false, typoDue ? &Out.InComments : nullptr, &Comments, &CommentsUsed);
    }

    void Add(const std::string& line) { Out.Lines.push_back(line); }

    unsigned Next()
    {
        // Unsigned arithmetic wraps, which the sequence relies on. The low bits of such a
        // generator repeat after short periods, so the lowest 8 are dropped before callers take a
        // remainder.
        Seed = Seed * 1103515245u + 12345u;
        return (Seed >> 8) & 0xFFFFFF;
    }

    std::vector<std::string> Real, Prose, Comments, Rooms;
    size_t ProseUsed = 0, CommentsUsed = 0;
    // Another seed gives other words and places but as many misspellings, as the room numbers
    // alone decide where one is due.
    unsigned Seed = 2026;
};
} // namespace

std::ostream& operator<<(std::ostream& out, const SpellFixtureWord& word)
{
    return out << word.Line << ": " << Win1251ToUtf8(word.Word);
}

SpellFixture MakeSpellFixture()
{
    Builder b;
    // Prose misspellings are due in rooms 3, 9 up to 195, which is 33 places for 30 words, so the
    // last goes into room 177. The tenth and last comment misspelling goes into room 178. With
    // fewer than 179 rooms some would be left out.
    const int roomCount = 200;
    for (int r = 0; r < roomCount; ++r) {
        // Misspellings every few rooms, in a different kind of place each time.
        const bool due = r % 6 == 3;
        // Room 3 gives kind 0 (the heading), room 9 kind 1, room 33 kind 5 (the link text), and
        // room 39 starts again with the heading.
        const int kind = (r / 6) % 6;
        const bool commentDue = r % 19 == 7;
        // Rooms 10, 60, 110 and 160 take the misspelt names 0 to 3. The room after each names it
        // in goto_room, and the one after that in its link text; none of these is recorded in
        // InProse.
        const std::string room = r % 50 == 10 ? b.Rooms[size_t(r / 50)] : W("комната") + std::to_string(r);
        const std::string next = W("комната") + std::to_string((r + 1) % roomCount);
        b.Add(W("-- ") + b.CommentSentence(6, commentDue && r % 2 == 1));
        b.Add(":" + room);
        b.Add("<h2>" + b.ProseSentence(3, due && kind == 0) + "</h2>");
        b.Add("<p>" + b.ProseSentence(12, due && kind == 1) + ".</p>");
        b.Add("<p class=\"text\">" + b.ProseSentence(12, false) + ",");
        b.Add(b.Sentence(8, false) + W(" — ") + b.ProseSentence(6, due && kind == 2) + "</p>");
        b.Add("<lua>");
        // Both names are also listed in kCodeTypos; change them together, or
        // SpellFixtureMisspellings no longer covers the variables.
        b.Add(W("local ") + (r % 40 == 5 ? W("провепка") : W("счтчик")) + " = " + std::to_string(r));
        b.Add("if has_item(\"" + b.Word() + "\") and x" + std::to_string(r) + " < 3 then");
        b.Add("  say(\"" + b.ProseSentence(8, due && kind == 3) + "!\") -- teh " + b.CommentSentence(3, false));
        b.Add("  goto_room(\"" + (r % 50 == 11 ? b.Rooms[size_t(r / 50)] : next) + "\")");
        b.Add("end");
        b.Add("--[[ " + b.CommentSentence(5, commentDue && r % 2 == 0));
        b.Add("     " + b.CommentSentence(5, false) + " ]]");
        b.Add("local text = [[" + b.ProseSentence(6, due && kind == 4));
        b.Add(b.ProseSentence(6, false) + "]]");
        b.Add("</lua>");
        // A room's name in prose is no misspelling, whatever the dictionary says.
        const std::string linkText = r % 50 == 12 ? W("Идти в ") + b.Rooms[size_t(r / 50)] : b.ProseSentence(4, due && kind == 5);
        // linkText was built after the previous Add, so a misspelling recorded in it has the index
        // of this line.
        b.Add("<a href=\"" + next + "\">" + linkText + "</a><br>");
        b.Add("<p>" + b.ProseSentence(14, false) + "</p>");
        b.Add("<p>" + b.ProseSentence(14, false) + "</p>");
    }
    for (const std::string& line : b.Out.Lines)
        for (size_t k = 0; k < line.size();) {
            if (!IsCyrillicLetter(static_cast<unsigned char>(line[k]))) {
                ++k;
                continue;
            }
            // A word starts at a letter and runs on through letters and hyphens: "кто-нибудь"
            // counts once, the dashes of "-- " not at all, and "комната7" once, ending at the
            // digit.
            ++b.Out.WordCount;
            while (k < line.size() && (IsCyrillicLetter(static_cast<unsigned char>(line[k])) || line[k] == '-'))
                ++k;
        }
    return b.Out;
}

std::vector<std::string> SpellFixtureRealWords()
{
    std::vector<std::string> words = Split(kReal);
    // The link texts to misspelt rooms start with this capitalised form, while kReal has only the
    // small one.
    words.push_back(W("Идти"));
    return words;
}

std::vector<std::string> SpellFixtureMisspellings()
{
    std::vector<std::string> words;
    for (const char* list : {kProseTypos, kCommentTypos, kRoomTypos, kCodeTypos})
        for (std::string& w : Split(list))
            words.push_back(std::move(w));
    return words;
}
