/*
 * Checks four low-level helpers: escaping of XML text, a pointer list with hooks, intrusive
 * reference counting and a buffered byte reader. The list and counting tests share one event log:
 * probe objects and list hooks append to it, and a helper joins the entries into one string and
 * empties the log, so each comparison covers only what happened since the last one. Because the
 * log outlives a test, those that use it clear it first. The reader tests feed it ordinary string
 * streams and two hand-made stream buffers, one without seeking and one that overstates its
 * length.
 */
#include "xml/XUtils.h"

#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

// ---- escaping ----

TEST(XmlEscape, FiveCharactersBecomeEntitiesAndComeBack)
{
    const std::string text = "a<b>&\"c\"'d'";
    const std::string escaped = XmlEscape(text);
    EXPECT_EQ(escaped, "a&lt;b&gt;&amp;&quot;c&quot;&apos;d&apos;");
    // The ampersand is left out of this search because every entity starts with one.
    EXPECT_EQ(escaped.find_first_of("<>\"'"), std::string::npos);
    EXPECT_EQ(XmlUnescape(escaped), text);
}

TEST(XmlEscape, EntityTextsAreNotDecodedTwice)
{
    EXPECT_EQ(XmlEscape("&lt;"), "&amp;lt;");
    EXPECT_EQ(XmlUnescape(XmlEscape("&lt;")), "&lt;");
    // Decoding is a single pass: the first five characters become "&", and that "&" is not joined
    // with the following "amp;" to be decoded again.
    EXPECT_EQ(XmlUnescape("&amp;amp;"), "&amp;");
}

TEST(XmlEscape, UnescapeLeavesEverythingElseAlone)
{
    struct Case { const char* in; const char* out; } cases[] = {
        {"&#65;&#x41;", "&#65;&#x41;"},   // character references
        {"&nbsp;&copy;", "&nbsp;&copy;"}, // other entities
        {"&AMP;&Lt;", "&AMP;&Lt;"},       // case matters
        {"&amp", "&amp"},                 // no semicolon
        {"& lt;", "& lt;"},
        {"", ""},
        {"\xC0\xE1\xE2 &quot;\r\n", "\xC0\xE1\xE2 \"\r\n"}, // bytes and line ends untouched
    };
    for (const auto& c : cases)
        EXPECT_EQ(XmlUnescape(c.in), c.out) << c.in;
}

// ---- lists ----

namespace {

std::vector<std::string> Log;

struct Probe : TRefObject {
    std::string Tag;
    explicit Probe(std::string tag) : Tag(std::move(tag)) {}
    // The count at destruction tells how the object died: 0 when it was deleted without ever being
    // counted, 1 when the last Release destroyed it.
    ~Probe() override { Log.push_back("~" + Tag + "@" + std::to_string(RefCount)); }
};

struct HookList : TXList {
    // Clear has to run here, while the object is still a HookList. Once the base destructor runs,
    // virtual calls no longer reach these overrides and the hooks would go unlogged.
    ~HookList() override { Clear(); }
    void Inserted(TXObject* item) override { Log.push_back("+" + static_cast<Probe*>(item)->Tag); }
    void Removed(TXObject* item) override { Log.push_back("-" + static_cast<Probe*>(item)->Tag); }
    void FreeItem(TXObject* item) override
    {
        Log.push_back("free " + static_cast<Probe*>(item)->Tag);
        // The base call does the actual delete, so "free x" is logged before "~x@0".
        TXList::FreeItem(item);
    }
};

std::string Joined()
{
    std::string s;
    for (const auto& e : Log)
        s += (s.empty() ? "" : " ") + e;
    Log.clear();
    return s;
}

} // namespace

TEST(TXList, HooksRunInOrderAndClearGoesLastFirst)
{
    Log.clear();
    {
        HookList list;
        list.InsertItem(0, new Probe("a"));
        list.InsertItem(1, new Probe("c"));
        // Inserting at 1 moves "c" to 2. With the null then put in front, the order is null, a, b,
        // c, which is why index 2 gives "b" and index 1 gives "a".
        list.InsertItem(1, new Probe("b"));
        list.InsertItem(0, nullptr); // a null item calls no hook
        EXPECT_EQ(Joined(), "+a +c +b");
        ASSERT_EQ(list.Count(), 4);
        EXPECT_EQ(static_cast<Probe*>(list.Get(2))->Tag, "b");

        TXObject* extracted = list.ExtractItem(1); // "a": removed, not freed
        EXPECT_EQ(Joined(), "-a");
        // After extraction the caller owns the item. Its destructor logs "~a@0", which the next
        // line throws away.
        delete extracted;
        Log.clear();

        list.Clear();
        // The null still at index 0 is dropped without a hook or a free, so only c and b leave
        // entries.
        EXPECT_EQ(Joined(), "-c free c ~c@0 -b free b ~b@0");
        EXPECT_EQ(list.Count(), 0);
        list.InsertItem(0, new Probe("d"));
        Log.clear();
    } // the destructor clears through the same hooks
    EXPECT_EQ(Joined(), "-d free d ~d@0");
}

