#include "support/ErrorOf.h"
#include "support/TempDir.h"
#include "xml/XXml.h"
#include "xml/XXmlDom.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

std::string Shown(const std::string& s)
{
    std::string out;
    for (char c : s)
        out += c == '\r' ? std::string("\\r") : c == '\n' ? std::string("\\n") : std::string(1, c);
    return out;
}

// The document's tree written back, with the children counted at the top.
std::string Loaded(const std::string& xml)
{
    TRef<TXmlDDocument> doc = MakeRef<TXmlDDocument>();
    doc->LoadFromString(xml);
    return std::to_string(doc->ChildNodes()->Count()) + ":" + Shown(doc->Xml());
}

std::string LoadError(const std::string& xml, std::string* partial = nullptr)
{
    TRef<TXmlDDocument> doc = MakeRef<TXmlDDocument>();
    const std::string error = ErrorOrNone([&] { doc->LoadFromString(xml); });
    if (partial && error != "(no error)")
        *partial = doc->Xml();
    return error;
}

} // namespace

TEST(XmlDomLoad, WhatBecomesANode)
{
    struct Case { const char* in; const char* tree; } cases[] = {
        {"", "0:"},
        {" \r\n ", "0:"},
        {"<?xml version=\"1.0\" encoding=\"windows-1251\"?>\r\n<!-- c -->\r\n<root/>\r\n",
         "3:<?xml version=\"1.0\" encoding=\"windows-1251\"?><!-- c --><root/>"},
        // line ends and indentation between elements leave nothing
        {"<r>\r\n  <a/>\r\n\t<b>\n</b>\r\n</r>", "1:<r><a/><b/></r>"},
        // a run of blanks without a line end inside an element is a text node
        {"<r><a/> <b/>\t</r>", "1:<r><a/> <b/>\t</r>"},
        // outside all elements blanks are skipped; a second top-level element is kept
        {" <a/> <b/> ", "2:<a/><b/>"},
        // a text with a line end and other characters keeps all of them
        {"<r>\r\n  file.pua\r\n</r>", "1:<r>\\r\\n  file.pua\\r\\n</r>"},
        // comments, CDATA and processing instructions stay raw; text is decoded
        {"<r><!-- &amp; --><![CDATA[&amp;<]]><?p &amp;?>&amp;lt;</r>",
         "1:<r><!-- &amp; --><![CDATA[&amp;<]]><?p &amp;?>&amp;lt;</r>"},
        // a document type keeps its name only
        {"<!DOCTYPE r [<!ENTITY x 'y'>]><r/>", "2:<!DOCTYPE r []><r/>"},
        // a repeated attribute keeps its first place and takes the last value
        {"<r a='1' b=\"2\" a=3/>", "1:<r a=\"3\" b=\"2\"/>"},
        // the input may end inside elements
        {"<r><a x='1'>text<b/>", "1:<r><a x=\"1\">text<b/></a></r>"},
        {"<r>\r\n  <a>", "1:<r><a/></r>"},
        {"<r><!-- only -->", "1:<r><!-- only --></r>"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Loaded(c.in), c.tree) << Shown(c.in);
}

TEST(XmlDomLoad, ReadingTheWayTheFileReadersDo)
{
    TRef<TXmlDDocument> doc = MakeRef<TXmlDDocument>();
    doc->LoadFromString("<?xml version=\"1.0\"?>\r\n"
                        "<project title=\"\xCA\xE2\xE5\xF1\xF2 &amp; Co\" version=\"\">\r\n"
                        "  <main>\r\n    main.pua\r\n  </main>\r\n"
                        "  <module name='lib\\util.pua' open=-1/>\r\n"
                        "</project>\r\n");
    TXmlDElement* root = doc->DocumentElement();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->TagName(), "project");
    EXPECT_EQ(root->GetAttribute("title", ""), "\xCA\xE2\xE5\xF1\xF2 & Co"); // bytes kept
    EXPECT_EQ(root->GetAttribute("version", "1"), "");
    EXPECT_EQ(root->GetAttribute("missing", "256"), "256");
    ASSERT_EQ(root->ChildNodes()->Count(), 2);
    TXmlDNode* main = root->ChildNodes()->Item(0);
    EXPECT_EQ(main->NodeName(), "main");
    EXPECT_EQ(main->Text(), "\r\n    main.pua\r\n  ");
    TXmlDNode* module = root->ChildNodes()->Item(1);
    EXPECT_EQ(module->GetAttribute("name", ""), "lib\\util.pua");
    EXPECT_EQ(module->GetAttribute("open", "0"), "-1");
    EXPECT_EQ(module->Text(), "");
}

TEST(XmlDomLoad, EntitiesAreDecodedInAttributesAndText)
{
    TRef<TXmlDDocument> doc = MakeRef<TXmlDDocument>();
    doc->LoadFromString("<r a=\"&amp;&lt;&gt;&quot;&apos;|&#65;&#x41;&nbsp;\">"
                        "&lt;x&gt; &amp;amp; &#65;</r>");
    TXmlDElement* r = doc->DocumentElement();
    EXPECT_EQ(r->GetAttribute("a", ""), "&<>\"'|&#65;&#x41;&nbsp;");
    EXPECT_EQ(r->Text(), "<x> &amp; &#65;");
}

