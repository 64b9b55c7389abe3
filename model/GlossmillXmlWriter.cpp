#include "GlossmillXmlWriter.h"

#include "Glossmill_Misc.h"
#include "GlossmillXmlShared.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include <array>
#include <cstring>
#include <memory>

namespace GlossmillXml::Impl {

// Whether a single-byte (or other non-Unicode) encoding can hold a character; answers are kept, since a file repeats
// few distinct characters.
class TCharsetProbe
{
public:
    // Codec empty: Latin-1 when MaxChar is 0xFF, ASCII when it is 0x7F.
    TCharsetProbe(const QByteArray &Codec, char32_t MaxChar) : FCodec(Codec), FMaxChar(MaxChar) {}

    // Answers from the cheapest source first: ASCII, then the fixed limit when there is no codec,
    // then the small table, then the map, and only then a round trip through the codec, whose
    // answer is stored.
    bool CanHold(char32_t c) const
    {
        // ASCII is taken as held by every target, so no codec is consulted for it.
        if (c < 0x80)
            return true;
        // Without a codec the limit decides: "é" (0xE9) is held under Latin-1 (0xFF) but not under
        // ASCII (0x7F).
        if (FCodec.isEmpty())
            return c <= FMaxChar;
        // A zero entry means not asked yet, so only a nonzero one is an answer.
        if (c < FSmall.size() && FSmall[c])
            return FSmall[c] > 0;
        const auto known = FKnown.find(c);
        if (known != FKnown.end())
            return known->second;
        // Held when the character comes back from its bytes unchanged; a substitute ("?") does not.
        const QString text = c > 0xFFFF ? QString::fromUcs4(&c, 1) : QString(QChar(char16_t(c)));
        // A new encoder and decoder for each character, so an error state left by an earlier one
        // cannot carry over.
        QStringEncoder encoder(FCodec.constData());
        const QByteArray bytes = encoder.encode(text);
        // An encoding that yields no bytes counts as not held.
        bool held = !encoder.hasError() && !bytes.isEmpty();
        if (held) {
            QStringDecoder decoder(FCodec.constData());
            const QString back = decoder.decode(bytes);
            held = !decoder.hasError() && back == text;
        }
        // Characters below U+0800 go to the array, all others to the map.
        if (c < FSmall.size())
            FSmall[c] = held ? 1 : -1;
        else
            FKnown.emplace(c, held);
        return held;
    }

private:
    QByteArray FCodec;
    char32_t FMaxChar;
    // The alphabets of the code pages, looked up without hashing: 1 held, -1 not, 0 not asked yet.
    mutable std::array<signed char, 0x800> FSmall{};
    // Answers for characters from U+0800 up.
    mutable std::unordered_map<char32_t, bool> FKnown;
};

namespace {

// The length of the character at p when XML cannot hold it as it stands (NeedsEscape), with the character in C; 0 for
// any other, the stand-ins included.
int UnholdableAt(const char *p, char32_t &C)
{
    // p[1] and p[2] are read only after the bytes before them matched, and a NUL never matches, so
    // a terminated text is not read past its end.
    const auto *u = reinterpret_cast<const unsigned char *>(p);
    // TAB, LF and CR set C but return 0, so the caller handles them as ordinary control
    // characters.
    if (u[0] < 0x20) {
        C = u[0];
        return NeedsEscape(C) ? 1 : 0;
    }
    // EF BF BE is U+FFFE and EF BF BF is U+FFFF; the low bit of the third byte picks which.
    if (u[0] == 0xEF && u[1] == 0xBF && (u[2] == 0xBE || u[2] == 0xBF)) {
        C = 0xFFFE + (u[2] & 1);
        return 3;
    }
    // Surrogates arrive as three-byte sequences ED A0..BF xx; ED A0 80 gives 0xD000 | 0x20 << 6 |
    // 0 = U+D800.
    if (u[0] == 0xED && u[1] >= 0xA0 && u[1] <= 0xBF && (u[2] & 0xC0) == 0x80) {
        C = 0xD000 | char32_t(u[1] & 0x3F) << 6 | (u[2] & 0x3F);
        return 3;
    }
    return 0;
}

// What a byte of a text or attribute value asks of the writer.
enum TByteClass : unsigned char {
    bcPlain = 0,    // copied as it is
    bcEnd,          // the terminating NUL
    // The markup characters, each replaced by its predefined entity wherever its table marks it.
    bcAmp,
    bcLt,
    bcGt,
    bcQuot,
    bcApos,
    bcReference,    // a control character: a character reference, or the escape of one XML cannot hold
    bcSentinelLead, // 0xEF: may start a stand-in, U+FFFE or U+FFFF
    bcSurrogate,    // 0xED: may start a surrogate, which a reference can have put into the tree
    bcMultiByte,    // starts a character that the target's charset may not hold
};

// One table per kind of value (text, attribute in double quotes, in single quotes) and target (UTF-8, or a charset
// that needs every non-ASCII character checked), so that the writer finds the next byte that needs work with one
// look-up per byte.
struct TEscapeTables
{
    // Indexed as the quote kind (0 text, 1 double, 2 single) plus 3 for a charset target; a zero
    // entry is bcPlain.
    unsigned char Class[6][256] = {};