TEST(TXList, IndexOutsideTheListRaises)
{
    TXList list;
    list.InsertItem(0, nullptr);
    // With one item, inserting at 1 would append, so 2 is the first bad index for an insert, while
    // for extracting it is already 1.
    EXPECT_THROW(list.InsertItem(2, nullptr), EListError);
    EXPECT_THROW(list.InsertItem(-1, nullptr), EListError);
    EXPECT_THROW(list.ExtractItem(1), EListError);
    EXPECT_THROW(list.Get(-1), EListError);
    try {
        list.Get(7);
    } catch (const EListError& e) {
        EXPECT_STREQ(e.what(), "Индекс списка вне границ (7)");
    }
    EXPECT_EQ(list.Count(), 1);
}

// ---- reference counting ----

TEST(TRefObject, CountsAndDestroysAtTheLastRelease)
{
    Log.clear();
    Probe* p = new Probe("p");
    EXPECT_EQ(p->RefCount, 0);
    p->AddRef();
    p->AddRef();
    TRefObject::Release(p);
    EXPECT_EQ(p->RefCount, 1);
    EXPECT_TRUE(Log.empty());
    TRefObject::Release(p); // the count is set to 1 while it is destroyed
    EXPECT_EQ(Joined(), "~p@1");
    TRefObject::Release(nullptr);
}

TEST(TRefObject, RefVariables)
{
    Log.clear();
    Probe* var = nullptr;
    EXPECT_FALSE(InitRef(var, static_cast<Probe*>(nullptr)));
    ClearRef(var); // null: nothing
    Probe* a = new Probe("a");
    EXPECT_TRUE(InitRef(var, a));
    EXPECT_EQ(a->RefCount, 1);

    // The result says whether the variable changed, not whether it holds an object: assigning null
    // further down returns true.
    EXPECT_FALSE(AssignRef(var, a)); // the same object: nothing changes
    EXPECT_EQ(a->RefCount, 1);

    Probe* b = new Probe("b");
    EXPECT_TRUE(AssignRef(var, b)); // drops a, which had no other holder
    EXPECT_EQ(var, b);
    EXPECT_EQ(b->RefCount, 1);
    EXPECT_EQ(Joined(), "~a@1");

    EXPECT_TRUE(AssignRef(var, static_cast<Probe*>(nullptr)));
    EXPECT_EQ(var, nullptr);
    EXPECT_EQ(Joined(), "~b@1");
}

namespace {
// Keeps one other object alive, as a node keeps its children.
struct Holder : TRefObject {
    Probe* Kept = nullptr;
    explicit Holder(Probe* p) { InitRef(Kept, p); }
    ~Holder() override { ClearRef(Kept); }
};
} // namespace

TEST(TRefObject, AssignRefTakesTheNewReferenceBeforeDroppingTheOld)
{
    Log.clear();
    Holder* h = new Holder(new Probe("child"));
    TRefObject* var = nullptr;
    InitRef(var, h);
    Probe* child = h->Kept;
    // Only h keeps child alive: dropping h first would free child before it is taken.
    EXPECT_TRUE(AssignRef(var, child));
    // The count goes from 1 to 2 when var takes child, then back to 1 when h, held only by var, is
    // destroyed and releases Kept.
    EXPECT_EQ(child->RefCount, 1);
    EXPECT_TRUE(Log.empty());
    ClearRef(var);
    EXPECT_EQ(Joined(), "~child@1");
}

TEST(TRef, HoldsOneReferencePerHolder)
{
    Log.clear();
    {
        TRef<Probe> a = MakeRef<Probe>("x");
        EXPECT_EQ(a->RefCount, 1);
        {
            TRef<Probe> b = a;
            TRef<TRefObject> base = b; // converting copy
            EXPECT_EQ(a->RefCount, 3);
            TRef<Probe> moved = std::move(b);
            EXPECT_FALSE(b);
            // A move hands the reference over: a, base and moved make three, and b is left empty.
            EXPECT_EQ(a->RefCount, 3);
            moved = a; // the same object: no change
            EXPECT_EQ(a->RefCount, 3);
        }
        EXPECT_EQ(a->RefCount, 1);
        a.Reset(new Probe("y"));
        EXPECT_EQ(Joined(), "~x@1");
    }
    EXPECT_EQ(Joined(), "~y@1");
}

