// Loading a document: the reader's items become nodes.
#include "xml/XXml.h"
#include "xml/XXmlDom.h"

#include "text/SystemError.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unordered_map>
#include <vector>

namespace {

// Line ends and indentation between elements leave no node; any other text stays whole.
bool IsLayoutText(const std::string& text)
{
    bool lineEnd = false;
    for (char c : text) {
        unsigned char b = static_cast<unsigned char>(c);
        if (b > 0x20)
            return false;
        if (c == '\r' || c == '\n')
            lineEnd = true;
    }
    return lineEnd;
}

[[noreturn]] void BadConstruct()
{
    throw EXmlDom("XML: неправильная конструкция в XML-документе");
}

} // namespace

void TXmlDDocument::LoadFromFile(const std::string& fileName)
{
    // Only a regular file is opened: opening a named pipe would wait for a writer forever,
    // and a device may never end.
    struct stat info;
    const bool exists = ::stat(fileName.c_str(), &info) == 0;
    const bool isFolder = exists && S_ISDIR(info.st_mode);
    const bool isOther = exists && !isFolder && !S_ISREG(info.st_mode);
    std::ifstream file;
    if (!isFolder && !isOther)
        file.open(fileName, std::ios::in | std::ios::binary);
    if (isFolder || isOther || !file.is_open()) {
        std::string reason = isFolder ? SystemErrorText(EISDIR) : isOther ? "это не обычный файл" : SystemErrorText(errno);
        throw std::runtime_error("Не удаётся открыть файл \"" + fileName + "\": " + reason);
    }
    LoadFromStream(file); // the file closes with its object, also on an error
}

void TXmlDDocument::LoadFromString(const std::string& xml)
{
    std::istringstream in(xml);
    LoadFromStream(in);
}

void TXmlDDocument::LoadFromStream(std::istream& stream)
{
    ClearChildren();
    ClearAttributes();
    OpenAtEnd = false;
    TXmlReader reader;
    reader.SetStream(&stream, false);

    // The open elements, innermost last, each with the builder's reference: nesting is
    // followed with this list, not with nested calls, so no depth exhausts the stack.
    std::vector<TRef<TXmlDElement>> open;
    // The attributes of the start tag being read, by name. SetAttribute looks a name up
    // along the element's list, which made a tag with many attributes cost their square.
    std::unordered_map<std::string, TXmlDAttribute*> tagAttributes;
    for (TXmlItemKind kind = reader.Read(); kind != xiNone; kind = reader.Read()) {
        TXmlDNode* parent = open.empty() ? static_cast<TXmlDNode*>(this) : open.back().get();
        switch (kind) {
        case xiProcessingInstruction:
            parent->AppendChild(MakeRef<TXmlDProcessingInstruction>(reader.Name(), reader.Value()).get());
            break;
        case xiDocumentType:
            // inside an element the containment rule refuses it
            parent->AppendChild(MakeRef<TXmlDDocumentType>(reader.Name()).get());
            break;
        case xiComment:
            parent->AppendChild(MakeRef<TXmlDComment>(reader.Value()).get());
            break;
        case xiCDATA:
            if (open.empty())
                BadConstruct();
            parent->AppendChild(MakeRef<TXmlDCDATASection>(reader.Value()).get());
            break;
        case xiStartTag: {
            TRef<TXmlDElement> element = MakeRef<TXmlDElement>(reader.Name());
            parent->AppendChild(element.get());
            open.push_back(std::move(element));
            if (!tagAttributes.empty()) // a fresh map: clearing costs the buckets of the largest tag
                std::unordered_map<std::string, TXmlDAttribute*>().swap(tagAttributes);
            break;
        }
        case xiAttribute:
            // a repeated name keeps its first place and takes the last value
            if (open.empty())
                BadConstruct();
            {
                TXmlDAttribute*& attr = tagAttributes[reader.Name()];
                if (!attr) {
                    TRef<TXmlDAttribute> created = MakeRef<TXmlDAttribute>(reader.Name());
                    open.back()->Attributes()->Insert(created.get(), -1);
                    attr = created.get();
                }
                attr->SetValue(XmlUnescape(reader.Value()));
            }
            break;
        case xiText:
            if (open.empty())
                BadConstruct();
            if (!IsLayoutText(reader.Value()))
                parent->AppendChild(MakeRef<TXmlDText>(XmlUnescape(reader.Value())).get());
            break;
        case xiEndTag:
            // the reader has checked that the name is the open element's
            if (open.empty())
                BadConstruct();
            open.pop_back();
            break;
        case xiNone:
            break;
        }
    }
    // Input that ends inside elements is not an error: they stay as read.
    OpenAtEnd = !open.empty();
}
