/*
 * Checks the node tree of the XML DOM: names, values, texts, serialised form, child links,
 * reference counts and refusals with their exact messages. Trees are built by hand through
 * AppendChild, InsertChild and SetAttribute, with no parser involved. The child list holds a
 * counted reference to its nodes, so a test that passes in a temporary leaves the tree as sole
 * owner, while a test that keeps a TRef can look at the node after it was detached. Links() turns
 * a child list into one string and Alive counts destructions; both serve several tests below.
 */
#include "support/ErrorOf.h"
#include "xml/XXmlDom.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// The returned TRef is the only owner. In AppendChild(El("d").get()) the temporary lasts until the
// end of the statement, by which time the list holds its own reference; a raw pointer kept beyond
// that without an append would dangle.
TRef<TXmlDElement> El(const std::string& name) { return MakeRef<TXmlDElement>(name); }

// Each child as name[previous|next], after checking that its parent is the node.
std::string Links(const TXmlDNode* node)
{
    // Children a and b give "a[-|b] b[a|-]" and a childless node gives "". Walking by index while
    // printing the sibling pointers shows any disagreement between list order and links.
    std::string s;
    auto name = [](const TXmlDNode* n) { return n ? n->NodeName() : std::string("-"); };
    for (int i = 0; i < node->ChildNodes()->Count(); ++i) {
        TXmlDNode* c = node->ChildNodes()->Item(i);
        EXPECT_EQ(c->ParentNode(), node) << c->NodeName();
        s += (s.empty() ? "" : " ") + c->NodeName() + "[" + name(c->PreviousSibling()) + "|" +
             name(c->NextSibling()) + "]";
    }
    return s;
}

// Shared by the tests that use CountedElement, so each of them sets it to 0 before it starts.
int Alive = 0;
// Makes the release of the last reference visible: Alive falls at the moment the node is
// destroyed, even when it is held through a base class TRef.
struct CountedElement : TXmlDElement {
    explicit CountedElement(const std::string& n) : TXmlDElement(n) { ++Alive; }
    ~CountedElement() override { --Alive; }
};

} // namespace

TEST(XmlDomNodes, NamesValuesTextsAndXmlOfEachKind)
{
    // Built ahead of the table because its value is set by a separate call. It is moved into its
    // row, since a copy would leave a second reference here and break the RefCount check in the
    // loop.
    TRef<TXmlDAttribute> attr = MakeRef<TXmlDAttribute>("x");
    attr->SetValue("1<&\"'");
    // The value column holds raw characters and the xml column the escaped form. Comment and CDATA
    // contents appear unescaped in both.
    struct Case { TRef<TXmlDNode> node; const char* name; const char* type; const char* value; const char* xml; };
    Case cases[] = {
        {MakeRef<TXmlDDocument>(), "#document", "document", "", ""},
        {MakeRef<TXmlDDocumentType>("html"), "html", "documenttype", "", "<!DOCTYPE html []>"},
        {El("a"), "a", "element", "", "<a/>"},
        {std::move(attr), "x", "attribute", "1<&\"'", "x=\"1&lt;&amp;&quot;&apos;\""},
        {MakeRef<TXmlDComment>("a<b&"), "#comment", "comment", "a<b&", "<!--a<b&-->"},
        {MakeRef<TXmlDText>("a<b&'"), "#text", "text", "a<b&'", "a&lt;b&amp;&apos;"},
        {MakeRef<TXmlDCDATASection>("a<b&"), "#cdata-section", "cdatasection", "a<b&", "<![CDATA[a<b&]]>"},
        {MakeRef<TXmlDProcessingInstruction>("t", "d=1"), "t", "processinginstruction", "d=1", "<?t d=1?>"},
        {MakeRef<TXmlDProcessingInstruction>("xml", ""), "xml", "processinginstruction", "", "<?xml ?>"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.node->NodeName(), c.name);
        EXPECT_EQ(c.node->NodeTypeName(), c.type) << c.name;
        EXPECT_EQ(c.node->NodeValue(), c.value) << c.name;
        EXPECT_EQ(c.node->Xml(), c.xml) << c.name;
        // Converting to the base class TRef and filling the array must leave exactly one
        // reference, the row's own.
        EXPECT_EQ(c.node->RefCount, 1) << c.name;
    }
    // Rows 3 and 7 are the attribute and the processing instruction; Text() gives their value
    // without escaping.
    EXPECT_EQ(cases[3].node->Text(), "1<&\"'");
    EXPECT_EQ(cases[7].node->Text(), "d=1");
    // These two kinds have no row in the table, so their names are asked from the function
    // directly.
    EXPECT_STREQ(NodeTypeNameOf(ntEntityReference), "entityreference");
    EXPECT_STREQ(NodeTypeNameOf(ntNotation), "notation");
}