    // constexpr, so all six tables are built at compile time.
    constexpr TEscapeTables()
    {
        for (int table = 0; table < 6; ++table) {
            const int quote = table % 3; // 0 text, 1 '"', 2 '\''
            const bool charset = table >= 3;
            unsigned char *c = Class[table];
            c[0] = bcEnd;
            // Text keeps TAB and LF as they stand; in an attribute value they become references,
            // since reading would normalize them to blanks. CR becomes a reference everywhere.
            for (int b = 1; b < 0x20; ++b)
                if (quote != 0 || (b != '\t' && b != '\n'))
                    c[b] = bcReference;
            c['&'] = bcAmp;
            c['<'] = bcLt;
            // Only text escapes ">", which also keeps "]]>" out of it; in a quoted value it is
            // left as it stands.
            if (quote == 0)
                c['>'] = bcGt;
            // Only the quote that delimits the value is escaped; the other one stays as it is.
            if (quote == 1)
                c['"'] = bcQuot;
            if (quote == 2)
                c['\''] = bcApos;
            // A charset target flags every non-ASCII byte so the probe sees each such character;
            // 0xEF and 0xED are set after this, and Escaped still checks them against the charset
            // when they are ordinary characters.
            if (charset)
                for (int b = 0x80; b < 0x100; ++b)
                    c[b] = bcMultiByte;
            c[0xEF] = bcSentinelLead;
            c[0xED] = bcSurrogate;
        }
    }