TEST(TRefObjectList, HoldsOneReferenceToEachItem)
{
    Log.clear();
    TRef<Probe> kept = MakeRef<Probe>("kept");
    {
        TRefObjectList list;
        list.InsertItem(0, new Probe("a"));
        list.InsertItem(1, kept.get());
        list.InsertItem(2, new Probe("c"));
        EXPECT_EQ(kept->RefCount, 2);
        EXPECT_EQ(list.Get(0)->RefCount, 1);

        // Extracting drops the list's reference: take one first to keep the item.
        TRef<TRefObject> first(list.Get(0));
        // The variable first raised the count to 2, so the list's release leaves 1 and the
        // returned pointer is still valid.
        EXPECT_EQ(list.ExtractItem(0), first.get());
        EXPECT_EQ(first->RefCount, 1);
        EXPECT_TRUE(Log.empty());

        list.InsertItem(0, new Probe("b"));
        list.Clear(); // last first; "kept" survives
        // The list held b, kept, c. Clearing releases kept between the two others, but its count
        // only falls from 2 to 1, so it logs nothing.
        EXPECT_EQ(Joined(), "~c@1 ~b@1");
        EXPECT_EQ(kept->RefCount, 1);
        first.Reset();
        EXPECT_EQ(Joined(), "~a@1");

        struct Plain : TXObject {};
        Plain plain;
        // An item that is not a TRefObject cannot be counted, so it is refused before it enters
        // the list. This one lives on the stack and must not be freed by it.
        EXPECT_THROW(list.InsertItem(0, &plain), std::invalid_argument);
        EXPECT_EQ(list.Count(), 0);
        list.InsertItem(0, kept.get());
    }
    EXPECT_EQ(kept->RefCount, 1); // the list's destructor released, did not free
    EXPECT_TRUE(Log.empty());
}

// ---- buffered byte reader ----

TEST(TTextReader, EmptyStreamIsAtEofAtOnce)
{
    std::istringstream in("");
    TTextReader r(in, 4096);
    EXPECT_TRUE(r.Eof());
    // Reading past the end gives a NUL, which may also be real data, so callers must ask Eof
    // rather than test the character.
    EXPECT_EQ(r.ReadChar(), '\0');
    EXPECT_TRUE(r.Eof());
}

TEST(TTextReader, ServesEveryByteAcrossBlocks)
{
    // One byte short of a block, exactly one block, one byte over, and three full blocks with five
    // bytes left.
    for (size_t size : {4095u, 4096u, 4097u, 3 * 4096u + 5}) {
        std::string data;
        for (size_t i = 0; i < size; ++i)
            data += char(i * 7 % 256); // NUL bytes included
        std::istringstream in(data);
        TTextReader r(in, 4096);
        std::string got;
        while (!r.Eof())
            got += r.ReadChar();
        EXPECT_EQ(got, data) << size;
        EXPECT_EQ(r.ReadChar(), '\0');
    }
}

TEST(TTextReader, StartsAtTheStreamPosition)
{
    std::istringstream in("skip:rest");
    in.seekg(5);
    TTextReader r(in, 2);
    std::string got;
    while (!r.Eof())
        got += r.ReadChar();
    EXPECT_EQ(got, "rest");
}

namespace {
// A stream that cannot seek and hands out two bytes at a time.
struct TrickleBuf : std::streambuf {
    std::string Data;
    size_t Pos = 0;
    char Ch[2];
    explicit TrickleBuf(std::string d) : Data(std::move(d)) {}
    int_type underflow() override
    {
        if (Pos >= Data.size())
            return traits_type::eof();
        size_t n = std::min<size_t>(2, Data.size() - Pos);
        Data.copy(Ch, n, Pos);
        Pos += n;
        // The get area points into Ch, so each refill overwrites the previous two bytes. The first
        // byte is returned but not consumed, as underflow requires.
        setg(Ch, Ch, Ch + n);
        return traits_type::to_int_type(Ch[0]);
    }
};

// Claims to hold more bytes than it delivers.
struct LyingBuf : std::stringbuf {
    using std::stringbuf::stringbuf;
    bool AtFakeEnd = false;
    pos_type seekoff(off_type off, std::ios::seekdir dir, std::ios::openmode which) override
    {
        if (dir == std::ios::end)
            AtFakeEnd = true;
        // Seeking to the end and then asking for the position both report 100, without moving the
        // real position. A seek to an absolute position clears the flag, and true offsets are
        // given again.
        if (AtFakeEnd && off == 0)
            return pos_type(100);
        return std::stringbuf::seekoff(off, dir, which);
    }
    pos_type seekpos(pos_type pos, std::ios::openmode which) override
    {
        AtFakeEnd = false;
        return std::stringbuf::seekpos(pos, which);
    }
};
} // namespace

TEST(TTextReader, ReadsAStreamThatCannotSeek)
{
    TrickleBuf buf("abcdefghij");
    std::istream in(&buf);
    TTextReader r(in, 4);
    std::string got;
    while (!r.Eof())
        got += r.ReadChar();
    EXPECT_EQ(got, "abcdefghij");
}

TEST(TTextReader, AStreamThatDeliversLessRaisesTheReadError)
{
    LyingBuf buf("only ten b");
    std::istream in(&buf);
    try {
        // The error must come from the constructor, since nothing is read afterwards: the buffer
        // promises 100 bytes and delivers ten.
        TTextReader r(in, 4096);
        FAIL() << "no error";
    } catch (const EReadError& e) {
        EXPECT_STREQ(e.what(), "Ошибка чтения потока");
    }
}
