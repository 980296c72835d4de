// Loads arbitrary bytes as an XML document, then uses the tree the way the
// project file and state file readers do. A document received from somebody
// else may be anything: the load either builds a tree or raises one of the
// reader's or the tree's own errors, and never anything else.
//
// Besides crashes, it checks:
// - loading from a stream that cannot tell its size and delivers a few bytes
//   per read gives the same tree (or the same error) as loading from a string;
// - a second load into the same document replaces the first tree;
// - every node's copy, text and serialization can be taken.
#include "xml/XXml.h"
#include "xml/XXmlDom.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <istream>
#include <set>
#include <sstream>
#include <streambuf>
#include <string>

namespace {

[[noreturn]] void Broken(const char* what, const std::string& detail = std::string())
{
    std::fprintf(stderr, "xml_load: %s\n%s\n", what, detail.c_str());
    std::abort();
}

// A stream without seeking that hands out at most a few bytes per underflow,
// so block boundaries of the byte reader fall at every place of the input.
class TrickleBuf : public std::streambuf {
public:
    TrickleBuf(const std::string& data, size_t step) : Data(data), Step(step ? step : 1) {}

protected:
    int_type underflow() override
    {
        if (Pos >= Data.size())
            return traits_type::eof();
        size_t n = std::min(Step, Data.size() - Pos);
        char* p = const_cast<char*>(Data.data()) + Pos;
        setg(p, p, p + n);
        Pos += n;
        return traits_type::to_int_type(*p);
    }

private:
    const std::string& Data;
    size_t Step;
    size_t Pos = 0;
};

struct LoadResult {
    bool Failed = false;
    std::string Error;
    std::string Xml;
};

LoadResult Load(TXmlDDocument& doc, std::istream& in)
{
    LoadResult r;
    try {
        doc.LoadFromStream(in);
    } catch (const EXmlReader& e) {
        r.Failed = true;
        r.Error = e.what();
    } catch (const EXmlDom& e) {
        r.Failed = true;
        r.Error = e.what();
    }
    // After a failure the document keeps the partial tree: it must be whole too.
    r.Xml = doc.Xml();
    return r;
}

// Every node, depth first without recursion. Each step costs about the node's
// own size, so that a slow input is slow in the code under test, not here.
void Walk(TXmlDNode* top)
{
    TXmlDNode* n = top;
    while (n) {
        (void)n->NodeName();
        (void)n->NodeValue();
        if (n->NodeType() != ntElement && n->NodeType() != ntDocument)
            (void)n->Text();
        TXmlDNodeList* attrs = n->Attributes();
        std::set<std::string> names;
        for (int i = 0; i < attrs->Count(); ++i) {
            TXmlDNode* a = attrs->Item(i);
            if (a->ParentNode() != n)
                Broken("attribute with a foreign parent");
            // A repeated name keeps one attribute.
            if (!names.insert(a->NodeName()).second)
                Broken("two attributes with one name", a->NodeName());
        }
        if (attrs->Count() > 0) {
            TXmlDNode* last = attrs->Item(attrs->Count() - 1);
            if (n->GetAttribute(last->NodeName(), "") != last->NodeValue())
                Broken("attribute not found again by its name", last->NodeName());
        }
        TRef<TXmlDNode> copy = n->CloneNode();
        if (copy->NodeName() != n->NodeName() || copy->NodeType() != n->NodeType())
            Broken("copy differs in name or type");
        if (n->HasChildNodes()) {
            if (n->FirstChild()->ParentNode() != n)
                Broken("child with a foreign parent");
            n = n->FirstChild();
            continue;
        }
        while (n != top && !n->NextSibling())
            n = n->ParentNode();
        n = n == top ? nullptr : n->NextSibling();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string input(reinterpret_cast<const char*>(data), size);

    TRef<TXmlDDocument> doc = MakeRef<TXmlDDocument>();
    LoadResult fromString;
    try {
        doc->LoadFromString(input);
    } catch (const EXmlReader& e) {
        fromString.Failed = true;
        fromString.Error = e.what();
    } catch (const EXmlDom& e) {
        fromString.Failed = true;
        fromString.Error = e.what();
    }
    fromString.Xml = doc->Xml();
    Walk(doc.get());
    (void)doc->Text();
    // What the project and state file readers ask: the root's attributes, its children's texts.
    if (TXmlDElement* root = doc->DocumentElement()) {
        (void)root->GetAttribute("title", "");
        (void)root->TagName();
        TXmlDNodeList* children = root->ChildNodes();
        for (int i = 0; i < children->Count(); ++i)
            (void)children->Item(i)->Text();
    }

    // The same bytes through a stream that trickles, into a fresh document.
    {
        TrickleBuf buf(input, size % 7 + 1);
        std::istream in(&buf);
        TRef<TXmlDDocument> other = MakeRef<TXmlDDocument>();
        LoadResult trickled = Load(*other, in);
        if (trickled.Failed != fromString.Failed || trickled.Error != fromString.Error)
            Broken("stream load fails differently", fromString.Error + " / " + trickled.Error);
        if (trickled.Xml != fromString.Xml)
            Broken("stream load gives another tree", fromString.Xml + "\n---\n" + trickled.Xml);
    }

    // Loading again replaces the tree: nothing of the first load may remain.
    {
        std::istringstream again(input);
        LoadResult second = Load(*doc, again);
        if (second.Xml != fromString.Xml || second.Failed != fromString.Failed)
            Broken("second load differs from the first", fromString.Xml + "\n---\n" + second.Xml);
    }
    return 0;
}