TEST(XmlDomLoad, DocumentWithoutAnElement)
{
    for (const char* xml : {"", "<?xml version=\"1.0\"?>", "<!-- nothing --><?pi?>"}) {
        TRef<TXmlDDocument> doc = MakeRef<TXmlDDocument>();
        doc->LoadFromString(xml);
        EXPECT_EQ(doc->DocumentElement(), nullptr) << xml;
        EXPECT_EQ(GetAttribute(doc->DocumentElement(), "title", "none"), "none");
        EXPECT_EQ(doc->Text(), "");
    }
}

TEST(XmlDomLoad, Errors)
{
    std::string partial;
    EXPECT_EQ(LoadError("<r><!DOCTYPE x></r>", &partial),
              "XML: узел \"element\" не может содержать подузел \"documenttype\"");
    EXPECT_EQ(partial, "<r/>");
    EXPECT_EQ(LoadError("<![CDATA[x]]><r/>"), "XML: неправильная конструкция в XML-документе");
    EXPECT_EQ(LoadError("\xEF\xBB\xBF<r/>"), "Ошибка в XML-документе: текст вне элемента");
    // a reader error leaves the nodes built before it
    EXPECT_EQ(LoadError("<r><a k='v'/><b>x</c>", &partial),
              "Ошибка в XML-документе: несоответствие имени закрывающего тэга имени открывающему");
    EXPECT_EQ(partial, "<r><a k=\"v\"/><b>x</b></r>");
}

TEST(XmlDomLoad, ASecondLoadReplacesTheFirst)
{
    TRef<TXmlDDocument> doc = MakeRef<TXmlDDocument>();
    doc->LoadFromString("<!-- one --><first a='1'><x/></first>");
    TRef<TXmlDNode> old(doc->DocumentElement());
    doc->LoadFromString("<second/>");
    EXPECT_EQ(doc->Xml(), "<second/>");
    EXPECT_EQ(old->ParentNode(), nullptr); // detached, alive only through our reference
    EXPECT_EQ(old->RefCount, 1);
}

TEST(XmlDomLoad, FromAStreamAtItsPosition)
{
    std::istringstream in("garbage<r/>");
    in.seekg(7);
    TRef<TXmlDDocument> doc = MakeRef<TXmlDDocument>();
    doc->LoadFromStream(in);
    EXPECT_EQ(doc->Xml(), "<r/>");
}

TEST(XmlDomLoad, FromAFile)
{
    TempDir dir("xmlload-");
    // a UTF-8 path; Windows-1251 content, CR LF kept as two characters
    std::string path = dir.Write("проект.xml", "<r n='\xCF\xF0\xE8\xE2\xE5\xF2'>a\r\nb</r>");
    TRef<TXmlDDocument> doc = MakeRef<TXmlDDocument>();
    doc->LoadFromFile(path);
    EXPECT_EQ(doc->DocumentElement()->GetAttribute("n", ""), "\xCF\xF0\xE8\xE2\xE5\xF2");
    EXPECT_EQ(doc->DocumentElement()->Text(), "a\r\nb");

    // a file that cannot be opened leaves the document as it was
    std::string missing = (dir.Path / "нет.xml").string();
    std::string message;
    try {
        doc->LoadFromFile(missing);
    } catch (const std::runtime_error& e) {
        message = e.what();
    }
    EXPECT_EQ(message.rfind("Не удаётся открыть файл \"" + missing + "\": ", 0), 0u) << message;
    EXPECT_THROW(doc->LoadFromFile(dir.Path.string()), std::runtime_error); // a folder
    EXPECT_EQ(doc->Xml(), "<r n=\"\xCF\xF0\xE8\xE2\xE5\xF2\">a\r\nb</r>");

    std::string broken = dir.Write("broken.xml", "<r></x>");
    EXPECT_THROW(doc->LoadFromFile(broken), EXmlReader);
}

TEST(XmlDomLoad, AMillionNestedElementsLoadAndAreFreed)
{
    const int depth = 1000000;
    std::string xml;
    xml.reserve(size_t(depth) * 7);
    for (int i = 0; i < depth; ++i)
        xml += "<a>";
    for (int i = 0; i < depth; ++i)
        xml += "</a>";
    {
        TRef<TXmlDDocument> doc = MakeRef<TXmlDDocument>();
        doc->LoadFromString(xml);
        const TXmlDNode* n = doc->DocumentElement();
        int levels = 0;
        while (n) {
            ++levels;
            n = n->FirstChild();
        }
        EXPECT_EQ(levels, depth);
        // serialization and text walk the same depth
        std::string expected;
        for (int i = 0; i < depth - 1; ++i)
            expected += "<a>";
        expected += "<a/>";
        for (int i = 0; i < depth - 1; ++i)
            expected += "</a>";
        EXPECT_EQ(doc->Xml(), expected);
        EXPECT_EQ(doc->Text(), "");

        // A second load frees the first tree the same way.
        doc->LoadFromString("<b/>");
        EXPECT_EQ(doc->Xml(), "<b/>");
        doc->LoadFromString(xml.substr(0, size_t(depth) * 3)); // unclosed, also loads
        EXPECT_EQ(doc->DocumentElement()->TagName(), "a");
    } // freed here
    SUCCEED();
}