    // For example, a single quote with a charset selects table 2 + 3 = 5.
    const unsigned char *For(char Quote, bool Charset) const
    {
        return Class[(Quote == '"' ? 1 : Quote == '\'' ? 2 : 0) + (Charset ? 3 : 0)];
    }
};

constexpr TEscapeTables EscapeTables;

} // namespace

// An iterative pre-order walk: entering a node writes its opening and descends to its first child
// if it has one; once a node is done, the walk moves to the next sibling, closing each parent it
// climbs out of, and stops when it gets back to Start.
void TXmlWriter::Write(const pugi::xml_node &Start)
{
    // Only the document can be the parent that is not an element, and only when the walk starts there.
    const bool startIsDocument = Start.type() == pugi::node_document;
    pugi::xml_node n = Start;
    for (;;) {
        // Checked once before each node, so the output can run past FLimit by what the last node
        // wrote, and elements still open are left unclosed.
        if (FOut.size() > FLimit)
            return;
        // An omitted node is never opened, so its whole subtree is left out.
        if (!FOmit || !FOmit->count(n.internal_object())) {
            // Start itself gets no marks; only the nodes inside it do.
            if (FMarks && n != Start)
                FMarks->NodeStart(n, FOut.size());
            // A non-null child means an element with content, whose end mark and closing tag come
            // later when the walk climbs back out of it.
            const pugi::xml_node child = Open(n);
            if (child) {
                n = child;
                continue;
            }
            if (FMarks && n != Start)
                FMarks->NodeEnd(n, FOut.size());
        }
        // Left out, or done with: on to what follows it.
        for (;;) {
            // Reached when Start is a leaf, or when the climb has come back up to it.
            if (n == Start)
                return;
            const pugi::xml_node next = n.next_sibling();
            if (next) {
                n = next;
                break;
            }
            n = n.parent();
            // When Start is an element it is closed here, and the next pass returns at it.
            if (n != Start || !startIsDocument)
                Close(n);
        }
    }
}

// Writes the opening of n and returns the first child to descend into; leaves, and elements
// without children, return null. The document node itself writes nothing.
pugi::xml_node TXmlWriter::Open(const pugi::xml_node &n)
{
    switch (n.type()) {
    case pugi::node_document:
        return n.first_child();
    case pugi::node_element:
    {
        const pugi::xml_node first = n.first_child();
        OpenElement(n, bool(first));
        return first;
    }
    case pugi::node_pcdata:
        // Quote 0 selects the text table.
        Escaped(n.value(), 0);
        break;
    case pugi::node_cdata:
        CData(n.value());
        break;
    case pugi::node_comment:
        Comment(n.value());
        break;
    case pugi::node_pi:
        FOut += "<?";
        FOut += n.name();
        // A processing instruction gets a blank only when it has a value.
        if (*n.value()) {
            FOut += ' ';
            FOut += n.value();
        }
        FOut += "?>";
        break;
    case pugi::node_declaration:
        FOut += "<?";
        FOut += n.name();
        // Declaration attributes are written raw.
        Attributes(n, true);
        FOut += "?>";
        break;
    case pugi::node_doctype:
        FOut += "<!DOCTYPE";
        if (*n.value()) {
            FOut += ' ';
            FOut += n.value();
        }
        FOut += '>';
        break;
    // Any other node type writes nothing.
    default:
        break;
    }
    return pugi::xml_node();
}

// Returns whether the element was left open for content; a childless one is closed at once in its
// empty form.
bool TXmlWriter::OpenElement(const pugi::xml_node &n, bool HasChildren)
{
    const char *name = n.name();
    FOut += '<';
    FOut += name;
    Attributes(n);
    // The mark falls after the last attribute, before ">" or the empty form.
    if (FMarks)
        FMarks->AttributesEnd(n, FOut.size());
    if (HasChildren) {
        FOut += '>';
        return true;
    }
    // The layout stores the blanks that stood before "/>", or ExplicitEnd for "<a></a>"; a stored
    // " " gives "<a />".
    if (const std::string *form = EmptyTagOf(n.internal_object())) {
        if (*form == TXmlLayout::ExplicitEnd) {
            FOut += "></";
            FOut += name;
            FOut += '>';
        } else {
            FOut += *form;
            FOut += "/>";
        }
        return false;
    }
    // Without a recorded form, the document-wide setting decides.
    FOut += FSpaceBeforeSlash ? " />" : "/>";
    return false;
}

// Null when there is no map or the attribute is not listed; the pointer is into the map itself.
const std::string *TXmlWriter::AttrSpaceOf(const void *Attr) const
{
    if (!FAttrSpace)
        return nullptr;
    const auto found = FAttrSpace->find(Attr);
    return found == FAttrSpace->end() ? nullptr : &found->second;
}

const std::string *TXmlWriter::EmptyTagOf(const void *Node) const
{
    if (!FEmptyTag)
        return nullptr;
    const auto found = FEmptyTag->find(Node);
    return found == FEmptyTag->end() ? nullptr : &found->second;
}

bool TXmlWriter::SingleQuoted(const void *Attr) const
{
    return FSingleQuoted && FSingleQuoted->count(Attr);
}

// Makes the same choice as OpenElement, returned as a string rather than written.
std::string TXmlWriter::EmptyEnd(const pugi::xml_node &n) const
{
    if (const std::string *form = EmptyTagOf(n.internal_object()))
        return *form == TXmlLayout::ExplicitEnd ? "></" + std::string(n.name()) + ">" : *form + "/>";
    return FSpaceBeforeSlash ? " />" : "/>";
}

// ContentEnd is marked before the end tag, and NodeEnd after it.
void TXmlWriter::Close(const pugi::xml_node &n)
{
    if (FMarks)
        FMarks->ContentEnd(n, FOut.size());
    FOut += "</";
    FOut += n.name();
    FOut += '>';
    if (FMarks)
        FMarks->NodeEnd(n, FOut.size());
}

void TXmlWriter::Attributes(const pugi::xml_node &n, bool Raw)
{
    // Looks up spacing and quotes only when a layout map exists.
    const bool layout = FAttrSpace || FSingleQuoted;
    for (pugi::xml_attribute a = n.first_attribute(); a; a = a.next_attribute()) {
        // Without a recorded spacing, a single blank precedes each attribute.
        const std::string *space = layout ? AttrSpaceOf(a.internal_object()) : nullptr;
        if (space)
            FOut += *space;
        else
            FOut += ' ';
        FOut += a.name();
        char quote = layout && SingleQuoted(a.internal_object()) ? '\'' : '"';
        // A raw value is written as it stands, so in the quotes it does not hold.
        if (Raw && std::strchr(a.value(), quote))
            quote = quote == '"' ? '\'' : '"';
        FOut += '=';
        FOut += quote;
        // The marks get the offsets of the value between the quotes.
        const size_t start = FOut.size();
        if (Raw)
            RawValue(a.value());
        else
            Escaped(a.value(), quote);
        if (FMarks)
            FMarks->AttributeValue(a, start, FOut.size());
        FOut += quote;
    }
}

// Copies runs of bytes as they stand; only control characters other than TAB, LF and CR are cut
// out, each written as a reference such as 0x01 to "&#1;". "&" and "<" pass unchanged.
void TXmlWriter::RawValue(const char *s)
{
    // A control character comes back as the reference it was read from: as it stands, no file holding it is read.
    for (const char *run = s;; ++s) {
        const unsigned char c = static_cast<unsigned char>(*s);
        if (c >= 0x20 || c == '\t' || c == '\n' || c == '\r')
            continue;
        FOut.append(run, size_t(s - run));
        if (!c)
            return;
        Reference(c);
        run = s + 1;
    }
}

void TXmlWriter::EscapeOf(char32_t c)
{
    static const char hex[] = "0123456789ABCDEF";
    if (FModelText)
        FOut += EscapeSentinelUtf8;
    else
        FOut += "&#92;";
    FOut += 'u';
    for (int shift = 12; shift >= 0; shift -= 4)
        FOut += hex[(c >> shift) & 0xF];
}

// Builds the decimal digits from the right; ten places hold any char32_t. 13 becomes "&#13;".
void TXmlWriter::Reference(char32_t c)
{
    char digits[10];
    int at = sizeof digits;
    do {
        digits[--at] = char('0' + c % 10);
        c /= 10;
    } while (c);
    FOut += "&#";
    FOut.append(digits + at, sizeof digits - size_t(at));
    FOut += ';';
}

// run marks the first byte not yet written; bytes needing nothing stay in it and are flushed only
// when a byte needs work, or at the end.
void TXmlWriter::Escaped(const char *s, char Quote)
{
    const unsigned char *table = EscapeTables.For(Quote, FCharset != nullptr);
    const auto at = [table](const char *p) { return table[static_cast<unsigned char>(*p)]; };
    const char *run = s;
    for (;;) {
        // Whole runs of bytes that need nothing; the NUL at the end stops the scan, so no byte past it is read.
        for (;;) {
            if (at(s))
                break;
            if (at(s + 1)) {
                s += 1;
                break;
            }
            if (at(s + 2)) {
                s += 2;
                break;
            }
            if (at(s + 3)) {
                s += 3;
                break;
            }
            s += 4;
        }
        const char *replacement = nullptr;
        switch (at(s)) {
        case bcEnd:
            FOut.append(run, size_t(s - run));
            return;
        case bcAmp:
            // An "&" that starts a reference to a declared entity, such as "&brand;", is kept in
            // the run, so the reference survives.
            if (FEntities && IsDeclaredReference(s)) {
                ++s;
                continue;
            }
            replacement = "&amp;";
            break;
        case bcLt:
            replacement = "&lt;";
            break;
        case bcGt:
            replacement = "&gt;";
            break;
        case bcQuot:
            replacement = "&quot;";
            break;
        case bcApos:
            replacement = "&apos;";
            break;
        case bcReference:
        case bcSentinelLead:
        case bcSurrogate: {
            char32_t c = 0;
            if (const int length = UnholdableAt(s, c)) {
                FOut.append(run, size_t(s - run));
                EscapeOf(c);
                s += length;
                run = s;
                continue;
            }
            if (at(s) == bcReference) {
                FOut.append(run, size_t(s - run));
                Reference(static_cast<unsigned char>(*s));
                run = ++s;
                continue;
            }
            if (s[0] == RefSentinelUtf8[0] && s[1] == RefSentinelUtf8[1] && s[2] == RefSentinelUtf8[2]) {
                FOut.append(run, size_t(s - run));
                FOut += "&#0160;";
                s += 3;
                run = s;
                continue;
            }
            if (s[0] == EscapeSentinelUtf8[0] && s[1] == EscapeSentinelUtf8[1] && s[2] == EscapeSentinelUtf8[2]) {
                FOut.append(run, size_t(s - run));
                if (FModelText)
                    FOut.append(s, 3);
                else
                    FOut += "&#92;";
                s += 3;
                run = s;
                continue;
            }
        }
            // An 0xEF or 0xED that starts an ordinary character is handled like any other.
            [[fallthrough]];
        default: {
            // A character of one to four bytes, cut short only by the end of the text.
            const unsigned char c = static_cast<unsigned char>(*s);
            // The length comes from the lead byte; a stray continuation byte counts as one.
            int len = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
            // Stops at the NUL so that s never skips past the end.
            for (int i = 1; i < len; ++i)
                if (!s[i]) {
                    len = i;
                    break;
                }
            if (FCharset) {
                // The lead byte keeps 0xFF >> (len + 1) of its bits: for "é" (C3 A9), 0xC3 & 0x1F
                // = 3, then 3 << 6 | 0x29 = 0xE9.
                char32_t cp = len == 1 ? c : (c & (0xFF >> (len + 1)));
                for (int i = 1; i < len; ++i)
                    cp = (cp << 6) | (static_cast<unsigned char>(s[i]) & 0x3F);
                // A character the target lacks becomes a numeric reference: "€" under Latin-1
                // gives "&#8364;".
                if (!FCharset->CanHold(cp)) {
                    FOut.append(run, size_t(s - run));
                    Reference(cp);
                    s += len;
                    run = s;
                    continue;
                }
            }
            s += len;
            continue;
        }
        }
        // For the one-byte markup characters: flush the run, write the entity, and go on after the
        // byte.
        FOut.append(run, size_t(s - run));
        FOut += replacement;
        run = ++s;
    }
}

// Scans the name after "&" up to ";", stopping at a blank, "&", "<", NUL or 255 bytes, the same
// limit WrittenAsItStands uses; a non-empty name must be one of FEntities.
bool TXmlWriter::IsDeclaredReference(const char *s) const
{
    const char *end = s + 1;
    while (*end && *end != ';' && !IsXmlSpace(*end) && *end != '&' && *end != '<' && end - s < 256)
        ++end;
    return *end == ';' && end > s + 1 && FEntities->count(std::string(s + 1, size_t(end - s - 1)));
}

// A comment may not hold "--" or end with "-", so a blank goes after a dash followed by another or
// by the end: "a--b" is written as "<!--a- -b-->".
void TXmlWriter::Comment(const char *s)
{
    FOut += "<!--";
    for (;;) {
        const char *dash = std::strchr(s, '-');
        if (!dash)
            break;
        FOut.append(s, size_t(dash + 1 - s));
        if (dash[1] == '-' || !dash[1])
            FOut += ' ';
        s = dash + 1;
    }
    FOut += s;
    FOut += "-->";
}

void TXmlWriter::CData(const char *s)
{
    // "]]>" cannot stand inside a section, and a reference only outside one: so the no-break space, a carriage return,
    // which reading would make a line feed, and the escapes of the characters that XML cannot hold (a typed text may
    // have them) go between two sections, each escape whole, so that reading finds it in one text.
    FOut += "<![CDATA[";
    const char *end = s + std::strlen(s);
    for (const char *p = s; p < end; ++p) {
        const unsigned char c = static_cast<unsigned char>(*p);
        char32_t unholdable = 0;
        // The section is closed after "]]" and reopened before ">", so reading joins the two
        // halves.
        if (c == ']' && p[1] == ']' && p[2] == '>') {
            FOut.append(s, size_t(p - s));
            FOut += "]]]]><![CDATA[>";
            s = p + 3;
            p += 2;
        } else if (c == 0xEF && p[1] == RefSentinelUtf8[1] && p[2] == RefSentinelUtf8[2]) {
            FOut.append(s, size_t(p - s));
            FOut += "]]>&#0160;<![CDATA[";
            s = p + 3;
            p += 2;
        } else if (c == 0xEF && p[1] == EscapeSentinelUtf8[1] && p[2] == EscapeSentinelUtf8[2] && !FModelText) {
            FOut.append(s, size_t(p - s));
            const size_t digits = EscapedCharAt(p + 3, end) >= 0 ? 5 : 0;
            FOut += "]]>&#92;";
            FOut.append(p + 3, digits);
            FOut += "<![CDATA[";
            s = p + 3 + digits;
            p = s - 1;
        } else if (const int length = UnholdableAt(p, unholdable)) {
            FOut.append(s, size_t(p - s));
            if (!FModelText)
                FOut += "]]>";
            EscapeOf(unholdable);
            if (!FModelText)
                FOut += "<![CDATA[";
            s = p + length;
            p = s - 1;
        } else if (c == '\r') {
            FOut.append(s, size_t(p - s));
            FOut += "]]>";
            Reference(c);
            FOut += "<![CDATA[";
            s = p + 1;
        }
    }
    FOut += s;
    FOut += "]]>";
}

} // namespace GlossmillXml::Impl