TEST(XmlDomNodes, NameSplitsAtTheFirstColon)
{
    // Only the first colon divides: "a:b:c" is prefix "a" and local name "b:c".
    TRef<TXmlDElement> e = El("a:b:c");
    EXPECT_EQ(e->Prefix(), "a");
    EXPECT_EQ(e->LocalName(), "b:c");
    // Renaming must split the name again, otherwise the old prefix "a" would survive.
    e->SetTagName("plain");
    EXPECT_EQ(e->NodeName(), "plain");
    EXPECT_EQ(e->Prefix(), "");
    EXPECT_EQ(e->LocalName(), "plain");
    TRef<TXmlDProcessingInstruction> pi = MakeRef<TXmlDProcessingInstruction>("x:y", "");
    EXPECT_EQ(pi->Prefix(), "x");
    EXPECT_EQ(MakeRef<TXmlDText>("")->LocalName(), "#text");
}

TEST(XmlDomNodes, XmlOfATree)
{
    TRef<TXmlDElement> r = El("r");
    r->SetAttribute("a", "1&2");
    // An attribute with an empty value is still written, as b="".
    r->SetAttribute("b", "");
    TRef<TXmlDElement> c = El("c");
    r->AppendChild(c.get());
    c->AppendChild(El("d").get());
    r->AppendChild(MakeRef<TXmlDText>("t<").get());
    r->AppendChild(MakeRef<TXmlDCDATASection>("x<&").get());
    r->AppendChild(MakeRef<TXmlDComment>("c&").get());
    r->AppendChild(MakeRef<TXmlDProcessingInstruction>("p", "d").get());
    EXPECT_EQ(r->Xml(), "<r a=\"1&amp;2\" b=\"\"><c><d/></c>t&lt;<![CDATA[x<&]]><!--c&--><?p d?></r>");
    EXPECT_EQ(c->Xml(), "<c><d/></c>"); // a subtree stops at its own top

    TRef<TXmlDDocument> doc = MakeRef<TXmlDDocument>();
    TRef<TXmlDDocumentType> dt = MakeRef<TXmlDDocumentType>("r");
    // Children of a document type are written between its square brackets, which stay in place
    // when there are none.
    dt->AppendChild(MakeRef<TXmlDComment>("in").get());
    doc->AppendChild(dt.get());
    doc->AppendChild(r.get());
    EXPECT_EQ(doc->Xml(), "<!DOCTYPE r [<!--in-->]><r a=\"1&amp;2\" b=\"\"><c><d/></c>t&lt;"
                          "<![CDATA[x<&]]><!--c&--><?p d?></r>");
}

TEST(XmlDomNodes, GetAttribute)
{
    TRef<TXmlDElement> e = El("e");
    e->SetAttribute("name", "value");
    e->SetAttribute("empty", "");
    e->SetAttribute("ns:x", "1");
    EXPECT_EQ(e->GetAttribute("name", "def"), "value");
    EXPECT_EQ(e->GetAttribute("empty", "def"), "");
    EXPECT_EQ(e->GetAttribute("Name", "def"), "def"); // case matters
    EXPECT_EQ(e->GetAttribute("missing", "256"), "256");
    EXPECT_EQ(e->GetAttribute("x", "def"), "def");    // a prefixed name is given whole
    EXPECT_EQ(e->GetAttribute("ns:x", "def"), "1");
    EXPECT_EQ(e->GetAttribute("name ", "def"), "def"); // no trimming

    // Any node answers from its (empty) attribute map; a missing node gives the default.
    EXPECT_EQ(MakeRef<TXmlDText>("t")->GetAttribute("name", "-1"), "-1");
    EXPECT_EQ(GetAttribute(nullptr, "name", "0"), "0");
    EXPECT_EQ(GetAttribute(e.get(), "name", "0"), "value");
    EXPECT_EQ(e->FindAttribute("name")->Value(), "value");
    EXPECT_EQ(e->FindAttribute("nothing"), nullptr);
}

