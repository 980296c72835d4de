/*
 * Keeps a tree of reference-counted XML nodes consistent while it is edited, searched, written out
 * and freed. InsertChild checks a node first, then takes it from its old parent and hands it to
 * the list, and the list's Insert and Delete are where the parent and sibling links change.
 * Serialization and text gathering walk those same links with loops instead of recursion, so a
 * wrong link would corrupt output as well as navigation. Destruction shares two per-thread
 * variables that turn nested destructor calls into one loop. Each concrete class supplies its
 * name, its clone and the text written before and after its children.
 */
#include "xml/XXmlDom.h"

#include <vector>

namespace {

// Indexed directly by TXmlNodeType, so the order here must follow the enum values: entry 3 is
// "cdatasection" because ntCDATASection is 3.
const char* const TypeNames[] = {
    "element", "attribute", "text", "cdatasection", "entityreference", "entity",
    "processinginstruction", "comment", "document", "documenttype", "documentfragment",
    "notation",
};

std::string Quoted(const char* s)
{
    return std::string("\"") + s + "\"";
}

// Lists whose owner was destroyed wait here to be cleared, so that freeing a deep tree
// takes a loop and not one nested destructor call per level. They are chained through
// the lists themselves: nothing is allocated while a tree is freed.
thread_local TXmlDNodeList* PendingLists = nullptr;
// True while a node destructor on this thread is emptying PendingLists. Destructors that run
// meanwhile only queue their lists.
thread_local bool TearingDown = false;

} // namespace

// A value above ntNotation gives an empty string and not null, so Quoted can always build a
// message from the result.
const char* NodeTypeNameOf(TXmlNodeType type)
{
    return type <= ntNotation ? TypeNames[type] : "";
}

// ---- TXmlDNode ----

TXmlDNode::TXmlDNode(TXmlNodeType type) : Type(type)
{
    InitRef(Children, new TXmlDNodeList(this));
    InitRef(Attrs, new TXmlDNamedNodeMap(this));
}

// For a chain a > b > c, freeing a queues its two lists and starts the loop. Clearing a's children
// frees b, which queues its own lists and returns, and the same loop then reaches c. The call
// depth stays the same for any tree depth.
TXmlDNode::~TXmlDNode()
{
    // The lists are always emptied: a list that somebody else still holds must not keep
    // nodes whose parent is gone. Each keeps the reference this node held until then.
    for (TXmlDNodeList* list : {static_cast<TXmlDNodeList*>(Attrs), Children}) {
        list->OwnerNode = nullptr;
        list->PendingNext = PendingLists;
        PendingLists = list;
    }
    Attrs = nullptr;
    Children = nullptr;
    if (TearingDown)
        return; // an outer destructor is draining: the lists just queued are its work
    TearingDown = true;
    while (PendingLists) {
        TXmlDNodeList* list = PendingLists;
        // The list is unhooked before Clear, because nodes destroyed in Clear push their own lists
        // onto the head of this chain.
        PendingLists = list->PendingNext;
        list->PendingNext = nullptr;
        list->Clear(); // the nodes freed here queue their own lists and return
        // Gives up the reference the dead node held. A list held elsewhere lives on, empty and
        // with a null Owner.
        TRefObject::Release(list);
    }
    TearingDown = false;
}

TXmlDNode* TXmlDNode::FirstChild() const
{
    return Children->Count() ? Children->Item(0) : nullptr;
}

TXmlDNode* TXmlDNode::LastChild() const
{
    int n = Children->Count();
    return n ? Children->Item(n - 1) : nullptr;
}

bool TXmlDNode::HasChildNodes() const
{
    return Children->Count() > 0;
}

// Calls the virtual GetNodeName, so in a constructor it must run in the class that defines the
// name, not in a base. "a:b:c" gives prefix "a" and local name "b:c"; without a colon the prefix
// is empty and the local name is the whole name.
void TXmlDNode::UpdateName()
{
    Name = GetNodeName();
    size_t colon = Name.find(':');
    if (colon == std::string::npos) {
        NamePrefix.clear();
        NameLocal = Name;
    } else {
        NamePrefix = Name.substr(0, colon);
        NameLocal = Name.substr(colon + 1);
    }
}

// Compares node types only. Attributes are not accepted as children of an element; they reach the
// attribute map through its own Insert, which does not come here.
void TXmlDNode::CheckContainment(const TXmlDNode* child) const
{
    TXmlNodeType c = child->Type;
    bool allowed;
    switch (Type) {
    case ntElement:
        allowed = c == ntElement || c == ntText || c == ntCDATASection ||
                  c == ntProcessingInstruction || c == ntComment;
        break;
    case ntDocument:
        allowed = c == ntElement || c == ntProcessingInstruction || c == ntComment ||
                  c == ntDocumentType;
        break;
    case ntDocumentType:
        return;
    default:
        throw EXmlDom("XML: узел " + Quoted(NodeTypeNameOf(Type)) + " не может содержать подузлы");
    }
    if (!allowed)
        throw EXmlDom("XML: узел " + Quoted(NodeTypeNameOf(Type)) + " не может содержать подузел " +
                      Quoted(NodeTypeNameOf(c)));
}

