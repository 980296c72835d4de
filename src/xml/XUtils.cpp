/*
 * Replaces XML entities, keeps lists of objects, counts references and serves a stream in blocks.
 * The list code changes its vector and calls virtual hooks around the change; TRefObjectList turns
 * those hooks into AddRef and Release, so a place in the list counts as a reference. TTextReader
 * measures a seekable stream once, then refills its buffer as soon as the last byte of a block is
 * taken, so Eof only compares two positions.
 */
#include "xml/XUtils.h"

#include <algorithm>
#include <string_view>

namespace {

// Every occurrence, case-sensitive, scanning on after each replacement.
void ReplaceAll(std::string& text, std::string_view from, std::string_view to)
{
    size_t pos = text.find(from);
    if (pos == std::string::npos)
        return;
    std::string result;
    result.reserve(text.size());
    size_t start = 0;
    while (pos != std::string::npos) {
        result.append(text, start, pos - start);
        result.append(to);
        // Searching goes on in the source text, past the piece just replaced, so the "&" inside an
        // inserted "&amp;" is not replaced again. from must not be empty, or start would not
        // advance.
        start = pos + from.size();
        pos = text.find(from, start);
    }
    result.append(text, start, std::string::npos);
    text.swap(result);
}

} // namespace

std::string XmlEscape(const std::string& text)
{
    std::string s = text;
    ReplaceAll(s, "&", "&amp;");
    ReplaceAll(s, "<", "&lt;");
    ReplaceAll(s, ">", "&gt;");
    ReplaceAll(s, "\"", "&quot;");
    ReplaceAll(s, "'", "&apos;");
    return s;
}

// With "&amp;" last, "&amp;lt;" comes back as "&lt;"; replaced first, it would go on to become
// "<".
std::string XmlUnescape(const std::string& text)
{
    std::string s = text;
    ReplaceAll(s, "&apos;", "'");
    ReplaceAll(s, "&quot;", "\"");
    ReplaceAll(s, "&gt;", ">");
    ReplaceAll(s, "&lt;", "<");
    ReplaceAll(s, "&amp;", "&");
    return s;
}

EListError::EListError(int index)
    : std::out_of_range("Индекс списка вне границ (" + std::to_string(index) + ")")
{
}

EReadError::EReadError() : std::runtime_error("Ошибка чтения потока") {}

// ---- TXList ----

TXList::~TXList()
{
    Clear();
}

TXObject* TXList::Get(int index) const
{
    if (index < 0 || index >= Count())
        throw EListError(index);
    return Items[size_t(index)];
}

int TXList::IndexOf(const TXObject* item) const
{
    auto it = std::find(Items.begin(), Items.end(), item);
    return it == Items.end() ? -1 : int(it - Items.begin());
}

void TXList::InsertItem(int index, TXObject* item)
{
    if (index < 0 || index > Count())
        throw EListError(index);
    // A refusal raised here leaves the list as it was and no hook has run.
    CheckItem(item);
    Items.insert(Items.begin() + index, item);
    if (item)
        Inserted(item);
}

// In a TRefObjectList, Removed drops the list's reference, so the result is usable only while
// another reference keeps the object alive.
TXObject* TXList::ExtractItem(int index)
{
    TXObject* item = Get(index);
    Items.erase(Items.begin() + index);
    if (item)
        Removed(item);
    return item;
}

void TXList::Clear()
{
    while (!Items.empty()) {
        TXObject* item = Items.back();
        // Taken out before the hooks run, so they see a list that no longer holds the item.
        Items.pop_back();
        if (item) {
            Removed(item);
            FreeItem(item);
        }
    }
    std::vector<TXObject*>().swap(Items);
}

void TXList::CheckItem(TXObject*) {}
void TXList::Inserted(TXObject*) {}
void TXList::Removed(TXObject*) {}

void TXList::FreeItem(TXObject* item)
{
    delete item;
}

// ---- TRefObject ----

void TRefObject::Release(TRefObject* object)
{
    if (!object)
        return;
    if (--object->RefCount == 0) {
        // An AddRef and Release pair made while the destructor runs then goes 1, 2, 1 and does not
        // reach 0 again.
        object->RefCount = 1;
        delete object;
    }
}

// ---- TRefObjectList ----

TRefObjectList::~TRefObjectList()
{
    Clear();
}

void TRefObjectList::CheckItem(TXObject* item)
{
    if (item && !dynamic_cast<TRefObject*>(item))
        throw std::invalid_argument("TRefObjectList: элемент не является TRefObject");
}

void TRefObjectList::Inserted(TXObject* item)
{
    static_cast<TRefObject*>(item)->AddRef();
}

void TRefObjectList::Removed(TXObject* item)
{
    TRefObject::Release(static_cast<TRefObject*>(item));
}

// Removed has already given up the reference, and the item may be gone by now.
void TRefObjectList::FreeItem(TXObject*) {}

// ---- TTextReader ----

TTextReader::TTextReader(std::istream& stream, uint16_t bufferSize)
    : Stream(stream), Buffer(new char[bufferSize ? bufferSize : 1]()), Size(bufferSize)
{
    if (bufferSize == 0)
        throw std::invalid_argument("TTextReader: нулевой размер буфера");
    // The size is asked once: each block then takes what remains of it, in 64 bits.
    std::istream::pos_type start = Stream.tellg();
    if (start != std::istream::pos_type(-1) && Stream.seekg(0, std::ios::end)) {
        std::istream::pos_type end = Stream.tellg();
        Stream.seekg(start);
        if (end != std::istream::pos_type(-1) && Stream)
            Remaining = std::max<int64_t>(0, int64_t(end) - int64_t(start));
    }
    // A failed seek leaves the stream in a failed state, in which the reads of Fill would deliver
    // nothing.
    if (!Stream && Remaining < 0)
        Stream.clear();
    Fill();
}

void TTextReader::Fill()
{
    if (Remaining >= 0) {
        // With 10 bytes and a Size of 4 the blocks are 4, 4 and 2; the next count is 0, which
        // leaves End equal to Current, the end.
        int64_t count = std::min<int64_t>(Remaining, Size);
        if (count > 0) {
            Stream.read(Buffer.get(), std::streamsize(count));
            if (Stream.gcount() != count)
                throw EReadError();
            Remaining -= count;
        }
        End = uint32_t(count);
    } else {
        Stream.read(Buffer.get(), Size);
        if (Stream.bad())
            throw EReadError();
        End = uint32_t(Stream.gcount());
    }
    Current = 0;
}