TEST(XmlDomNodes, SetAttributeTwiceKeepsTheFirstPlace)
{
    TRef<TXmlDElement> e = El("e");
    e->SetAttribute("a", "1");
    e->SetAttribute("b", "2");
    // Setting an existing name replaces the value where it stands: the count stays 2 and a="3" is
    // still written before b.
    e->SetAttribute("a", "3");
    EXPECT_EQ(e->Attributes()->Count(), 2);
    EXPECT_EQ(e->Xml(), "<e a=\"3\" b=\"2\"/>");
    // The attribute knows its element as parent although it is absent from the child list, as the
    // next check shows.
    EXPECT_EQ(e->FindAttribute("a")->ParentNode(), e.get());
    EXPECT_EQ(Links(e->Attributes()->Owner()), ""); // attributes are not children
    e->ClearAttributes();
    EXPECT_EQ(e->Xml(), "<e/>");
}

TEST(XmlDomNodes, ContainmentRules)
{
    // Functions rather than ready nodes, because every one of the 64 pairs needs a fresh parent
    // and child. A node accepted in one cell would already have a parent in the next.
    std::vector<std::function<TRef<TXmlDNode>()>> makers = {
        [] { return TRef<TXmlDNode>(El("e")); },
        [] { return TRef<TXmlDNode>(MakeRef<TXmlDAttribute>("a")); },
        [] { return TRef<TXmlDNode>(MakeRef<TXmlDText>("t")); },
        [] { return TRef<TXmlDNode>(MakeRef<TXmlDCDATASection>("c")); },
        [] { return TRef<TXmlDNode>(MakeRef<TXmlDProcessingInstruction>("p", "")); },
        [] { return TRef<TXmlDNode>(MakeRef<TXmlDComment>("c")); },
        [] { return TRef<TXmlDNode>(MakeRef<TXmlDDocument>()); },
        [] { return TRef<TXmlDNode>(MakeRef<TXmlDDocumentType>("d")); },
    };
    // Rows: parent; columns: child, in the order of the makers. "+" accepted, "x" refused
    // with "не может содержать подузел", "0" refused with "не может содержать подузлы".
    const char* table[] = {
        "element               +x++++xx",
        "attribute             00000000",
        "text                  00000000",
        "cdatasection          00000000",
        "processinginstruction 00000000",
        "comment               00000000",
        "document              +xxx++x+",
        "documenttype          ++++++++",
    };
    // The order of makers fixes both the rows and the columns of the table; a new kind has to be
    // added at the same position in all three.
    for (size_t p = 0; p < makers.size(); ++p) {
        std::string row = table[p];
        // Type names are padded with blanks, so the rules are what follows the last blank: eight
        // marks, one for each maker.
        std::string rules = row.substr(row.rfind(' ') + 1);
        for (size_t c = 0; c < makers.size(); ++c) {
            // For p = 0 and c = 1 this is an attribute appended to an element; the mark is 'x', so
            // the message must name both types.
            TRef<TXmlDNode> parent = makers[p](), child = makers[c]();
            std::string got = ErrorOrNone([&] { parent->AppendChild(child.get()); });
            std::string expected = "(no error)";
            if (rules[c] == 'x')
                expected = "XML: узел \"" + parent->NodeTypeName() + "\" не может содержать подузел \"" +
                           child->NodeTypeName() + "\"";
            else if (rules[c] == '0')
                expected = "XML: узел \"" + parent->NodeTypeName() + "\" не может содержать подузлы";
            EXPECT_EQ(got, expected) << parent->NodeTypeName() << " <- " << child->NodeTypeName();
            // A refusal must leave the list empty, not just raise the error.
            EXPECT_EQ(parent->ChildNodes()->Count(), rules[c] == '+' ? 1 : 0);
        }
    }
    // The loop builds its messages with NodeTypeName(), so a wrong type name would agree with
    // itself there. This one is spelled out in full.
    EXPECT_EQ(ErrorOrNone([] { El("e")->AppendChild(MakeRef<TXmlDDocumentType>("d").get()); }),
              "XML: узел \"element\" не может содержать подузел \"documenttype\"");
}

