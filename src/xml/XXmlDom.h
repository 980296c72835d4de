#pragma once
// A small document tree of reference-counted nodes. A node holds one reference to each
// of its two lists (children, attributes) and each list one reference to each of its
// nodes; parent and sibling links hold none. Hold nodes through TRef.
//
// Reading a loaded file:
//   TRef<TXmlDDocument> doc = MakeRef<TXmlDDocument>();
//   doc->LoadFromFile(path);
//   TXmlDElement* root = doc->DocumentElement();           // null without an element
//   GetAttribute(root, "name", "");                         // null-safe
//   for (int i = 0; i < root->ChildNodes()->Count(); ++i) {
//       TXmlDNode* child = root->ChildNodes()->Item(i);
//       child->NodeName(); child->GetAttribute("x", "0"); child->Text();
//   }
#include "xml/XUtils.h"

#include <cstdint>
#include <istream>
#include <stdexcept>
#include <string>

// Every tree error; the message begins with "XML: ".
class EXmlDom : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

enum TXmlNodeType : uint8_t {
    ntElement = 0,
    ntAttribute = 1,
    ntText = 2,
    ntCDATASection = 3,
    ntEntityReference = 4,
    ntEntity = 5,
    ntProcessingInstruction = 6,
    ntComment = 7,
    ntDocument = 8,
    ntDocumentType = 9,
    ntDocumentFragment = 10,
    ntNotation = 11,
};

// "element", "attribute", "text", ... as used in the error messages.
const char* NodeTypeNameOf(TXmlNodeType type);

class TXmlDNodeList;
class TXmlDNamedNodeMap;
class TXmlDAttribute;
class TXmlDElement;

class TXmlDNode : public TRefObject {
public:
    ~TXmlDNode() override;

    TXmlNodeType NodeType() const { return Type; }
    const std::string& NodeName() const { return Name; }
    const std::string& Prefix() const { return NamePrefix; }
    const std::string& LocalName() const { return NameLocal; }
    TXmlDNodeList* ChildNodes() const { return Children; }
    TXmlDNamedNodeMap* Attributes() const { return Attrs; }
    TXmlDNode* ParentNode() const { return Parent; }
    TXmlDNode* PreviousSibling() const { return Previous; }
    TXmlDNode* NextSibling() const { return Next; }

    TXmlDNode* FirstChild() const;
    TXmlDNode* LastChild() const;
    bool HasChildNodes() const;
    std::string NodeTypeName() const { return NodeTypeNameOf(Type); }

    // NodeName from GetNodeName, split at its first colon into Prefix and LocalName.
    void UpdateName();

    // index -1 appends; returns where the node now stands. A node with a parent is moved.
    int InsertChild(TXmlDNode* node, int index);
    int AppendChild(TXmlDNode* node) { return InsertChild(node, -1); }
    // Returns the index the node had. The list's reference is dropped: a node nobody
    // else holds is destroyed.
    int RemoveChild(TXmlDNode* node);
    void ClearChildren();
    void ClearAttributes();

    // Looks only at the attribute map, which every node has: the default when the name
    // is absent, the empty string for an attribute written empty.
    std::string GetAttribute(const std::string& name, const std::string& defaultValue) const;
    TXmlDAttribute* FindAttribute(const std::string& name) const;

    virtual std::string GetNodeName() const = 0;
    virtual std::string GetNodeValue() const = 0;
    virtual void SetNodeValue(const std::string& value) = 0;
    virtual std::string GetText() const = 0;
    virtual void SetText(const std::string& text) = 0;
    // No line ends or indentation are added; entities only where the node escapes.
    virtual std::string GetXml() const;
    // One node only: never its children, for an element not its attributes.
    virtual TRef<TXmlDNode> CloneNode() const = 0;

    std::string NodeValue() const { return GetNodeValue(); }
    std::string Text() const { return GetText(); }
    std::string Xml() const { return GetXml(); }

protected:
    explicit TXmlDNode(TXmlNodeType type);

