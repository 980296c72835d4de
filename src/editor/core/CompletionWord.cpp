#include "editor/core/CompletionWord.h"

#include "editor/core/TextSearch.h"

size_t CompletionWordStart(std::string_view text)
{
    size_t end = text.size();
    // A tag's closing sign belongs to the tag: "<b>" is completed as a whole.
    if (end > 0 && text[end - 1] == '>')
        --end;
    size_t k = end;
    while (k > 0) {
        const unsigned char c = static_cast<unsigned char>(text[k - 1]);
        if (IsWin1251WordChar(c)) {
            --k;
        } else if (c == '.' && !(k >= 2 && text[k - 2] == '.')) {
            --k; // a dot inside a name; two dots are the joining operator
        } else {
            break;
        }
    }
    if (k > 0 && text[k - 1] == '/' && k >= 2 && text[k - 2] == '<')
        k -= 2;
    else if (k > 0 && text[k - 1] == '<')
        --k;
    // A ">" that closes no tag is an operator like any other.
    if (end < text.size() && (k == end || text[k] != '<'))
        return text.size();
    return k;
}