using namespace GlossmillXml::Impl;

namespace {

// How a document's text becomes bytes, chosen so that the reader takes the same encoding back.
struct TTargetEncoding
{
    enum TKind { Utf8, Utf16, Utf32, Latin1, Codec } Kind = Utf8;
    bool BigEndian = false;
    bool Bom = false;            // UTF-8 only; UTF-16 and UTF-32 always get one
    char32_t MaxChar = 0x10FFFF; // Latin1: 0xFF, or 0x7F for ASCII
    // The declared name as it stands in the file, used only for Codec.
    QByteArray CodecName;
};

// For example, "utf-16" with a detected "UTF-16BE" gives big-endian UTF-16, while "UTF-16LE" is
// little-endian whatever was detected.
TTargetEncoding TargetEncoding(const QString &Declared, const QString &Detected, bool WriteBOM)
{
    TTargetEncoding target;
    const QString name = NormalEncodingName(Declared);
    // UCS-2 is written as UTF-16.
    if (name.startsWith("UTF-16") || name.startsWith("UTF16") || name == "UCS-2") {
        target.Kind = TTargetEncoding::Utf16;
        target.BigEndian = name.endsWith("BE") || (!name.endsWith("LE") && Detected == "UTF-16BE");
    } else if (name.startsWith("UTF-32") || name.startsWith("UTF32")) {
        target.Kind = TTargetEncoding::Utf32;
        target.BigEndian = name.endsWith("BE") || (!name.endsWith("LE") && Detected == "UTF-32BE");
    } else if (IsUtf8Name(name)) {
        // A byte-order mark is kept as found only for UTF-8.
        target.Bom = WriteBOM;
    } else if (IsLatin1Name(name) || IsAsciiName(name)) {
        target.Kind = TTargetEncoding::Latin1;
        target.MaxChar = IsAsciiName(name) ? 0x7F : 0xFF;
    } else {
        // The reader looks the declared name up as it stands in the file.
        const QByteArray codec = Declared.trimmed().toUtf8();
        const QStringDecoder decoder(codec.constData());
        // Both directions must exist, since the file must read back.
        if (decoder.isValid() && QStringEncoder(codec.constData()).isValid()) {
            // Codec names are matched loosely ("u\uFEFFtf-8" is UTF-8 to the reader as well).
            if (qstrcmp(decoder.name(), "UTF-8") == 0) {
                target.Bom = WriteBOM;
            } else {
                target.Kind = TTargetEncoding::Codec;
                target.CodecName = codec;
            }
        } else if (NormalEncodingName(Detected) != name) {
            // A name no codec knows: the file was read by its byte-order mark, and is written so again.
            target = TargetEncoding(Detected, Detected, true);
            target.Bom = true;
        } else {
            // An unknown name that matches the detected one: UTF-8 with a byte-order mark.
            target.Bom = true;
        }
    }
    return target;
}

// The declared entities of the document's doctype, empty without one.
std::unordered_set<std::string> DocumentEntities(const pugi::xml_document &Doc)
{
    // A doctype counts only before the first element.
    for (pugi::xml_node child = Doc.first_child(); child && child.type() != pugi::node_element; child = child.next_sibling())
        if (child.type() == pugi::node_doctype)
            return DeclaredEntities(child.value());
    return {};
}

} // namespace

