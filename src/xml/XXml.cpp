/*
 * Reads an XML document as a sequence of items, one for each call of Read. SetStream must come
 * first; Read then looks at the next characters and hands over to one of the Scan methods, which
 * leave their result in ItemName and ItemValue. Two pieces of state link the calls: Open holds the
 * names of the elements not yet closed, and InStartTag says that the next item is an attribute or
 * the "/>" of the current tag. Characters read too far go back to TXmlReaderStream, and errors
 * leave through Fail as EXmlReader.
 */
#include "xml/XXml.h"

#include <cstring>

namespace {

// Blanks are the space and every control character; compared unsigned.
inline bool IsBlank(int c)
{
    // The lower bound keeps -1, the mark for the end of the text, from counting as a blank.
    return c >= 0 && c <= 0x20;
}

// Where char is signed, the byte 0xFF would otherwise become -1 and look like the end of the text.
inline int Byte(char c)
{
    return static_cast<unsigned char>(c);
}

// Fail puts a common prefix before these texts.
const char* const MsgUnexpectedEnd = "неожидаемое завершение текста";
const char* const MsgUnknownSpecial = "неизвестная специальная инструкция";
const char* const MsgTextOutside = "текст вне элемента";
const char* const MsgNoPiName = "не задано имя в обрабатывающей инструкции";
const char* const MsgPiEnd = "ожидается \"?>\"";
const char* const MsgNoDocTypeName = "не задано имя в типе документа";
const char* const MsgDocTypeEnd = "ожидается \">\" для типа документа";
const char* const MsgCommentEnd = "ожидается \"-->\"";
const char* const MsgCDataBrackets = "ожидается \"]]\"";
const char* const MsgCDataEnd = "ожидается \"]]>\"";
const char* const MsgStartTagEnd = "ожидается \">\" для открывающего тэга элемента";
const char* const MsgNoStartTagName = "не задано имя открывающего тэга элемента";
const char* const MsgEmptyTagEnd = "ожидается \"/>\"";
const char* const MsgAttrEquals = "ожидается \"=\" для атрибута элемента";
const char* const MsgNoAttrName = "не задано имя атрибута элемента";
const char* const MsgNoAttrValue = "не задано значение атрибута элемента";
const char* const MsgAttr = "ожидается атрибут элемента";
const char* const MsgEndTagEnd = "ожидается \">\" для закрывающего тэга элемента";
const char* const MsgNoEndTagName = "не задано имя закрывающего тэга элемента";
const char* const MsgEndTagMismatch = "несоответствие имени закрывающего тэга имени открывающему";

} // namespace

// ---- TXmlReaderStream ----

TXmlReaderStream::TXmlReaderStream(std::istream* stream, bool ownsStream)
    : Owns(ownsStream), Stream(stream)
{
    try {
        Reader = std::make_unique<TTextReader>(*Stream, TXmlReader::BlockSize);
    } catch (...) {
        // The destructor does not run for an object whose constructor throws, so an owned stream
        // has to be deleted here.
        if (Owns)
            delete Stream;
        throw;
    }
}

TXmlReaderStream::~TXmlReaderStream()
{
    // The reader refers to the stream, so it goes first.
    Reader.reset();
    if (Owns)
        delete Stream;
}

void TXmlReaderStream::PushBackStr(const std::string& text)
{
    // Pushback works as a stack whose top is the end of the string, hence the reversed order: the
    // first character of text is the next one read.
    Pushback.append(text.rbegin(), text.rend());
}

void TXmlReaderStream::SkipBlanks()
{
    while (!Eof()) {
        char c = ReadChar(true);
        if (!IsBlank(Byte(c))) {
            PushBack(c);
            return;
        }
    }
}