TEST(XmlDomNodes, InsertAndMoveRebuildTheLinks)
{
    TRef<TXmlDElement> p = El("p"), q = El("q");
    TRef<TXmlDElement> a = El("a"), b = El("b"), c = El("c");
    EXPECT_EQ(p->AppendChild(a.get()), 0);
    EXPECT_EQ(p->AppendChild(b.get()), 1);
    // The calls return the index the node ends up at, here 0, with a and b shifted by one.
    EXPECT_EQ(p->InsertChild(c.get(), 0), 0);
    EXPECT_EQ(Links(p.get()), "c[-|a] a[c|b] b[a|-]");
    EXPECT_EQ(p->FirstChild(), c.get());
    EXPECT_EQ(p->LastChild(), b.get());

    EXPECT_EQ(p->AppendChild(c.get()), 2); // the first child appended again moves to the end
    EXPECT_EQ(Links(p.get()), "a[-|b] b[a|c] c[b|-]");

    // Appending a node that has a parent takes it out of the old list first, and the neighbours it
    // leaves, a and c, must be joined to each other.
    EXPECT_EQ(q->AppendChild(b.get()), 0); // moved to another element
    EXPECT_EQ(Links(p.get()), "a[-|c] c[a|-]");
    EXPECT_EQ(Links(q.get()), "b[-|-]");
    // Coming back, b goes between a and c, and q must drop its first and last child along with the
    // entry.
    EXPECT_EQ(p->InsertChild(b.get(), 1), 1);
    EXPECT_EQ(Links(p.get()), "a[-|b] b[a|c] c[b|-]");
    EXPECT_FALSE(q->HasChildNodes());
    EXPECT_EQ(q->FirstChild(), nullptr);
    EXPECT_EQ(q->LastChild(), nullptr);

    EXPECT_EQ(p->InsertChild(a.get(), 2), 2); // within the list: counted without itself
    EXPECT_EQ(Links(p.get()), "b[-|c] c[b|a] a[c|-]");
    EXPECT_EQ(a->RefCount, 2); // ours and the list's, none left over from the move
}

TEST(XmlDomNodes, RemoveAndListErrors)
{
    Alive = 0;
    TRef<TXmlDElement> p = El("p");
    // The temporaries die with their statements, so from here on the list alone keeps these nodes
    // alive.
    p->AppendChild(El("a").get());
    p->AppendChild(MakeRef<CountedElement>("b").get());
    p->AppendChild(El("c").get());
    EXPECT_EQ(Alive, 1);
    // The result is the index the node had. The node is destroyed within the call, so the pointer
    // passed in must not be used afterwards.
    EXPECT_EQ(p->RemoveChild(p->ChildNodes()->Item(1)), 1); // nobody else held it
    EXPECT_EQ(Alive, 0);
    EXPECT_EQ(Links(p.get()), "a[-|c] c[a|-]");

    TRef<TXmlDElement> stranger = El("s");
    EXPECT_EQ(ErrorOrNone([&] { p->RemoveChild(stranger.get()); }), "XML: Не найден подузел для удаления");
    // The list's own Insert does not move a node as AppendChild does: one that already sits in a
    // list is refused.
    EXPECT_EQ(ErrorOrNone([&] { El("q")->ChildNodes()->Insert(p->FirstChild(), -1); }),
              "XML: Нельзя добавлять узел в два списка");
    // Two children are left, so 0 and 1 are the valid indices.
    EXPECT_THROW(p->ChildNodes()->Item(2), EListError);
    EXPECT_THROW(p->ChildNodes()->Item(-1), EListError);

    // A bad index is refused before the node leaves its old place.
    TRef<TXmlDElement> q = El("q");
    // q is empty, so 0 is the only place it could offer. Were the node detached first, p would
    // lose it when the call fails.
    EXPECT_THROW(q->InsertChild(p->FirstChild(), 5), EListError);
    EXPECT_EQ(Links(p.get()), "a[-|c] c[a|-]");
    // Without the moved node one child remains, which allows places 0 and 1; 2 is refused although
    // the list holds two nodes at the time of the call.
    EXPECT_THROW(p->InsertChild(p->FirstChild(), 2), EListError); // one place too far within
    EXPECT_EQ(Links(p.get()), "a[-|c] c[a|-]");
}