    // Serialization is one walk over the subtree: what a node writes before its
    // children and after them.
    virtual void XmlOpen(std::string& out) const = 0;
    virtual void XmlClose(std::string& out) const;

    // The text of the element, text and CDATA descendants, comments skipped.
    std::string ChildrenText() const;
    [[noreturn]] void CannotSetValue() const;
    [[noreturn]] void CannotSetText() const;

private:
    friend class TXmlDNodeList;

    void CheckContainment(const TXmlDNode* child) const;

    const TXmlNodeType Type;
    std::string Name;
    std::string NamePrefix;
    std::string NameLocal;
    TXmlDNodeList* Children = nullptr;
    TXmlDNamedNodeMap* Attrs = nullptr;
    TXmlDNode* Parent = nullptr;
    TXmlDNode* Previous = nullptr;
    TXmlDNode* Next = nullptr;
};

// The null-safe form for a node that may be missing (a document without an element).
std::string GetAttribute(const TXmlDNode* node, const std::string& name,
                         const std::string& defaultValue);

class TXmlDNodeList : public TRefObject {
public:
    explicit TXmlDNodeList(TXmlDNode* owner);
    ~TXmlDNodeList() override;

    // The node whose list this is; null once that node is gone.
    TXmlDNode* Owner() const { return OwnerNode; }
    TXmlDNode* Item(int index) const { return static_cast<TXmlDNode*>(Items.Get(index)); }
    int Count() const { return Items.Count(); }
    // index -1 appends. A node that already has a parent is refused.
    int Insert(TXmlDNode* node, int index);
    void Delete(int index);
    // Last first, each node detached as by Delete.
    void Clear();
    int IndexOf(const TXmlDNode* node) const { return Items.IndexOf(node); }
    // The first node whose NodeName equals the name exactly; index -1 when none.
    TXmlDNode* FindNode(const std::string& name, int& index) const;
    TXmlDNode* GetNamedItem(const std::string& name) const;

private:
    friend class TXmlDNode;
    TXmlDNode* OwnerNode;
    TRefObjectList Items;
    TXmlDNodeList* PendingNext = nullptr; // chain of lists waiting to be freed
};

class TXmlDNamedNodeMap : public TXmlDNodeList {
public:
    using TXmlDNodeList::TXmlDNodeList;
};

class TXmlDDocumentType : public TXmlDNode {
public:
    explicit TXmlDDocumentType(const std::string& name);
    const std::string& Name() const { return DocName; }
    void SetName(const std::string& name);

    std::string GetNodeName() const override { return DocName; }
    std::string GetNodeValue() const override { return std::string(); }
    void SetNodeValue(const std::string&) override { CannotSetValue(); }
    std::string GetText() const override { return std::string(); }
    void SetText(const std::string&) override { CannotSetText(); }
    TRef<TXmlDNode> CloneNode() const override;

protected:
    void XmlOpen(std::string& out) const override;
    void XmlClose(std::string& out) const override;

private:
    std::string DocName;
};

class TXmlDElement : public TXmlDNode {
public:
    explicit TXmlDElement(const std::string& tagName);
    const std::string& TagName() const { return Tag; }
    void SetTagName(const std::string& name);

    // Keeps an existing attribute's place, else appends a new one.
    void SetAttribute(const std::string& name, const std::string& value);

    std::string GetNodeName() const override { return Tag; }
    std::string GetNodeValue() const override { return std::string(); }
    void SetNodeValue(const std::string&) override { CannotSetValue(); }
    std::string GetText() const override { return ChildrenText(); }
    // Replaces every child by one text node, also for an empty text.
    void SetText(const std::string& text) override;
    TRef<TXmlDNode> CloneNode() const override;

protected:
    void XmlOpen(std::string& out) const override;
    void XmlClose(std::string& out) const override;

private:
    std::string Tag;
};

class TXmlDAttribute : public TXmlDNode {
public:
    explicit TXmlDAttribute(const std::string& name);
    const std::string& Name() const { return AttrName; }
    void SetName(const std::string& name);
    const std::string& Value() const { return AttrValue; }
    void SetValue(const std::string& value) { AttrValue = value; }