// The index counts places after the node has left its old one. With children a, b, c, moving a to
// index 2 is checked against a count of 2 and gives b, c, a; index 3 is refused.
int TXmlDNode::InsertChild(TXmlDNode* node, int index)
{
    if (!node)
        throw std::invalid_argument("XML: нет узла для вставки");
    CheckContainment(node);
    // A node inside its own subtree would keep itself alive and make every walk endless.
    // Only a node with children can be an ancestor of something other than itself.
    if (node == this)
        throw EXmlDom("XML: Нельзя вставить узел внутрь него самого");
    if (node->HasChildNodes())
        for (const TXmlDNode* p = Parent; p; p = p->Parent)
            if (p == node)
                throw EXmlDom("XML: Нельзя вставить узел внутрь него самого");
    // The index is checked before the node leaves its old place, so a failure changes
    // nothing. Moving within this list leaves one child fewer to count.
    if (index != -1) {
        int count = Children->Count();
        // Parent alone does not prove that the node is in Children: a node in the attribute map
        // has the same Parent.
        if (node->Parent == this && Children->IndexOf(node) >= 0)
            --count;
        if (index < 0 || index > count)
            throw EListError(index);
    }

    // RemoveChild drops the old list's reference, which may be the last one, so this one carries
    // the node over to the new list.
    TRef<TXmlDNode> hold(node);
    if (node->Parent)
        node->Parent->RemoveChild(node);
    // Count is read after the removal, so appending a node that is already a child puts it last.
    return Children->Insert(node, index == -1 ? Children->Count() : index);
}

// Searches the children only, so an attribute of this node is reported as not found.
int TXmlDNode::RemoveChild(TXmlDNode* node)
{
    int index = Children->IndexOf(node);
    if (index < 0)
        throw EXmlDom("XML: Не найден подузел для удаления");
    Children->Delete(index);
    return index;
}

void TXmlDNode::ClearChildren()
{
    Children->Clear();
}

void TXmlDNode::ClearAttributes()
{
    Attrs->Clear();
}

std::string TXmlDNode::GetAttribute(const std::string& name, const std::string& defaultValue) const
{
    TXmlDNode* attr = Attrs->GetNamedItem(name);
    return attr ? attr->GetNodeValue() : defaultValue;
}

// The map accepts nodes of other types as well, so the cast gives null for a match that is not an
// attribute, and also when nothing matches.
TXmlDAttribute* TXmlDNode::FindAttribute(const std::string& name) const
{
    return dynamic_cast<TXmlDAttribute*>(Attrs->GetNamedItem(name));
}

std::string GetAttribute(const TXmlDNode* node, const std::string& name,
                         const std::string& defaultValue)
{
    return node ? node->GetAttribute(name, defaultValue) : defaultValue;
}

void TXmlDNode::XmlClose(std::string&) const {}

// Parent and sibling links make the walk need no stack, however deep the tree.
std::string TXmlDNode::GetXml() const
{
    std::string out;
    const TXmlDNode* n = this;
    for (;;) {
        n->XmlOpen(out);
        if (n->HasChildNodes()) {
            n = n->FirstChild();
            continue;
        }
        for (;;) {
            n->XmlClose(out);
            // Tested before Next, because the start node may have siblings of its own that do not
            // belong to the output. For a with children b and c the order is open a, open b, close
            // b, open c, close c, close a.
            if (n == this)
                return out;
            if (n->Next) {
                n = n->Next;
                break;
            }
            n = n->Parent;
        }
    }
}

// Only elements are entered, and text is added unescaped in document order:
// <a>x<b>y</b><!--z-->w</a> gives "xyw".
std::string TXmlDNode::ChildrenText() const
{
    std::string out;
    const TXmlDNode* n = FirstChild();
    while (n) {
        if (n->Type == ntElement && n->HasChildNodes()) {
            n = n->FirstChild();
            continue;
        }
        if (n->Type == ntText || n->Type == ntCDATASection)
            out += n->GetText();
        // Climbs out of finished subtrees until a node has a next sibling. Arriving back at the
        // start node ends the walk.
        while (n != this && !n->Next)
            n = n->Parent;
        n = n == this ? nullptr : n->Next;
    }
    return out;
}

void TXmlDNode::CannotSetValue() const
{
    throw EXmlDom("XML: Нельзя изменять значение узла " + Quoted(NodeTypeNameOf(Type)));
}

