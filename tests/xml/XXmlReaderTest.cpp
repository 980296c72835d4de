/*
 * Checks the pull reader, which turns a character stream into one item for each Read() until it
 * returns xiNone. SetStream comes first; after that Name(), Value(), Depth() and InTag() describe
 * the latest item. Most cases run through two helpers: Items() flattens the whole sequence into
 * one string, and ReadError() gives the message that stopped the reading. The remaining tests
 * cover switching and owning streams, long contents, contents that end near the edge of the
 * scratch buffer, and the lower TXmlReaderStream with its matching and push-back.
 */
#include "xml/XXml.h"

#include <gtest/gtest.h>
#include <sstream>
#include <string>

namespace {

// Line ends and control bytes shown, so that a sequence reads on one line.
std::string Shown(const std::string& s)
{
    // A carriage return becomes two characters, a backslash and an r, which is why expected
    // strings spell it \\r. Bytes such as \xC8 pass through unchanged.
    std::string out;
    for (char c : s) {
        if (c == '\r')
            out += "\\r";
        else if (c == '\n')
            out += "\\n";
        else if (c == '\t')
            out += "\\t";
        else
            out += c;
    }
    return out;
}

// Every item of the input as one string: "<a" start tag, "</a" end tag, "@n=v" attribute,
// "text[..]", "comment[..]", "cdata[..]", "pi[target|data]", "doctype[name|rest]".
std::string Items(const std::string& xml)
{
    // Declared before the reader and therefore destroyed after it; the false passed to SetStream
    // leaves ownership here.
    std::istringstream in(xml);
    TXmlReader r;
    r.SetStream(&in, false);
    std::string out;
    // The limit turns a reader that stops advancing into a test failure instead of an endless
    // loop.
    for (int guard = 0; guard < 1000; ++guard) {
        TXmlItemKind kind = r.Read();
        EXPECT_EQ(r.ItemKind(), kind);
        std::string n = Shown(r.Name()), v = Shown(r.Value());
        std::string item;
        switch (kind) {
        case xiProcessingInstruction: item = "pi[" + n + "|" + v + "]"; break;
        case xiDocumentType: item = "doctype[" + n + "|" + v + "]"; break;
        case xiComment: item = "comment[" + v + "]"; break;
        case xiCDATA: item = "cdata[" + v + "]"; break;
        case xiStartTag: item = "<" + n; break;
        case xiEndTag: item = "</" + n; break;
        case xiAttribute: item = "@" + n + "=" + v; break;
        case xiText: item = "text[" + v + "]"; break;
        case xiNone:
            EXPECT_TRUE(r.AtEnd());
            EXPECT_EQ(r.Read(), xiNone); // and so on, without touching the stream
            return out;
        }
        // These kinds have no name, so a name left over from an earlier tag or attribute would
        // show up here.
        if (kind == xiComment || kind == xiCDATA || kind == xiText) {
            EXPECT_EQ(r.Name(), "") << item;
        }
        // Likewise a tag must not carry the value of the attribute or text before it.
        if (kind == xiStartTag || kind == xiEndTag) {
            EXPECT_EQ(r.Value(), "") << item;
        }
        out += (out.empty() ? "" : " ") + item;
    }
    // Reached only when 1000 items went by without xiNone.
    ADD_FAILURE() << "no end";
    return out;
}

// Items read before the error are dropped and just the message is returned. An exception of
// another type is not caught and fails the test.
std::string ReadError(const std::string& xml)
{
    std::istringstream in(xml);
    TXmlReader r;
    r.SetStream(&in, false);
    try {
        for (int guard = 0; guard < 1000 && r.Read() != xiNone; ++guard) {
        }
    } catch (const EXmlReader& e) {
        return e.what();
    }
    return "(no error)";
}

} // namespace