// Compares character by character and gives back what it took on a mismatch, so Read can try one
// keyword after another from the same place.
bool TXmlReaderStream::Match(const std::string& text, bool consume)
{
    for (size_t i = 0; i < text.size(); ++i) {
        if (Eof()) {
            PushBackStr(text.substr(0, i));
            return false;
        }
        char c = ReadChar(true);
        if (c != text[i]) {
            // The mismatching character goes back before the matched part, since what is pushed
            // last is read first: for "--" against "-x", "x" is pushed, then "-".
            PushBack(c);
            PushBackStr(text.substr(0, i));
            return false;
        }
    }
    if (!consume)
        PushBackStr(text);
    return true;
}

// ---- TXmlReader ----

TXmlReader::TXmlReader() : Scratch(new char[ScratchSize]) {}

TXmlReader::~TXmlReader()
{
    Close();
}

void TXmlReader::SetStream(std::istream* stream, bool ownsStream)
{
    // The old source is released before the new one is built. If building throws, the reader stays
    // closed, and Ended keeps Read away from the empty Source.
    Close();
    Source = std::make_unique<TXmlReaderStream>(stream, ownsStream);
    Kind = xiNone;
    Ended = Source->Eof();
    Open.clear();
    InStartTag = false;
}

void TXmlReader::Close()
{
    Source.reset();
    Kind = xiNone;
    Ended = true;
    Open.clear();
}

// Does not return: several Scan methods end in this call without a return value. Characters still
// waiting are flushed first, so the item's strings show what was gathered up to the error.
void TXmlReader::Fail(const char* message)
{
    if (Target && Filled)
        Flush();
    throw EXmlReader(std::string("Ошибка в XML-документе: ") + message);
}

TXmlItemKind TXmlReader::Read()
{
    ItemName.clear();
    ItemValue.clear();
    Target = nullptr;
    TXmlItemKind result = xiNone;
    if (!Ended && !Source->Eof()) {
        // A start tag is delivered in pieces: "<a b='1'/>" gives xiStartTag, xiAttribute and
        // xiEndTag in three calls.
        if (InStartTag) {
            result = ScanAttribute();
        } else {
            if (Depth() == 0)
                Source->SkipBlanks(); // between items only where no element is open
            if (!Source->Eof()) {
                char c = Source->ReadChar(true);
                if (c == '<') {
                    if (Source->Eof())
                        Fail(MsgUnexpectedEnd);
                    char next = Source->ReadChar(true);
                    if (next == '!') {
                        if (Source->Match("--", true))
                            result = ScanComment();
                        else if (Source->Match("[CDATA[", true))
                            result = ScanCDATA();
                        else if (Source->Match("DOCTYPE", true))
                            result = ScanDocumentType();
                        else
                            Fail(MsgUnknownSpecial);
                    } else if (next == '/') {
                        result = ScanEndTag();
                    } else if (next == '?') {
                        result = ScanProcessingInstruction();
                    } else {
                        // This character already belongs to the tag's name or to the blanks before
                        // it.
                        Source->PushBack(next);
                        result = ScanStartTag();
                    }
                } else {
                    Source->PushBack(c);
                    if (Depth() == 0)
                        Fail(MsgTextOutside);
                    result = ScanText();
                }
            }
        }
    }
    // Once nothing more was found, later calls return xiNone without touching the source.
    if (result == xiNone)
        Ended = true;
    Kind = result;
    return result;
}

// Gathers characters into target up to a blank or one of terminators. The character that stopped
// it is consumed and returned as 0 to 255, so a caller that still needs it must push it back; -1
// means the text ended first.
int TXmlReader::CollectName(std::string& target, const char* terminators)
{
    Begin(target);
    while (!Source->Eof()) {
        char c = Source->ReadChar(true);
        int b = Byte(c);
        if (IsBlank(b) || std::strchr(terminators, c)) {
            Flush();
            return b;
        }
        Put(c);
    }
    Flush();
    return -1;
}