void TXmlDNode::CannotSetText() const
{
    throw EXmlDom("XML: Нельзя изменять текст узла " + Quoted(NodeTypeNameOf(Type)));
}

// ---- TXmlDNodeList ----

TXmlDNodeList::TXmlDNodeList(TXmlDNode* owner) : OwnerNode(owner) {}

// Lists drained by a node destructor arrive here already empty; for others this detaches the
// remaining nodes.
TXmlDNodeList::~TXmlDNodeList()
{
    Clear();
}

int TXmlDNodeList::Insert(TXmlDNode* node, int index)
{
    if (!node)
        throw std::invalid_argument("XML: нет узла для вставки");
    if (node->Parent)
        throw EXmlDom("XML: Нельзя добавлять узел в два списка");
    if (index == -1)
        index = Count();
    // The links are touched only after the item is in the list, so an exception here leaves the
    // node and its neighbours unchanged.
    Items.InsertItem(index, node);
    node->Parent = OwnerNode;
    TXmlDNode* before = index > 0 ? Item(index - 1) : nullptr;
    // The new node already occupies index, so its successor is at index + 1: inserting x at 1 into
    // a, b finds a at 0 and b at 2.
    TXmlDNode* after = index + 1 < Count() ? Item(index + 1) : nullptr;
    node->Previous = before;
    node->Next = after;
    if (before)
        before->Next = node;
    if (after)
        after->Previous = node;
    return index;
}

void TXmlDNodeList::Delete(int index)
{
    // Keeps the node alive while its links are cleared. If this is the last reference, the node
    // dies on return, when the neighbours are already joined.
    TRef<TXmlDNode> node(Item(index));
    Items.ExtractItem(index);
    node->Parent = nullptr;
    node->Previous = nullptr;
    node->Next = nullptr;
    TXmlDNode* before = index > 0 ? Item(index - 1) : nullptr;
    // The item after the removed one has moved down into its index: deleting 1 from a, b, c joins
    // a to c, now at 1.
    TXmlDNode* after = index < Count() ? Item(index) : nullptr;
    if (before)
        before->Next = after;
    if (after)
        after->Previous = before;
}

void TXmlDNodeList::Clear()
{
    while (Count())
        Delete(Count() - 1);
}

// Compares the cached NodeName in list order, so the first of several equal names wins.
TXmlDNode* TXmlDNodeList::FindNode(const std::string& name, int& index) const
{
    for (int i = 0; i < Count(); ++i) {
        TXmlDNode* node = Item(i);
        if (node->NodeName() == name) {
            index = i;
            return node;
        }
    }
    index = -1;
    return nullptr;
}

TXmlDNode* TXmlDNodeList::GetNamedItem(const std::string& name) const
{
    int index;
    return FindNode(name, index);
}

// ---- node classes ----

TXmlDDocumentType::TXmlDDocumentType(const std::string& name) : TXmlDNode(ntDocumentType)
{
    SetName(name);
}

// The name is also cached in the base class, so a change must be followed by UpdateName, or
// lookups and Prefix would still see the old one. The other renaming setters keep the same rule.
void TXmlDDocumentType::SetName(const std::string& name)
{
    DocName = name;
    UpdateName();
}

TRef<TXmlDNode> TXmlDDocumentType::CloneNode() const
{
    return MakeRef<TXmlDDocumentType>(DocName);
}

// The brackets are written even without children: the name "note" alone gives <!DOCTYPE note []>.
void TXmlDDocumentType::XmlOpen(std::string& out) const
{
    out += "<!DOCTYPE ";
    out += DocName;
    out += " [";
}

void TXmlDDocumentType::XmlClose(std::string& out) const
{
    out += "]>";
}

TXmlDElement::TXmlDElement(const std::string& tagName) : TXmlDNode(ntElement)
{
    SetTagName(tagName);
}

void TXmlDElement::SetTagName(const std::string& name)
{
    Tag = name;
    UpdateName();
}

void TXmlDElement::SetAttribute(const std::string& name, const std::string& value)
{
    TXmlDAttribute* attr = FindAttribute(name);
    if (!attr) {
        TRef<TXmlDAttribute> created = MakeRef<TXmlDAttribute>(name);
        // Goes straight to the map, since InsertChild would refuse an attribute under an element.
        Attributes()->Insert(created.get(), -1);
        // The pointer outlives created because the map now holds its own reference.
        attr = created.get();
    }
    attr->SetValue(value);
}

void TXmlDElement::SetText(const std::string& text)
{
    // Built before the children are cleared, because text may refer to a string inside one of
    // them.
    TRef<TXmlDText> node = MakeRef<TXmlDText>(text);
    ClearChildren();
    AppendChild(node.get());
}