QByteArray TXmlDocument::Encode(const std::string &Utf8) const
{
    const TTargetEncoding target = TargetEncoding(Encoding(), FDetectedEncoding, FWriteBOM);
    QByteArray out;
    switch (target.Kind) {
    case TTargetEncoding::Utf16: {
        // UTF-16 and UTF-32 output always starts with a byte-order mark.
        QStringEncoder encoder(target.BigEndian ? QStringConverter::Utf16BE : QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom);
        out = encoder.encode(QString::fromStdString(Utf8));
        break;
    }
    case TTargetEncoding::Utf32: {
        QStringEncoder encoder(target.BigEndian ? QStringConverter::Utf32BE : QStringConverter::Utf32LE, QStringConverter::Flag::WriteBom);
        out = encoder.encode(QString::fromStdString(Utf8));
        break;
    }
    case TTargetEncoding::Utf8:
        if (target.Bom)
            out = QByteArray("\xEF\xBB\xBF");
        out.append(Utf8.data(), qsizetype(Utf8.size()));
        break;
    case TTargetEncoding::Latin1:
        // Text and attribute values arrive with characters beyond MaxChar already written as
        // references.
        out = QString::fromStdString(Utf8).toLatin1();
        break;
    case TTargetEncoding::Codec: {
        QStringEncoder encoder(target.CodecName.constData());
        out = encoder.encode(QString::fromStdString(Utf8));
        break;
    }
    }
    return out;
}