TXmlItemKind TXmlReader::ScanProcessingInstruction()
{
    Source->SkipBlanks();
    int t = CollectName(ItemName, ">?");
    // The "?" must be seen again by the loop below, or the "?>" of "<?a?>" would not be
    // recognised.
    if (t == '>' || t == '?')
        Source->PushBack(char(t));
    if (ItemName.empty())
        Fail(MsgNoPiName);
    Source->SkipBlanks();
    Begin(ItemValue);
    bool afterQuestion = false;
    while (!Source->Eof()) {
        char c = Source->ReadChar(true);
        if (c == '>' && afterQuestion) {
            Flush();
            ItemValue.pop_back(); // the "?" of "?>"
            return xiProcessingInstruction;
        }
        Put(c);
        afterQuestion = c == '?';
    }
    Fail(MsgPiEnd);
}

TXmlItemKind TXmlReader::ScanDocumentType()
{
    Source->SkipBlanks();
    int t = CollectName(ItemName, ">");
    if (t == '>')
        Source->PushBack('>');
    if (ItemName.empty())
        Fail(MsgNoDocTypeName);
    Source->SkipBlanks();
    Begin(ItemValue);
    // For "<!DOCTYPE a [<!ELEMENT b ANY>]>" the level goes 1, 2, 1, 0. The inner ">" only lowers
    // it and is kept in the value; the last one ends the item.
    int level = 1; // only "<" and ">" count: quotes and brackets do not
    while (!Source->Eof()) {
        char c = Source->ReadChar(true);
        if (c == '<') {
            ++level;
        } else if (c == '>' && --level == 0) {
            Flush();
            return xiDocumentType;
        }
        Put(c);
    }
    Fail(MsgDocTypeEnd);
}

TXmlItemKind TXmlReader::ScanComment()
{
    Begin(ItemValue);
    // The two dashes before ">" must lie inside the comment: "<!-->" does not end it.
    size_t length = 0;
    char last = 0, beforeLast = 0;
    while (!Source->Eof()) {
        char c = Source->ReadChar(true);
        if (c == '>' && length >= 2 && last == '-' && beforeLast == '-') {
            Flush();
            // The two closing dashes were gathered like any others: "<!--a-->" has collected "a--"
            // and gives "a". The length test ensures that there are two to cut.
            ItemValue.resize(ItemValue.size() - 2);
            return xiComment;
        }
        Put(c);
        beforeLast = last;
        last = c;
        ++length;
    }
    Fail(MsgCommentEnd);
}

TXmlItemKind TXmlReader::ScanCDATA()
{
    Begin(ItemValue);
    bool afterBracket = false;
    bool closed = false;
    while (!Source->Eof()) {
        char c = Source->ReadChar(true);
        if (c == ']' && afterBracket) {
            closed = true;
            break;
        }
        Put(c);
        afterBracket = c == ']';
    }
    Flush();
    if (!closed)
        Fail(MsgCDataBrackets);
    // It was gathered before the second one was seen, so the value cannot be empty here: "x]]" has
    // collected "x]" and gives "x".
    ItemValue.pop_back(); // the first "]" of "]]"
    Source->SkipBlanks();
    if (Source->Eof() || Source->ReadChar(true) != '>')
        Fail(MsgCDataEnd);
    return xiCDATA;
}

// Reads the name and decides whether attributes follow. In "<a>" the ">" ends the tag at once; in
// "<a b='1'>" the "b", and in "<a/>" the "/", is pushed back for ScanAttribute.
TXmlItemKind TXmlReader::ScanStartTag()
{
    Source->SkipBlanks();
    int t = CollectName(ItemName, "/>");
    bool ended = t < 0;
    if (!ended && IsBlank(t)) {
        Source->SkipBlanks();
        if (Source->Eof())
            ended = true;
        else
            t = Byte(Source->ReadChar(true));
    }
    if (!ended) {
        if (t == '>') {
            InStartTag = false;
        } else {
            Source->PushBack(char(t));
            InStartTag = true;
        }
    }
    // Recorded before the checks, so Open already includes this element when one of them fails.
    Open.push_back(ItemName);
    if (ended)
        Fail(MsgStartTagEnd);
    if (ItemName.empty())
        Fail(MsgNoStartTagName);
    return xiStartTag;
}

