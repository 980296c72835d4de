// Inputs that the fuzz targets (fuzz/xml_load.cpp, fuzz/project_lines.cpp) or their
// review turned up, kept so that the fault they showed stays mended.
#include "xml/XXmlDom.h"

#include <gtest/gtest.h>
#include <string>

namespace {

TRef<TXmlDDocument> Load(const std::string& xml)
{
    TRef<TXmlDDocument> doc = MakeRef<TXmlDDocument>();
    doc->LoadFromString(xml);
    return doc;
}

} // namespace

// A start tag with many attributes: each one was looked up along the element's whole
// attribute list, so loading cost the square of their number. A 64 KB file shaped like
//   "<r a0=1 a1=1 a2=1 ... a11000=1"
// took over 3 s a load under the sanitizers, and a 1.4 MB project file of 150000
// attributes kept the IDE busy for 39 s. Attributes are now found by name in a
// table of the tag being read; the rules of a repeated name must stay as they were.
TEST(XmlFuzzRegression, ManyAttributesKeepFirstPlaceAndLastValue)
{
    const int count = 20000;
    std::string xml = "<r";
    for (int i = 0; i < count; ++i)
        xml += " a" + std::to_string(i) + "=" + std::to_string(i);
    // Repeats of the first, a middle and the last name, in another quoting.
    xml += " a0='first' a10000=\"middle\" a19999=last";
    xml += ">";
    TRef<TXmlDDocument> doc = Load(xml);
    TXmlDElement* root = doc->DocumentElement();
    ASSERT_NE(root, nullptr);
    TXmlDNodeList* attrs = root->Attributes();
    ASSERT_EQ(attrs->Count(), count);
    for (int i : {0, 1, 9999, 10000, 10001, count - 1})
        EXPECT_EQ(attrs->Item(i)->NodeName(), "a" + std::to_string(i));
    EXPECT_EQ(root->GetAttribute("a0", "-"), "first");
    EXPECT_EQ(root->GetAttribute("a1", "-"), "1");
    EXPECT_EQ(root->GetAttribute("a10000", "-"), "middle");
    EXPECT_EQ(root->GetAttribute("a19999", "-"), "last");
}

// The table of names belongs to one start tag: a name seen on an earlier element (or
// on the parent) is a new attribute of the next element, and entities and empty values
// are read as before.
TEST(XmlFuzzRegression, AttributeNamesAreCountedPerTag)
{
    TRef<TXmlDDocument> doc = Load("<r a=1 b=2><e a=3/><e b=4 a='&lt;5&amp;' b=/><e b=7 B=8></e></r>");
    EXPECT_EQ(doc->Xml(),
              "<r a=\"1\" b=\"2\"><e a=\"3\"/><e b=\"\" a=\"&lt;5&amp;\"/><e b=\"7\" B=\"8\"/></r>");
}