namespace {

// Null for the Unicode targets, so Escaped uses the tables that need no charset checks.
std::unique_ptr<TCharsetProbe> CharsetFor(const TTargetEncoding &Target)
{
    if (Target.Kind == TTargetEncoding::Latin1)
        return std::make_unique<TCharsetProbe>(QByteArray(), Target.MaxChar);
    if (Target.Kind == TTargetEncoding::Codec)
        return std::make_unique<TCharsetProbe>(Target.CodecName, 0);
    return nullptr;
}

} // namespace

// Returns true when Out already holds the file's bytes (UTF-8 without a BOM), so callers can skip
// Encode.
bool TXmlDocument::Serialize(std::string &Out, const TOmitSet *Omit) const
{
    const TTargetEncoding target = TargetEncoding(Encoding(), FDetectedEncoding, FWriteBOM);
    const std::unique_ptr<TCharsetProbe> charset = CharsetFor(target);
    const std::unordered_set<std::string> entities = DocumentEntities(FDoc);
    EnsureLayout();
    Out.clear();
    // Reserves the last written size plus an eighth plus 256 bytes, so a repeated save rarely
    // reallocates.
    Out.reserve(FSizeHint + FSizeHint / 8 + 256);
    TXmlWriter(Out, FSpaceBeforeSlash, std::string::npos, charset.get(), &FLayout, Omit, &entities).Write(FDoc);
    // Carriage returns are added after writing, so every line feed gets one, those inside text
    // included.
    if (FCRLF)
        GlossmillXml::AddCarriageReturns(Out);
    FSizeHint = Out.size();
    return target.Kind == TTargetEncoding::Utf8 && !target.Bom;
}

// A snapshot of the writing settings, for code that writes pieces of the document apart from a
// full save.
TXmlDocument::TStyle TXmlDocument::Style() const
{
    Built();
    TStyle style;
    style.SpaceBeforeSlash = FSpaceBeforeSlash;
    style.CRLF = FCRLF;
    style.Utf8 = TargetEncoding(Encoding(), FDetectedEncoding, FWriteBOM).Kind == TTargetEncoding::Utf8;
    style.Entities = DocumentEntities(FDoc);
    return style;
}

// Writes like Serialize but with marks, no omit set, no carriage returns and no encoding, so the
// offsets refer to UTF-8 text with bare line feeds.
std::string TXmlDocument::MarkedText(GlossmillXml::TWriteMarks &Marks) const
{
    Built();
    const TTargetEncoding target = TargetEncoding(Encoding(), FDetectedEncoding, FWriteBOM);
    const std::unique_ptr<TCharsetProbe> charset = CharsetFor(target);
    const std::unordered_set<std::string> entities = DocumentEntities(FDoc);
    EnsureLayout();
    std::string text;
    text.reserve(FSizeHint + FSizeHint / 8 + 256);
    {
        TXmlWriter writer(text, FSpaceBeforeSlash, std::string::npos, charset.get(), &FLayout, nullptr, &entities);
        writer.SetMarks(&Marks);
        writer.Write(FDoc);
    }
    return text;
}

