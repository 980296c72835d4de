/*
 * Fills a ProjectDocument from the root element's attributes and its direct children, leaving out
 * nested elements and unknown flags.
 */
#include "project/core/ProjectDocument.h"

#include "xml/XXmlDom.h"

bool ReadProjectDocument(TXmlDDocument& doc, ProjectDocument& out)
{
    TXmlDElement* root = doc.DocumentElement();
    if (!root)
        return false;
    out.Title = root->GetAttribute("title", "");
    out.Author = root->GetAttribute("author", "");
    out.Created = root->GetAttribute("created", "");
    out.CutShort = doc.EndedInsideElement();
    TXmlDNodeList& children = *root->ChildNodes();
    for (int k = 0; k < children.Count(); ++k) {
        TXmlDNode* node = children.Item(k);
        // Only elements: a processing instruction may have the target "file" too.
        if (node->NodeType() != ntElement || node->NodeName() != "file")
            continue;
        // A missing flag reads as an empty string and fails all three comparisons below.
        std::string flag = node->GetAttribute("flag", "");
        if (flag != "main" && flag != "module" && flag != "media")
            continue;
        // Appended without clearing, so out should arrive with no Entries.
        out.Entries.push_back({std::move(flag), node->Text()});
    }
    return true;
}
