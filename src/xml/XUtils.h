#pragma once
// Building blocks under the XML reader and the document tree: entity escaping,
// a list with insertion and removal hooks, reference-counted objects and a
// buffered byte reader. All strings are 8-bit; nothing converts code pages.
#include <cstdint>
#include <istream>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

// The five predefined entities: "&" first on the way in, "&amp;" last on the way out,
// so an escaped entity text comes back as that text.
std::string XmlEscape(const std::string& text);
std::string XmlUnescape(const std::string& text);

// An index outside a list.
class EListError : public std::out_of_range {
public:
    explicit EListError(int index);
};

// A stream that delivers fewer bytes than it holds.
class EReadError : public std::runtime_error {
public:
    EReadError();
};

// Base of everything a TXList may own: destroyed through the base pointer.
class TXObject {
public:
    TXObject() = default;
    TXObject(const TXObject&) = delete;
    TXObject& operator=(const TXObject&) = delete;
    virtual ~TXObject() = default;
};

// An indexed list whose insertions and removals call overridable hooks. A plain TXList
// owns its items: clearing or destroying it destroys them, last item first.
// A subclass that overrides the hooks must call Clear in its own destructor, since by
// the time the base destructor runs the hooks are the base's again.
class TXList {
public:
    TXList() = default;
    TXList(const TXList&) = delete;
    TXList& operator=(const TXList&) = delete;
    virtual ~TXList();

    int Count() const { return int(Items.size()); }
    TXObject* Get(int index) const;
    int IndexOf(const TXObject* item) const;

    // index from 0 to Count; Inserted follows for a non-null item.
    void InsertItem(int index, TXObject* item);
    // Removed follows for a non-null item; the item is not freed.
    TXObject* ExtractItem(int index);
    // Last item first: Removed, then FreeItem, for each non-null item.
    void Clear();

protected:
    // Runs before anything changes; a subclass refuses items it cannot hold by raising.
    virtual void CheckItem(TXObject* item);
    virtual void Inserted(TXObject* item);
    virtual void Removed(TXObject* item);
    virtual void FreeItem(TXObject* item);

private:
    std::vector<TXObject*> Items;
};

// A reference-counted object: RefCount starts at 0, the last Release destroys it.
class TRefObject : public TXObject {
public:
    int32_t RefCount = 0;

    void AddRef() { ++RefCount; }
    // Accepts null. At 0 the count is set to 1 and the object destroyed, so a Release
    // from inside its own destructor cannot destroy it twice.
    static void Release(TRefObject* object);
};

// Stores the object in a variable that holds no reference yet and takes one.
template <class T, class U>
bool InitRef(T*& variable, U* object)
{
    variable = object;
    if (!object)
        return false;
    object->AddRef();
    return true;
}

// Replaces the variable's reference. The new object's reference is taken before the old
// one is dropped, so assigning a node that only the old object kept alive is safe.
template <class T, class U>
bool AssignRef(T*& variable, U* object)
{
    if (variable == object)
        return false;
    if (object)
        object->AddRef();
    T* old = variable;
    variable = object;
    TRefObject::Release(old);
    return true;
}

template <class T>
void ClearRef(T*& variable)
{
    if (variable) {
        T* old = variable;
        variable = nullptr;
        TRefObject::Release(old);
    }
}

// A variable that holds one reference: taken on construction and copy, dropped on
// destruction. The only way code outside this unit holds reference-counted objects.
template <class T>
class TRef {
public:
    TRef() = default;
    TRef(std::nullptr_t) {}
    explicit TRef(T* object) { InitRef(Ptr, object); }
    TRef(const TRef& other) { InitRef(Ptr, other.Ptr); }
    TRef(TRef&& other) noexcept : Ptr(other.Ptr) { other.Ptr = nullptr; }
    template <class U>
    TRef(const TRef<U>& other) { InitRef(Ptr, other.get()); }
    template <class U>
    TRef(TRef<U>&& other) noexcept : Ptr(other.Detach()) {}
    ~TRef() { ClearRef(Ptr); }

    TRef& operator=(const TRef& other)
    {
        AssignRef(Ptr, other.Ptr);
        return *this;
    }
    TRef& operator=(TRef&& other) noexcept
    {
        if (this != &other) {
            T* taken = other.Detach();
            T* old = Ptr;
            Ptr = taken;
            TRefObject::Release(old);
        }
        return *this;
    }
    void Reset(T* object = nullptr) { AssignRef(Ptr, object); }

    T* get() const { return Ptr; }
    T* operator->() const { return Ptr; }
    T& operator*() const { return *Ptr; }
    explicit operator bool() const { return Ptr != nullptr; }

    // Hands the reference over to the caller; used by the converting move.
    T* Detach()
    {
        T* p = Ptr;
        Ptr = nullptr;
        return p;
    }

private:
    T* Ptr = nullptr;
};

template <class T, class U>
bool operator==(const TRef<T>& a, const TRef<U>& b) { return a.get() == b.get(); }
template <class T, class U>
bool operator!=(const TRef<T>& a, const TRef<U>& b) { return a.get() != b.get(); }

// Creates an object and takes the first reference to it.
template <class T, class... Args>
TRef<T> MakeRef(Args&&... args)
{
    return TRef<T>(new T(std::forward<Args>(args)...));
}

// A TXList that holds one reference to each of its items, which must be TRefObjects.
// An item still referenced elsewhere survives its removal.
class TRefObjectList : public TXList {
public:
    ~TRefObjectList() override;
    TRefObject* Get(int index) const { return static_cast<TRefObject*>(TXList::Get(index)); }

protected:
    void CheckItem(TXObject* item) override;
    void Inserted(TXObject* item) override;
    void Removed(TXObject* item) override;
    void FreeItem(TXObject* item) override;
};

// Serves a stream byte by byte out of blocks of BufferSize bytes. The first block is
// read by the constructor, from the stream's position at that moment. The stream is
// not owned.
class TTextReader {
public:
    TTextReader(std::istream& stream, uint16_t bufferSize);
    TTextReader(const TTextReader&) = delete;
    TTextReader& operator=(const TTextReader&) = delete;
    ~TTextReader() = default;

    bool Eof() const { return Current == End; }
    // NUL at the end, without changing anything.
    char ReadChar()
    {
        if (Current == End)
            return '\0';
        char c = Buffer[Current++];
        if (Current == End)
            Fill();
        return c;
    }

    uint16_t BufferSize() const { return Size; }

private:
    void Fill();

    std::istream& Stream;
    std::unique_ptr<char[]> Buffer;
    uint16_t Size;
    uint32_t End = 0;
    uint32_t Current = 0;
    // For a seekable stream: how many bytes remain from the position read next; -1 when
    // the stream cannot tell its size, and blocks are then read as far as it delivers.
    int64_t Remaining = -1;
};