std::string TXmlDocument::NodeText(const pugi::xml_node &Node, const TStyle &Style) const
{
    Built();
    EnsureLayout();
    std::string text;
    // No charset probe: non-ASCII characters stay UTF-8 whatever the target.
    TXmlWriter(text, Style.SpaceBeforeSlash, std::string::npos, nullptr, &FLayout, nullptr, &Style.Entities).Write(Node);
    return text;
}

std::string TXmlDocument::EmptyEnd(const pugi::xml_node &Element) const
{
    Built();
    EnsureLayout();
    std::string unused;
    // The writer is used only for its layout lookups; nothing is written into unused.
    return TXmlWriter(unused, FSpaceBeforeSlash, std::string::npos, nullptr, &FLayout).EmptyEnd(Element);
}

QByteArray TXmlDocument::SaveToBytes(const TOmitSet *Omit) const
{
    Built();
    std::string text;
    Serialize(text, Omit);
    return Encode(text);
}

QString TXmlDocument::SaveToString() const
{
    Built();
    EnsureLayout();
    std::string text;
    const std::unordered_set<std::string> entities = DocumentEntities(FDoc);
    // No charset, no carriage returns and no encoding, so characters a Latin-1 target lacks stay
    // characters rather than references.
    TXmlWriter(text, FSpaceBeforeSlash, std::string::npos, nullptr, &FLayout, nullptr, &entities).Write(FDoc);
    return QString::fromStdString(text);
}

std::string TXmlDocument::FileBytes(const TOmitSet *Omit) const
{
    Built();
    std::string text;
    if (Serialize(text, Omit))
        return text;
    const QByteArray encoded = Encode(text);
    return std::string(encoded.constData(), size_t(encoded.size()));
}

void TXmlDocument::SaveToFile(const QString &FileName, const TOmitSet *Omit, bool CreateNew) const
{
    Built();
    std::string text;
    QByteArray encoded;
    const char *data;
    qint64 size;
    // data points into text or encoded, both of which live until the write.
    if (Serialize(text, Omit)) {
        data = text.data();
        size = qint64(text.size());
    } else {
        encoded = Encode(text);
        data = encoded.constData();
        size = encoded.size();
    }
    QString error;
    if (!WriteRegularFile(FileName, data, size, CreateNew, error))
        throw EXmlError("can not write file " + FileName.toStdString() + ": " + error.toStdString());
}