TRef<TXmlDNode> TXmlDElement::CloneNode() const
{
    return MakeRef<TXmlDElement>(Tag);
}

void TXmlDElement::XmlOpen(std::string& out) const
{
    out += '<';
    out += Tag;
    TXmlDNodeList* attrs = Attributes();
    for (int i = 0; i < attrs->Count(); ++i) {
        out += ' ';
        out += attrs->Item(i)->GetXml();
    }
    // XmlClose makes the same HasChildNodes test, and the two must agree. No children gives <a/>,
    // while a single empty text node gives <a></a>.
    out += HasChildNodes() ? ">" : "/>";
}

void TXmlDElement::XmlClose(std::string& out) const
{
    if (HasChildNodes()) {
        out += "</";
        out += Tag;
        out += '>';
    }
}

TXmlDAttribute::TXmlDAttribute(const std::string& name) : TXmlDNode(ntAttribute)
{
    SetName(name);
}

void TXmlDAttribute::SetName(const std::string& name)
{
    AttrName = name;
    UpdateName();
}

TRef<TXmlDNode> TXmlDAttribute::CloneNode() const
{
    TRef<TXmlDAttribute> copy = MakeRef<TXmlDAttribute>(AttrName);
    copy->SetValue(AttrValue);
    return copy;
}

void TXmlDAttribute::XmlOpen(std::string& out) const
{
    out += AttrName;
    out += "=\"";
    out += XmlEscape(AttrValue);
    out += '"';
}

// UpdateName is left to the derived constructors, because GetNodeName is still pure virtual at
// this level.
TXmlDCharacterData::TXmlDCharacterData(TXmlNodeType type, const std::string& data)
    : TXmlDNode(type), CharData(data)
{
}

TXmlDComment::TXmlDComment(const std::string& data) : TXmlDCharacterData(ntComment, data)
{
    UpdateName();
}

TRef<TXmlDNode> TXmlDComment::CloneNode() const
{
    return MakeRef<TXmlDComment>(Data());
}

void TXmlDComment::XmlOpen(std::string& out) const
{
    out += "<!--";
    out += Data();
    out += "-->";
}

TXmlDText::TXmlDText(const std::string& data) : TXmlDCharacterData(ntText, data)
{
    UpdateName();
}

// For derived classes, which must call UpdateName themselves: called from here it would cache
// "#text".
TXmlDText::TXmlDText(TXmlNodeType type, const std::string& data) : TXmlDCharacterData(type, data) {}

TRef<TXmlDNode> TXmlDText::CloneNode() const
{
    return MakeRef<TXmlDText>(Data());
}

void TXmlDText::XmlOpen(std::string& out) const
{
    out += XmlEscape(Data());
}

TXmlDCDATASection::TXmlDCDATASection(const std::string& data) : TXmlDText(ntCDATASection, data)
{
    UpdateName();
}

TRef<TXmlDNode> TXmlDCDATASection::CloneNode() const
{
    return MakeRef<TXmlDCDATASection>(Data());
}

// Content is written as it stands, unlike in a text node, which passes it through XmlEscape.
void TXmlDCDATASection::XmlOpen(std::string& out) const
{
    out += "<![CDATA[";
    out += Data();
    out += "]]>";
}

TXmlDProcessingInstruction::TXmlDProcessingInstruction(const std::string& target,
                                                       const std::string& data)
    : TXmlDNode(ntProcessingInstruction), PiData(data)
{
    SetTarget(target);
}

void TXmlDProcessingInstruction::SetTarget(const std::string& target)
{
    PiTarget = target;
    UpdateName();
}

TRef<TXmlDNode> TXmlDProcessingInstruction::CloneNode() const
{
    return MakeRef<TXmlDProcessingInstruction>(PiTarget, PiData);
}

// The space after the target is written even when the data is empty: target "x" gives <?x ?>.
void TXmlDProcessingInstruction::XmlOpen(std::string& out) const
{
    out += "<?";
    out += PiTarget;
    out += ' ';
    out += PiData;
    out += "?>";
}

TXmlDDocument::TXmlDDocument() : TXmlDNode(ntDocument)
{
    UpdateName();
}

// The copy has no children, and its EndedInsideElement starts as false whatever this document
// reports.
TRef<TXmlDNode> TXmlDDocument::CloneNode() const
{
    return MakeRef<TXmlDDocument>();
}

// Passes over comments, processing instructions and a document type that stand before the element.
// The cast relies on ntElement being used by TXmlDElement and classes derived from it alone.
TXmlDElement* TXmlDDocument::DocumentElement() const
{
    for (TXmlDNode* n = FirstChild(); n; n = n->NextSibling())
        if (n->NodeType() == ntElement)
            return static_cast<TXmlDElement*>(n);
    return nullptr;
}