TEST(XmlDomNodes, FindNodeByName)
{
    TRef<TXmlDElement> p = El("p");
    for (const char* n : {"a", "b", "a"})
        p->AppendChild(El(n).get());
    // Starts at a value neither search produces, so that 0 and -1 are known to be written by
    // FindNode.
    int index = 7;
    // Of two children with the same name the first one is found.
    EXPECT_EQ(p->ChildNodes()->FindNode("a", index), p->FirstChild());
    EXPECT_EQ(index, 0);
    // Case matters here as well, and a miss sets the index to -1 besides returning null.
    EXPECT_EQ(p->ChildNodes()->FindNode("B", index), nullptr);
    EXPECT_EQ(index, -1);
    EXPECT_EQ(p->ChildNodes()->GetNamedItem("b"), p->ChildNodes()->Item(1));
    EXPECT_EQ(p->ChildNodes()->IndexOf(p->LastChild()), 2);
}

TEST(XmlDomNodes, NodesWhoseValueOrTextCannotBeSet)
{
    // Documents and document types refuse both setters. An element refuses a value but takes a
    // text, and a text node takes both.
    struct Case { TRef<TXmlDNode> node; const char* value; const char* text; } cases[] = {
        {MakeRef<TXmlDDocument>(), "XML: Нельзя изменять значение узла \"document\"",
         "XML: Нельзя изменять текст узла \"document\""},
        {MakeRef<TXmlDDocumentType>("d"), "XML: Нельзя изменять значение узла \"documenttype\"",
         "XML: Нельзя изменять текст узла \"documenttype\""},
        {El("e"), "XML: Нельзя изменять значение узла \"element\"", "(no error)"},
        {MakeRef<TXmlDText>("t"), "(no error)", "(no error)"},
    };
    for (auto& c : cases) {
        EXPECT_EQ(ErrorOrNone([&] { c.node->SetNodeValue("v"); }), c.value);
        EXPECT_EQ(ErrorOrNone([&] { c.node->SetText("v"); }), c.text);
    }
    EXPECT_EQ(cases[3].node->NodeValue(), "v");
    // The value of a processing instruction is its data, so the target "p" stays.
    TRef<TXmlDProcessingInstruction> pi = MakeRef<TXmlDProcessingInstruction>("p", "d");
    pi->SetNodeValue("e");
    EXPECT_EQ(pi->Xml(), "<?p e?>");
}

TEST(XmlDomNodes, TextJoinsTextsAndSkipsComments)
{
    TRef<TXmlDElement> e = El("e");
    e->AppendChild(MakeRef<TXmlDText>("one ").get());
    e->AppendChild(MakeRef<TXmlDComment>("no").get());
    TRef<TXmlDElement> inner = El("i");
    inner->AppendChild(MakeRef<TXmlDText>("two").get());
    // A processing instruction gives its data as its own Text(), yet adds nothing to the text of
    // an element around it.
    inner->AppendChild(MakeRef<TXmlDProcessingInstruction>("p", "no").get());
    e->AppendChild(inner.get());
    e->AppendChild(El("empty").get());
    // CDATA counts as text, and its line end is kept as it is.
    e->AppendChild(MakeRef<TXmlDCDATASection>(" three\r\n").get());
    EXPECT_EQ(e->Text(), "one two three\r\n");

    TRef<TXmlDDocument> doc = MakeRef<TXmlDDocument>();
    doc->AppendChild(MakeRef<TXmlDComment>("no").get());
    doc->AppendChild(e.get());
    EXPECT_EQ(doc->Text(), "one two three\r\n");

    // Replaces all children, elements included, by a single text node.
    e->SetText("new");
    EXPECT_EQ(e->ChildNodes()->Count(), 1);
    EXPECT_EQ(e->FirstChild()->NodeType(), ntText);
    EXPECT_EQ(e->Xml(), "<e>new</e>");
    EXPECT_EQ(inner->ParentNode(), nullptr); // the old children were detached
    // An empty text still leaves a text node behind, which is why the element is written as
    // <e></e> and not as <e/>.
    e->SetText("");
    EXPECT_EQ(e->ChildNodes()->Count(), 1);
    EXPECT_EQ(e->Xml(), "<e></e>");
}