namespace GlossmillXml {

std::string ElementXml(const pugi::xml_node &Node, size_t Limit)
{
    std::string out;
    // Without a layout, attributes get one blank and double quotes, and empty elements get "/>".
    TXmlWriter(out, false, Limit).Write(Node);
    return out;
}

TPieceWriter::TPieceWriter(std::string &Out, const TXmlDocument::TStyle &Style)
    : FWriter(std::make_unique<TXmlWriter>(Out, Style.SpaceBeforeSlash, std::string::npos, nullptr, nullptr, nullptr,
                                           &Style.Entities))
{
}

TPieceWriter::~TPieceWriter() = default;

void TPieceWriter::Bytes(const char *Data, size_t Size)
{
    FWriter->Bytes(Data, Size);
}

void TPieceWriter::Text(const char *Utf8)
{
    FWriter->Text(Utf8);
}

void TPieceWriter::AttributeValue(const char *Utf8, char Quote)
{
    FWriter->AttributeValue(Utf8, Quote);
}

void TPieceWriter::Comment(const char *Utf8)
{
    FWriter->WriteComment(Utf8);
}

void TPieceWriter::Node(const pugi::xml_node &Node)
{
    FWriter->Write(Node);
}

size_t TPieceWriter::Size() const
{
    return FWriter->Size();
}

// Whether a piece of source, once read and written with Style, would come out byte for byte the
// same; anything whose rewrite might differ answers false.
bool WrittenAsItStands(std::string_view Source, const TXmlDocument::TStyle &Style, bool SourceSpaceBeforeSlash)
{
    const char *p = Source.data();
    const char *const end = p + Source.size();
    auto starts = [&](const char *At, std::string_view What) {
        return size_t(end - At) >= What.size() && std::memcmp(At, What.data(), What.size()) == 0;
    };
    auto find = [&](const char *From, std::string_view What) -> const char * {
        const size_t at = std::string_view(From, size_t(end - From)).find(What);
        return at == std::string_view::npos ? nullptr : From + at;
    };
    auto nameEnd = [&](const char *At) {
        while (At < end && !IsXmlSpace(*At) && *At != '/' && *At != '>' && *At != '=')
            ++At;
        return At;
    };
    // Where a name and ";" after From that the writer takes for a reference to a declared entity end, nullptr for none.
    auto declared = [&](const char *From) -> const char * {
        const char *semi = From;
        while (semi < end && *semi != ';' && !IsXmlSpace(*semi) && *semi != '&' && *semi != '<' && semi - From < 255)
            ++semi;
        if (semi < end && *semi == ';' && semi > From && Style.Entities.count(std::string(From, size_t(semi - From))))
            return semi + 1;
        return nullptr;
    };
    // The end of a reference at At that reads back and is written as it stands, nullptr for one that is not. An "&amp;"
    // before what looks like a declared one is read as "&" and written as that reference.
    auto reference = [&](const char *At, char Quote) -> const char * {
        // "&amp;brand;" reads as "&brand;", which the writer keeps as a reference to a declared
        // "brand", so it would come out changed.
        if (starts(At, "&amp;"))
            return Style.Entities.empty() || !declared(At + 5) ? At + 5 : nullptr;
        if (starts(At, "&lt;"))
            return At + 4;
        // The writer writes ">" raw in a value, so "&gt;" is kept only in text.
        if (!Quote && starts(At, "&gt;"))
            return At + 4;
        if (Quote && starts(At, Quote == '"' ? "&quot;" : "&apos;"))
            return At + 6;
        // Anything else must name a declared entity; a numeric reference such as "&#65;" answers
        // false.
        return declared(At + 1);
    };
    const std::string_view sourceUsual = SourceSpaceBeforeSlash ? " " : "";
    const std::string_view targetUsual = Style.SpaceBeforeSlash ? " " : "";
    while (p < end) {
        const char c = *p;
        if (c == '&') {
            p = reference(p, 0);
            if (!p)
                return false;
            continue;
        }
        // The writer would write ">" as "&gt;", and a CR as "&#13;".
        if (c == '>' || c == '\r')
            return false;
        if (c != '<') {
            ++p;
            continue;
        }
        if (starts(p, "<!--")) {
            const char *close = find(p + 4, "-->");
            // The writer adds blanks to a comment holding "--" or ending in "-".
            if (!close || find(p + 4, "--") != close || close[-1] == '-')
                return false;
            p = close + 3;
            continue;
        }
        if (starts(p, "<![CDATA[")) {
            const char *close = find(p + 9, "]]>");
            if (!close)
                return false;
            p = close + 3;
            continue;
        }
        // Processing instructions, declarations and doctypes are not accepted.
        if (starts(p, "<?") || starts(p, "<!"))
            return false;
        // An end tag must be its name and ">" with nothing between.
        if (starts(p, "</")) {
            const char *name = nameEnd(p + 2);
            if (name >= end || *name != '>')
                return false;
            p = name + 1;
            continue;
        }
        // A start tag: past its name, then attributes until ">" or "/>".
        p = nameEnd(p + 1);
        for (;;) {
            // The blanks before an attribute or an empty element's end are kept; those before ">" are not.
            const char *blank = p;
            while (p < end && IsXmlSpace(*p))
                ++p;
            if (p >= end)
                return false;
            if (*p == '>') {
                // Blanks before ">" are dropped by the writer.
                if (p != blank)
                    return false;
                ++p;
                break;
            }
            if (*p == '/') {
                const std::string_view form(blank, size_t(p - blank));
                // Blanks equal to the source's usual form are taken as not recorded and would
                // become the target's: with " " in the source and none in the target, "<a />"
                // would become "<a/>".
                if (!starts(p, "/>") || (form == sourceUsual && form != targetUsual))
                    return false;
                p += 2;
                break;
            }
            const char *name = nameEnd(p);
            // Each attribute needs a blank before it, a name, "=" right after the name and then a
            // quote.
            if (p == blank || name == p || name >= end || *name != '=' || name + 1 >= end || (name[1] != '"' && name[1] != '\''))
                return false;
            const char quote = name[1];
            p = name + 2;
            while (p < end && *p != quote) {
                // TAB, LF and CR in a value come back as references, and "<" cannot stand there.
                if (*p == '\t' || *p == '\n' || *p == '\r' || *p == '<')
                    return false;
                if (*p == '&') {
                    p = reference(p, quote);
                    if (!p)
                        return false;
                    continue;
                }
                ++p;
            }
            if (p >= end)
                return false;
            ++p;
        }
    }
    return true;
}

// Puts a CR before each LF that lacks one: "a\nb\r\nc" becomes "a\r\nb\r\nc".
void AddCarriageReturns(std::string &Text)
{
    std::string crlf;
    crlf.reserve(Text.size() + Text.size() / 16);
    size_t from = 0;
    for (size_t lf = Text.find('\n'); lf != std::string::npos; lf = Text.find('\n', lf + 1)) {
        if (lf > 0 && Text[lf - 1] == '\r')
            continue;
        crlf.append(Text, from, lf - from);
        crlf += '\r';
        // from stays at the LF, so the LF itself is copied with the next chunk.
        from = lf;
    }
    crlf.append(Text, from, std::string::npos);
    Text.swap(crlf);
}

} // namespace GlossmillXml