    std::string GetNodeName() const override { return AttrName; }
    std::string GetNodeValue() const override { return AttrValue; }
    void SetNodeValue(const std::string& value) override { AttrValue = value; }
    std::string GetText() const override { return AttrValue; }
    void SetText(const std::string& text) override { AttrValue = text; }
    TRef<TXmlDNode> CloneNode() const override;

protected:
    void XmlOpen(std::string& out) const override;

private:
    std::string AttrName;
    std::string AttrValue;
};

class TXmlDCharacterData : public TXmlDNode {
public:
    const std::string& Data() const { return CharData; }
    void SetData(const std::string& data) { CharData = data; }

    std::string GetNodeValue() const override { return CharData; }
    void SetNodeValue(const std::string& value) override { CharData = value; }
    std::string GetText() const override { return CharData; }
    void SetText(const std::string& text) override { CharData = text; }

protected:
    TXmlDCharacterData(TXmlNodeType type, const std::string& data);

private:
    std::string CharData;
};

class TXmlDComment : public TXmlDCharacterData {
public:
    explicit TXmlDComment(const std::string& data);
    std::string GetNodeName() const override { return "#comment"; }
    TRef<TXmlDNode> CloneNode() const override;

protected:
    void XmlOpen(std::string& out) const override;
};

class TXmlDText : public TXmlDCharacterData {
public:
    explicit TXmlDText(const std::string& data);
    std::string GetNodeName() const override { return "#text"; }
    TRef<TXmlDNode> CloneNode() const override;

protected:
    TXmlDText(TXmlNodeType type, const std::string& data);
    void XmlOpen(std::string& out) const override;
};

class TXmlDCDATASection : public TXmlDText {
public:
    explicit TXmlDCDATASection(const std::string& data);
    std::string GetNodeName() const override { return "#cdata-section"; }
    TRef<TXmlDNode> CloneNode() const override;

protected:
    void XmlOpen(std::string& out) const override;
};

class TXmlDProcessingInstruction : public TXmlDNode {
public:
    TXmlDProcessingInstruction(const std::string& target, const std::string& data);
    const std::string& Target() const { return PiTarget; }
    void SetTarget(const std::string& target);
    const std::string& Data() const { return PiData; }
    void SetData(const std::string& data) { PiData = data; }

    std::string GetNodeName() const override { return PiTarget; }
    std::string GetNodeValue() const override { return PiData; }
    void SetNodeValue(const std::string& value) override { PiData = value; }
    std::string GetText() const override { return PiData; }
    void SetText(const std::string& text) override { PiData = text; }
    TRef<TXmlDNode> CloneNode() const override;

protected:
    void XmlOpen(std::string& out) const override;

private:
    std::string PiTarget;
    std::string PiData;
};

class TXmlDDocument : public TXmlDNode {
public:
    TXmlDDocument();

    // The file is opened binary; the name is a path in the file system's encoding
    // (UTF-8 here). A file that cannot be opened leaves the document as it was.
    void LoadFromFile(const std::string& fileName);
    // From the stream's current position to its end; the stream is not closed.
    void LoadFromStream(std::istream& stream);
    void LoadFromString(const std::string& xml);
    // The first element among the children; null when there is none.
    TXmlDElement* DocumentElement() const;
    // The last load's input ended inside an element. That is no error (the elements stay
    // as read), but a file that should be whole was cut short.
    bool EndedInsideElement() const { return OpenAtEnd; }

    std::string GetNodeName() const override { return "#document"; }
    std::string GetNodeValue() const override { return std::string(); }
    void SetNodeValue(const std::string&) override { CannotSetValue(); }
    std::string GetText() const override { return ChildrenText(); }
    void SetText(const std::string&) override { CannotSetText(); }
    TRef<TXmlDNode> CloneNode() const override;

protected:
    void XmlOpen(std::string&) const override {}

private:
    bool OpenAtEnd = false;
};
