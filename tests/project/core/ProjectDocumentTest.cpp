/*
 * Runs small XML strings through TXmlDDocument and ReadProjectDocument and compares what comes
 * out. Read flattens the entries into one string, so a whole document is checked in a single
 * comparison, and hands the full result back through an optional pointer when a test needs the
 * attributes too. One test covers which elements count as entries, the other the attributes and
 * input that ends early.
 */
#include "project/core/ProjectDocument.h"
#include "xml/XXmlDom.h"

#include <gtest/gtest.h>

namespace {

// The entries as "flag:name|flag:name", or "(none)" when the document has no element.
std::string Read(const std::string& xml, ProjectDocument* out = nullptr)
{
    TRef<TXmlDDocument> doc = MakeRef<TXmlDDocument>();
    doc->LoadFromString(xml);
    ProjectDocument read;
    if (!ReadProjectDocument(*doc, read))
        return "(none)";
    std::string entries;
    for (const ProjectFileEntry& e : read.Entries)
        entries += (entries.empty() ? "" : "|") + e.Flag + ":" + e.Name;
    // Not reached when the read fails, so out then keeps what it held before.
    if (out)
        *out = read;
    return entries;
}

TEST(ProjectDocumentTest, TakesTheThreeFlagsOfFileElementsInOrder)
{
    const struct {
        const char* Xml;
        const char* Entries;
    } cases[] = {
        {"<project><file flag=\"main\">a.pua</file><file flag=\"module\">lib\\b.pua</file>"
         "<file flag=\"media\">p.png</file></project>",
         "main:a.pua|module:lib\\b.pua|media:p.png"},
        // other flags, other elements, and a processing instruction named "file" are left out
        {"<project><file flag=\"other\">x</file><file>y</file><entry flag=\"main\">z</entry>"
         "<?file flag=\"main\"?><file flag=\"module\">m</file></project>",
         "module:m"},
        {"<project/>", ""},
        {"<?xml version=\"1.0\"?>", "(none)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Read(c.Xml), c.Entries) << c.Xml;
}

TEST(ProjectDocumentTest, ReadsTheAttributesAndSaysWhenTheFileIsCutShort)
{
    ProjectDocument read;
    EXPECT_EQ(Read("<project title=\"T\" author=\"A\" created=\"1.2.3\"><file flag=\"main\">a</file></project>", &read),
              "main:a");
    EXPECT_EQ(read.Title, "T");
    EXPECT_EQ(read.Author, "A");
    EXPECT_EQ(read.Created, "1.2.3");
    EXPECT_FALSE(read.CutShort);

    // Neither the second file element nor the project is closed, yet the text read so far, "b",
    // still becomes an entry.
    EXPECT_EQ(Read("<project title=\"T\"><file flag=\"main\">a</file><file flag=\"module\">b", &read), "main:a|module:b");
    EXPECT_TRUE(read.CutShort);
}

} // namespace