// Delivers one attribute or, at "/>", the end of an empty element. It runs only while InStartTag
// is set, so the element's name is the last in Open.
TXmlItemKind TXmlReader::ScanAttribute()
{
    Source->SkipBlanks();
    if (Source->ReadChar(false) == '/') {
        Source->ReadChar(true);
        if (Source->Eof() || Source->ReadChar(true) != '>')
            Fail(MsgEmptyTagEnd);
        // An empty element ends with the same kind of item as "</a>", so a caller sees a matching
        // end for it too.
        ItemName = Open.back();
        Open.pop_back();
        InStartTag = false;
        return xiEndTag;
    }

    int t = CollectName(ItemName, "=>");
    if (t >= 0) {
        if (IsBlank(t)) {
            Source->SkipBlanks();
            t = Source->Eof() ? -1 : Byte(Source->ReadChar(true));
        }
        // A text that ends here passes this test with t at -1 and is reported below, as a missing
        // name or a missing value.
        if (t >= 0 && t != '=')
            Fail(MsgAttrEquals);
    }
    if (ItemName.empty())
        Fail(MsgNoAttrName);
    Source->SkipBlanks();
    if (Source->Eof())
        Fail(MsgNoAttrValue);

    char quote = Source->ReadChar(true);
    int after = -1;
    Begin(ItemValue);
    if (quote == '"' || quote == '\'') {
        bool closed = false;
        while (!Source->Eof()) {
            char c = Source->ReadChar(true);
            if (c == quote) {
                closed = true;
                break;
            }
            Put(c);
        }
        Flush();
        // A closing quote as the last character is an error too, since the tag itself is still
        // unfinished.
        if (!closed || Source->Eof())
            Fail(MsgAttr);
        after = Byte(Source->ReadChar(true));
    } else {
        // Without quotes this character is already part of the value, or ends it when it is ">":
        // "b=>" gives an empty value.
        Source->PushBack(quote);
        while (!Source->Eof()) {
            char c = Source->ReadChar(true);
            if (IsBlank(Byte(c)) || c == '/' || c == '>') {
                after = Byte(c);
                break;
            }
            Put(c);
        }
        Flush();
        if (after < 0)
            Fail(MsgAttr);
    }

    // From here both forms of value go on alike: after holds the character behind the value, or
    // the first one past the blanks.
    if (IsBlank(after)) {
        Source->SkipBlanks();
        if (Source->Eof())
            Fail(MsgAttr);
        after = Byte(Source->ReadChar(true));
    }
    if (after == '>') {
        InStartTag = false;
    } else {
        Source->PushBack(char(after)); // another attribute or "/>"
        InStartTag = true;
    }
    return xiAttribute;
}

TXmlItemKind TXmlReader::ScanEndTag()
{
    Source->SkipBlanks();
    int t = CollectName(ItemName, ">");
    if (t >= 0 && IsBlank(t)) {
        Source->SkipBlanks();
        t = Source->Eof() ? -1 : Byte(Source->ReadChar(true));
    }
    if (t != '>')
        Fail(MsgEndTagEnd);
    if (ItemName.empty())
        Fail(MsgNoEndTagName);
    // The test for an empty list must come first, as back() needs an element. End tags have to
    // close the innermost open element, so "<a><b></a>" fails here.
    if (Open.empty() || ItemName != Open.back())
        Fail(MsgEndTagMismatch);
    Open.pop_back();
    InStartTag = false;
    return xiEndTag;
}

TXmlItemKind TXmlReader::ScanText()
{
    Begin(ItemValue);
    while (!Source->Eof()) {
        char c = Source->ReadChar(true);
        if (c == '<') {
            // Left for the next Read, which needs it to recognise the markup. Text that runs to
            // the end of the input is returned as well.
            Source->PushBack(c);
            break;
        }
        Put(c);
    }
    Flush();
    return xiText;
}