TEST(XmlDomNodes, CloneCopiesOneNode)
{
    // The source gets an attribute, a child and a parent, so that each thing the clone must leave
    // out is really there to be copied by mistake.
    TRef<TXmlDElement> e = El("e");
    e->SetAttribute("a", "1");
    e->AppendChild(El("c").get());
    TRef<TXmlDElement> parent = El("p");
    parent->AppendChild(e.get());

    TRef<TXmlDNode> copy = e->CloneNode();
    EXPECT_EQ(copy->NodeName(), "e");
    EXPECT_EQ(copy->NodeType(), ntElement);
    EXPECT_EQ(copy->Xml(), "<e/>");
    EXPECT_EQ(copy->ParentNode(), nullptr);
    EXPECT_EQ(copy->RefCount, 1);

    // What a node holds itself is copied, so an attribute keeps its value though a cloned element
    // has no attributes.
    TRef<TXmlDNode> attr = e->FindAttribute("a")->CloneNode();
    EXPECT_EQ(attr->Xml(), "a=\"1\"");
    EXPECT_EQ(attr->ParentNode(), nullptr);
    EXPECT_EQ(MakeRef<TXmlDProcessingInstruction>("t", "d")->CloneNode()->Xml(), "<?t d?>");
    EXPECT_EQ(MakeRef<TXmlDCDATASection>("x")->CloneNode()->Xml(), "<![CDATA[x]]>");
    EXPECT_EQ(MakeRef<TXmlDComment>("x")->CloneNode()->Xml(), "<!--x-->");
    EXPECT_EQ(MakeRef<TXmlDText>("<")->CloneNode()->Xml(), "&lt;");
    EXPECT_EQ(MakeRef<TXmlDDocumentType>("d")->CloneNode()->NodeName(), "d");
    EXPECT_EQ(MakeRef<TXmlDDocument>()->CloneNode()->NodeType(), ntDocument);
}

TEST(XmlDomNodes, ClearingDetachesAndLetsHeldNodesMove)
{
    Alive = 0;
    TRef<TXmlDElement> p = El("p");
    TRef<TXmlDElement> kept = El("kept");
    // Held by the list alone, so clearing must destroy it, while kept survives through the
    // reference above.
    p->AppendChild(MakeRef<CountedElement>("gone").get());
    p->AppendChild(kept.get());
    p->ClearChildren();
    EXPECT_EQ(Alive, 0);
    EXPECT_FALSE(p->HasChildNodes());
    EXPECT_EQ(kept->ParentNode(), nullptr);
    // The previous sibling was the node just destroyed; a link left in place would dangle.
    EXPECT_EQ(kept->PreviousSibling(), nullptr);
    EXPECT_EQ(kept->RefCount, 1);
    // A cleared node must count as free, or the new list would treat it as still belonging to
    // another.
    TRef<TXmlDElement> other = El("other");
    other->AppendChild(kept.get());
    EXPECT_EQ(Links(other.get()), "kept[-|-]");
}

TEST(XmlDomNodes, ANodeCannotGoInsideItself)
{
    // Tries the node itself, a grandparent and a direct parent. Any of these would close a ring
    // whose references hold each other, and a walk such as Xml() would find no end.
    TRef<TXmlDElement> a = El("a"), b = El("b"), c = El("c");
    a->AppendChild(b.get());
    b->AppendChild(c.get());
    const std::string msg = "XML: Нельзя вставить узел внутрь него самого";
    EXPECT_EQ(ErrorOrNone([&] { a->AppendChild(a.get()); }), msg);
    EXPECT_EQ(ErrorOrNone([&] { c->AppendChild(a.get()); }), msg);
    EXPECT_EQ(ErrorOrNone([&] { c->AppendChild(b.get()); }), msg);
    EXPECT_EQ(a->Xml(), "<a><b><c/></b></a>"); // unchanged
    c->AppendChild(El("d").get());              // a childless node is never an ancestor
    EXPECT_EQ(a->Xml(), "<a><b><c><d/></c></b></a>");
}

TEST(XmlDomNodes, AListHeldBeyondItsNodeIsLeftEmpty)
{
    TRef<TXmlDElement> child = El("c");
    // Declared outside the block so that it outlives p. The list has its own reference count, and
    // the dying element must cut it off and let go of the children.
    TRef<TXmlDNodeList> list;
    {
        TRef<TXmlDElement> p = El("p");
        p->AppendChild(child.get());
        list.Reset(p->ChildNodes());
    }
    EXPECT_EQ(list->Owner(), nullptr);
    EXPECT_EQ(list->Count(), 0);
    EXPECT_EQ(child->ParentNode(), nullptr);
    EXPECT_EQ(child->RefCount, 1);
}
