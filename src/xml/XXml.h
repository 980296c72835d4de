#pragma once
// A pull reader for XML text: one item (tag, attribute, text, comment, ...) per Read.
// Bytes are characters; nothing is decoded, line ends and entities stay as written.
#include "xml/XUtils.h"

#include <cstdint>
#include <istream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

// Every reader error; the message begins with "Ошибка в XML-документе: ".
class EXmlReader : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

enum TXmlItemKind : uint8_t {
    xiProcessingInstruction = 0, // Name: target; Value: data, raw
    xiDocumentType = 1,          // Name: type name; Value: the rest up to ">", raw
    xiComment = 2,               // Value: comment text
    xiCDATA = 3,                 // Value: section content
    xiStartTag = 4,              // Name: element name
    xiEndTag = 5,                // Name: element name
    xiAttribute = 6,             // Name, Value: quotes removed, entities not decoded
    xiText = 7,                  // Value: the text, raw
    xiNone = 8,                  // no item: the input is exhausted
};

// Serves the bytes of a stream with any look-ahead: characters pushed back come first,
// the last one pushed first.
class TXmlReaderStream {
public:
    // Reads the first block at once. An owned stream is deleted with this object.
    TXmlReaderStream(std::istream* stream, bool ownsStream);
    TXmlReaderStream(const TXmlReaderStream&) = delete;
    TXmlReaderStream& operator=(const TXmlReaderStream&) = delete;
    ~TXmlReaderStream();

    bool Eof() const { return Pushback.empty() && Reader->Eof(); }
    // NUL at the end; consume false peeks.
    char ReadChar(bool consume = true)
    {
        if (!Pushback.empty()) {
            char c = Pushback.back();
            if (consume)
                Pushback.pop_back();
            return c;
        }
        if (Reader->Eof())
            return '\0';
        char c = Reader->ReadChar();
        if (!consume)
            Pushback.push_back(c);
        return c;
    }
    // Exact, case-sensitive. After a false result the input is as it was.
    bool Match(const std::string& text, bool consume);
    void SkipBlanks();
    void PushBack(char c) { Pushback.push_back(c); }
    void PushBackStr(const std::string& text);

    bool OwnsStream() const { return Owns; }

private:
    bool Owns;
    std::istream* Stream;
    std::unique_ptr<TTextReader> Reader;
    std::string Pushback;
};

class TXmlReader {
public:
    static constexpr uint16_t BlockSize = 4096;
    static constexpr size_t ScratchSize = 8192;

    TXmlReader();
    TXmlReader(const TXmlReader&) = delete;
    TXmlReader& operator=(const TXmlReader&) = delete;
    ~TXmlReader();

    // Starts reading a stream from its current position; the previous source is dropped.
    void SetStream(std::istream* stream, bool ownsStream);
    void Close();

    // The next item; xiNone from the end of the input on, without touching the stream.
    TXmlItemKind Read();

    TXmlItemKind ItemKind() const { return Kind; }
    const std::string& Name() const { return ItemName; }
    const std::string& Value() const { return ItemValue; }
    bool AtEnd() const { return Ended; }
    // A start tag is open: attributes or "/>" follow.
    bool InTag() const { return InStartTag; }
    // Names of the open elements, outermost first.
    const std::vector<std::string>& OpenTags() const { return Open; }
    int Depth() const { return int(Open.size()); }

private:
    TXmlItemKind ScanProcessingInstruction();
    TXmlItemKind ScanDocumentType();
    TXmlItemKind ScanComment();
    TXmlItemKind ScanCDATA();
    TXmlItemKind ScanStartTag();
    TXmlItemKind ScanAttribute();
    TXmlItemKind ScanEndTag();
    TXmlItemKind ScanText();

    // Collects up to the first blank or one of the extra terminators, which is consumed
    // and returned (as 0..255); -1 when the input ends first.
    int CollectName(std::string& target, const char* terminators);

    // Names and contents are gathered in the scratch buffer and appended in pieces.
    void Begin(std::string& target)
    {
        Target = &target;
        Filled = 0;
    }
    void Put(char c)
    {
        Scratch[Filled++] = c;
        if (Filled == ScratchSize - 1)
            Flush();
    }
    void Flush()
    {
        Target->append(Scratch.get(), Filled);
        Filled = 0;
    }
    [[noreturn]] void Fail(const char* message);

    TXmlItemKind Kind = xiNone;
    std::string ItemName;
    std::string ItemValue;
    bool Ended = true;
    std::vector<std::string> Open;
    bool InStartTag = false;
    std::unique_ptr<TXmlReaderStream> Source;
    std::unique_ptr<char[]> Scratch;
    size_t Filled = 0;
    std::string* Target = nullptr;
};