TEST(XmlReader, ItemSequences)
{
    // An empty element gives a start and an end item, so "<a/>" and "<a></a>" look the same to the
    // caller. Bytes such as \x01 and \x1f count as blanks. Blank text is dropped outside the
    // top-level elements but kept inside them. Input that ends within an open element is no error
    // at this level: the sequence simply stops, as for "<a>text".
    struct Case { const char* in; const char* items; } cases[] = {
        {"", ""},
        {" \r\n\t\x01 ", ""},
        {"<?xml version=\"1.0\" encoding=\"windows-1251\"?>\r\n<a/>",
         "pi[xml|version=\"1.0\" encoding=\"windows-1251\"] <a </a"},
        // empty elements, with and without a blank before "/>"
        {"<a/>", "<a </a"},
        {"<a />", "<a </a"},
        {"<a b='1'/>", "<a @b=1 </a"},
        {"<a b=\"1\" \r\n />", "<a @b=1 </a"},
        // quoted values keep everything but their quote
        {"<a b=\"x>y\r\nz 'q'\"></a>", "<a @b=x>y\\r\\nz 'q' </a"},
        {"<a b='say \"hi\"'></a>", "<a @b=say \"hi\" </a"},
        // unquoted values end at a blank, "/" or ">"
        {"<a b=1 c=2/>", "<a @b=1 @c=2 </a"},
        {"<a b=1/>", "<a @b=1 </a"},
        {"<a b=x>t</a>", "<a @b=x text[t] </a"},
        {"<a b=x\ty='2'>", "<a @b=x @y=2"},
        {"<a b=>t</a>", "<a @b= text[t] </a"},
        {"<a b=\"1\"c='2'>", "<a @b=1 @c=2"},
        {"<a b = '1' >", "<a @b=1"},
        // inside an element every run up to "<" is text, blanks included
        {"<a><b/> \r\n <c/></a>", "<a <b </b text[ \\r\\n ] <c </c </a"},
        {"<a>\r\n</a>\r\n<b/>", "<a text[\\r\\n] </a <b </b"},
        // comments: "--" inside is kept; "<!-->" does not close
        {"<!--a--b-->", "comment[a--b]"},
        {"<!---->", "comment[]"},
        {"<!-->-->", "comment[>]"},
        {"<!-- x --->", "comment[ x -]"},
        // CDATA: ends at the first "]]", blanks may come before ">"
        {"<a><![CDATA[x<y>&amp;]]></a>", "<a cdata[x<y>&amp;] </a"},
        {"<a><![CDATA[]] \r\n></a>", "<a cdata[] </a"},
        {"<a><![CDATA[x]y]]></a>", "<a cdata[x]y] </a"},
        // document types: only "<" and ">" nest
        {"<!DOCTYPE html><a/>", "doctype[html|] <a </a"},
        {"<!DOCTYPE note [<!ELEMENT note (#PCDATA)>]>", "doctype[note|[<!ELEMENT note (#PCDATA)>]]"},
        {"<!DOCTYPE  a  SYSTEM 'b'  >", "doctype[a|SYSTEM 'b'  ]"},
        {"<!DOCTYPEa>", "doctype[a|]"},
        // processing instructions: blanks before "?>" stay in the data
        {"<?pi  data here ?>", "pi[pi|data here ]"},
        {"<?x?>", "pi[x|]"},
        {"<? x>?>", "pi[x|>]"},
        {"<?x a?b>c?>", "pi[x|a?b>c]"},
        // blanks after "<", "</" and before ">"
        {"< a ></ a >", "<a </a"},
        // names are not checked
        {"<a=b></a=b>", "<a=b </a=b"},
        {"<a<b x=1>", "<a<b @x=1"},
        {"<\xC8\xEC\xFF \xE0='\xFF\x80'/>", "<\xC8\xEC\xFF @\xE0=\xFF\x80 </\xC8\xEC\xFF"},
        {"<a\x01" "b='1'\x1f/>", "<a @b=1 </a"},
        // entities stay undecoded
        {"<a b='&amp;&#65;'>&lt;&nbsp;</a>", "<a @b=&amp;&#65; text[&lt;&nbsp;] </a"},
        // several top-level elements; input ending inside an element
        {"<a/> <b></b>\r\n", "<a </a <b </b"},
        {"<a>text", "<a text[text]"},
        {"<a><b x='1'>", "<a <b @x=1"},
        {"<a>\r\n  <b>", "<a text[\\r\\n  ] <b"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Items(c.in), c.items) << Shown(c.in);
}

TEST(XmlReader, ErrorMessages)
{
    // Every message starts with this prefix, so the table lists just the rest.
    const std::string p = "Ошибка в XML-документе: ";
    // The same gap can give different messages depending on what follows. "<a b>" lacks its "=",
    // while "<a b" runs out of input and is reported as a missing value. An unclosed quote, as in
    // "<a b='1", is reported like input ending after a complete attribute. Keywords are matched
    // with case, so "<!doctype" is unknown. A byte order mark is text outside an element. An end
    // tag with nothing open counts as a name mismatch.
    struct Case { const char* in; const char* message; } cases[] = {
        {"<", "неожидаемое завершение текста"},
        {"<a><", "неожидаемое завершение текста"},
        {"<!x>", "неизвестная специальная инструкция"},
        {"<!doctype html>", "неизвестная специальная инструкция"},
        {"<!-x-->", "неизвестная специальная инструкция"},
        {"<a><![cdata[x]]></a>", "неизвестная специальная инструкция"},
        {"x", "текст вне элемента"},
        {"\xEF\xBB\xBF<a/>", "текст вне элемента"},
        {"<a/>x", "текст вне элемента"},
        {"<a></a> \r\n x", "текст вне элемента"},
        {"<?>", "не задано имя в обрабатывающей инструкции"},
        {"<? ?>", "не задано имя в обрабатывающей инструкции"},
        {"<?", "не задано имя в обрабатывающей инструкции"},
        {"<?xml version='1.0'", "ожидается \"?>\""},
        {"<?xml ?", "ожидается \"?>\""},
        {"<?x", "ожидается \"?>\""},
        {"<!DOCTYPE>", "не задано имя в типе документа"},
        {"<!DOCTYPE >", "не задано имя в типе документа"},
        {"<!DOCTYPE a", "ожидается \">\" для типа документа"},
        {"<!DOCTYPE a [<!ENTITY x 'y'>", "ожидается \">\" для типа документа"},
        {"<!--", "ожидается \"-->\""},
        {"<!-- a -", "ожидается \"-->\""},
        {"<!-->", "ожидается \"-->\""},
        {"<a><![CDATA[x", "ожидается \"]]\""},
        {"<a><![CDATA[x]", "ожидается \"]]\""},
        {"<a><![CDATA[x]]]></a>", "ожидается \"]]>\""},
        {"<a><![CDATA[x]]", "ожидается \"]]>\""},
        {"<a><![CDATA[x]] y>", "ожидается \"]]>\""},
        {"<a", "ожидается \">\" для открывающего тэга элемента"},
        {"<a ", "ожидается \">\" для открывающего тэга элемента"},
        {"< ", "ожидается \">\" для открывающего тэга элемента"},
        {"<>", "не задано имя открывающего тэга элемента"},
        {"< >", "не задано имя открывающего тэга элемента"},
        {"<a></\r\n>", "не задано имя закрывающего тэга элемента"},
        {"<a><//>", "несоответствие имени закрывающего тэга имени открывающему"}, // "/" is a name byte
        {"<a/ >", "ожидается \"/>\""},
        {"<a/", "ожидается \"/>\""},
        {"<a b='1'/x", "ожидается \"/>\""},
        {"<a b>", "ожидается \"=\" для атрибута элемента"},
        {"<a b c='1'>", "ожидается \"=\" для атрибута элемента"},
        {"<a ='1'>", "не задано имя атрибута элемента"},
        {"<a b='1' =2>", "не задано имя атрибута элемента"},
        {"<a b=", "не задано значение атрибута элемента"},
        {"<a b", "не задано значение атрибута элемента"},
        {"<a b = \r\n", "не задано значение атрибута элемента"},
        {"<a b='1", "ожидается атрибут элемента"},
        {"<a b='1'", "ожидается атрибут элемента"},
        {"<a b='1' ", "ожидается атрибут элемента"},
        {"<a b=1", "ожидается атрибут элемента"},
        {"<a></a", "ожидается \">\" для закрывающего тэга элемента"},
        {"<a></a ", "ожидается \">\" для закрывающего тэга элемента"},
        {"<a></a b>", "ожидается \">\" для закрывающего тэга элемента"},
        {"<a></>", "не задано имя закрывающего тэга элемента"},
        {"<a></ >", "не задано имя закрывающего тэга элемента"},
        {"<a></A>", "несоответствие имени закрывающего тэга имени открывающему"},
        {"<a><b></a>", "несоответствие имени закрывающего тэга имени открывающему"},
        {"</a>", "несоответствие имени закрывающего тэга имени открывающему"},
        {"<a/></a>", "несоответствие имени закрывающего тэга имени открывающему"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReadError(c.in), p + c.message) << Shown(c.in);
}

TEST(XmlReader, DepthAndOpenTagsFollowTheElements)
{
    std::istringstream in("<a><b x='1'/><c>");
    TXmlReader r;
    r.SetStream(&in, false);
    std::string trace;
    // Depth and tag state are taken after each item. "<a>" has no attributes, so its ">" is
    // already consumed and no "t" appears. For b the tag stays open through the start and the
    // attribute, and its end item already shows the depth of a.
    while (r.Read() != xiNone)
        trace += std::to_string(r.Depth()) + (r.InTag() ? "t" : "") + " ";
    EXPECT_EQ(trace, "1 2t 2t 1 2 "); // <a <b @x </b <c
    // An assertion that stops the test, because the next lines index the vector. The outermost
    // element comes first, and b is gone since it was closed.
    ASSERT_EQ(r.OpenTags().size(), 2u);
    EXPECT_EQ(r.OpenTags()[0], "a");
    EXPECT_EQ(r.OpenTags()[1], "c");
}

TEST(XmlReader, ClosedReaderGivesNothingAndANewStreamStartsAfresh)
{
    // A reader without a stream behaves like one at its end, so Read() is allowed and gives
    // xiNone.
    TXmlReader r;
    EXPECT_TRUE(r.AtEnd());
    EXPECT_EQ(r.Read(), xiNone);

    // Left unfinished on purpose, with two elements open.
    std::istringstream first("<a><b>");
    r.SetStream(&first, false);
    EXPECT_FALSE(r.AtEnd());
    r.Read();
    r.Read();
    EXPECT_EQ(r.Depth(), 2);

    std::istringstream second("<c x='1'/>");
    // The open elements of the first stream must be forgotten; otherwise the depth would still be
    // 2 and c would count as nested.
    r.SetStream(&second, false);
    EXPECT_EQ(r.Depth(), 0);
    EXPECT_EQ(r.Read(), xiStartTag);
    EXPECT_EQ(r.Name(), "c");
    // Closing with the attribute still unread must drop the pending tag along with the current
    // item.
    r.Close();
    EXPECT_TRUE(r.AtEnd());
    EXPECT_EQ(r.ItemKind(), xiNone);
    EXPECT_EQ(r.Read(), xiNone);

    // The reader can be used again after Close().
    std::istringstream empty("");
    r.SetStream(&empty, false);
    EXPECT_TRUE(r.AtEnd()); // an empty stream gives no item at all
}

namespace {
// Counts living streams. The destructor of the standard stream classes is virtual, so deleting
// through a base pointer still reaches this one.
struct CountedStream : std::istringstream {
    static int Alive;
    explicit CountedStream(const std::string& s) : std::istringstream(s) { ++Alive; }
    ~CountedStream() override { --Alive; }
};
int CountedStream::Alive = 0;
} // namespace

TEST(XmlReader, AnOwnedStreamGoesWithItsSource)
{
    TXmlReader r;
    // With true the reader takes over the stream and deletes it, so it has to come from new.
    r.SetStream(new CountedStream("<a/>"), true);
    EXPECT_EQ(CountedStream::Alive, 1);
    // For a moment two streams are alive; SetStream then deletes the first and the count is back
    // at 1.
    CountedStream kept("<b/>");
    r.SetStream(&kept, false); // drops the owned one
    EXPECT_EQ(CountedStream::Alive, 1);
    // Now kept is replaced and must not be deleted, as it lives on the stack. The count goes to 2,
    // and Close() brings it down to 1 by freeing the owned stream.
    r.SetStream(new CountedStream("<c/>"), true);
    r.Close();
    EXPECT_EQ(CountedStream::Alive, 1);
}

TEST(XmlReader, LongValuesAreReadWhole)
{
    std::string big;
    // 102400 bytes of a running alphabet, so that misplaced pieces show as well as a wrong length.
    // The letters include no quote, bracket or dash that could end a value early.
    for (int i = 0; i < 100 * 1024; ++i)
        big += char('a' + i % 26);
    // The same content goes through four paths: quoted attribute, text, CDATA and comment.
    std::istringstream in("<a v='" + big + "'>" + big + "<![CDATA[" + big + "]]><!--" + big + "--></a>");
    TXmlReader r;
    r.SetStream(&in, false);
    EXPECT_EQ(r.Read(), xiStartTag);
    EXPECT_EQ(r.Read(), xiAttribute);
    EXPECT_EQ(r.Value(), big);
    EXPECT_EQ(r.Read(), xiText);
    EXPECT_EQ(r.Value(), big);
    EXPECT_EQ(r.Read(), xiCDATA);
    EXPECT_EQ(r.Value(), big);
    EXPECT_EQ(r.Read(), xiComment);
    EXPECT_EQ(r.Value(), big);
    EXPECT_EQ(r.Read(), xiEndTag);
}

// The closing characters of a comment, a CDATA section and a processing instruction are
// taken off after the collected pieces are appended: try contents that end on either side
// of a piece boundary.
TEST(XmlReader, ClosingMarksAroundTheScratchBoundary)
{
    // The length at which a collected piece is taken to be full, one less than the scratch size.
    const size_t piece = TXmlReader::ScratchSize - 1;
    // Three either way covers the longest closing mark. With n = piece - 3 the whole "-->" still
    // fits before the boundary, with piece - 1 it is split after its first dash, and with piece it
    // starts just behind.
    for (size_t n = piece - 3; n <= piece + 3; ++n) {
        std::string body(n, 'x');
        // The input then ends in "--->", of which only the last three characters may be removed.
        body.back() = '-'; // also a dash or bracket just before the closing marks
        EXPECT_EQ(Items("<!--" + body + "-->"), "comment[" + body + "]") << n;
        std::string cdata(n, 'y');
        EXPECT_EQ(Items("<a><![CDATA[" + cdata + "]]></a>"), "<a cdata[" + cdata + "] </a") << n;
        EXPECT_EQ(Items("<?p " + cdata + "?>"), "pi[p|" + cdata + "]") << n;
        // A long name is checked twice, since the end item of an empty element has to repeat it in
        // full.
        EXPECT_EQ(Items("<" + cdata + "/>"), "<" + cdata + " </" + cdata) << n;
    }
}

TEST(XmlReaderStream, MatchRestoresTheInputWhenItFails)
{
    std::istringstream in("<!DOCTYPE");
    TXmlReaderStream s(&in, false);
    // "<!" agrees and the third character does not, so the characters already compared must be
    // available again for the next call.
    EXPECT_FALSE(s.Match("<!--", true));
    // Here all nine characters agree before the input runs out. The stream must stay readable
    // although its end was touched.
    EXPECT_FALSE(s.Match("<!DOCTYPEX", true)); // the input ends first
    EXPECT_TRUE(s.Match("<!", false));         // matched, not consumed
    // With false the character is only looked at, so the Match below still finds "<!" complete.
    EXPECT_EQ(s.ReadChar(false), '<');
    EXPECT_TRUE(s.Match("<!", true));
    // Pushed-back input is read before the rest, the latest push first, while a string keeps its
    // own order. The input now reads " abDOCTYPE", and SkipBlanks takes off the leading blank.
    s.PushBackStr("ab");
    s.PushBack(' ');
    s.SkipBlanks();
    std::string rest;
    while (!s.Eof())
        rest += s.ReadChar(true);
    EXPECT_EQ(rest, "abDOCTYPE");
    // Reading past the end gives a zero character and no exception, so the loop above asks Eof()
    // instead of testing what it read.
    EXPECT_EQ(s.ReadChar(true), '\0');
}
