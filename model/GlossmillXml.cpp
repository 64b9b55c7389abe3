#include "GlossmillXml.h"

#include "Glossmill_Misc.h"
#include "GlossmillXmlShared.h"
#include "GlossmillXmlWriter.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <unordered_set>

using namespace GlossmillXml::Impl;

namespace {

// RefSentinelUtf8 as a character.
const QChar RefSentinel(0xFDD0);
// The seven-character reference that ToReferenceSentinels and FromReferenceSentinels exchange for
// RefSentinel.
const QString NbspReference = QStringLiteral("&#0160;");


// Gives each literal "&#0160;" in a model text as the single RefSentinel character.
// FromReferenceSentinels undoes this, so a text passed through both comes back unchanged.
QString ToReferenceSentinels(const QString &Text)
{
    // Most texts hold no reference and are returned without a copy.
    if (!Text.contains(NbspReference))
        return Text;
    QString result = Text;
    result.replace(NbspReference, QString(RefSentinel));
    return result;
}

QString FromReferenceSentinels(const QString &Text)
{
    if (!Text.contains(RefSentinel))
        return Text;
    QString result = Text;
    result.replace(RefSentinel, NbspReference);
    return result;
}

// Walks a doctype's text, passing over quoted literals and comments, and calls Declaration at each "<!ENTITY".
template <typename F>
void ForEachEntityDeclaration(const char *Doctype, F Declaration)
{
    // Quoted literals and comments are skipped whole, so an "<!ENTITY" inside them is not taken as
    // a declaration. An unclosed quote or comment ends the walk.
    for (const char *p = Doctype; *p;) {
        if (*p == '"' || *p == '\'') {
            const char *close = std::strchr(p + 1, *p);
            if (!close)
                return;
            p = close + 1;
        } else if (std::strncmp(p, "<!--", 4) == 0) {
            const char *close = std::strstr(p + 4, "-->");
            if (!close)
                return;
            p = close + 3;
        } else if (std::strncmp(p, "<!ENTITY", 8) == 0 && IsXmlSpace(p[8])) {
            // Declaration returns the point just past the declaration it read, and the walk
            // continues from there.
            p = Declaration(p);
        } else {
            ++p;
        }
    }
}

// The name a general entity declaration at p declares (empty for a parameter entity), and where the declaration ends.
std::string EntityDeclarationName(const char *p, const char **End)
{
    // Passes over "<!ENTITY"; the caller has already checked that whitespace follows it.
    p += 8;
    while (IsXmlSpace(*p))
        ++p;
    std::string name;
    // A parameter entity ("%" name) leaves the name empty, so callers skip it.
    if (*p != '%') {
        const char *start = p;
        while (*p && !IsXmlSpace(*p) && *p != '>' && *p != '"' && *p != '\'')
            ++p;
        name.assign(start, size_t(p - start));
    }
    // The declaration runs to its ">" outside quotes.
    while (*p && *p != '>') {
        if (*p == '"' || *p == '\'') {
            const char *close = std::strchr(p + 1, *p);
            // An unclosed quote runs to the end of the text, and End is set to the terminating
            // NUL.
            if (!close) {
                p += std::strlen(p);
                break;
            }
            p = close;
        }
        ++p;
    }
    *End = *p ? p + 1 : p;
    return name;
}

} // namespace

// Collects the names of the general entities declared in a doctype's text; parameter entities and
// repeated names add nothing.
std::unordered_set<std::string> GlossmillXml::Impl::DeclaredEntities(const char *Doctype)
{
    std::unordered_set<std::string> names;
    ForEachEntityDeclaration(Doctype, [&names](const char *p) {
        const char *end = nullptr;
        std::string name = EntityDeclarationName(p, &end);
        if (!name.empty())
            names.insert(std::move(name));
        return end;
    });
    return names;
}

// ---------------------------------------------------------------------------------------------------------------

TXmlDocument::TXmlDocument()
{
    // Until a file is read, the detected encoding is UTF-8; Encoding falls back to it when the
    // declaration names none.
    FDetectedEncoding = QStringLiteral("UTF-8");
}

// Drops whatever the document held and keeps Build to run on first use. Nothing is parsed or built
// until then.
void TXmlDocument::Defer(std::function<void(TXmlDocument &)> Build)
{
    Clear();
    FBuild = std::move(Build);
}

// Const because every read accessor can be the first use.
void TXmlDocument::Built() const
{
    if (!FBuild)
        return;
    // The builder is moved out and cleared before it runs, so calls that reach Built from inside
    // the builder (Root, EnsureDeclaration and others) find nothing pending and do not recurse.
    const std::function<void(TXmlDocument &)> build = std::move(FBuild);
    FBuild = nullptr;
    build(const_cast<TXmlDocument &>(*this));
}

void TXmlDocument::Clear()
{
    FBuild = nullptr;
    FUnwritable.clear();
    FDoc.reset();
    FLayout = TXmlLayout();
    FLayoutPending = false;
    FRawText = std::string();
    FParsedText = nullptr;
    FDetectedEncoding = QStringLiteral("UTF-8");
    FCRLF = false;
    FSpaceBeforeSlash = true;
    FHeldReferences = false;
}

void TXmlDocument::Swap(TXmlDocument &Other)
{
    // Both builders run first, so neither document has one pending and FBuild needs no swapping.
    Built();
    Other.Built();
    pugi::xml_document doc(std::move(FDoc));
    FDoc = std::move(Other.FDoc);
    Other.FDoc = std::move(doc);
    std::swap(FLayout, Other.FLayout);
    std::swap(FLayoutPending, Other.FLayoutPending);
    std::swap(FRawText, Other.FRawText);
    std::swap(FParsedText, Other.FParsedText);
    std::swap(FDetectedEncoding, Other.FDetectedEncoding);
    std::swap(FCRLF, Other.FCRLF);
    std::swap(FSpaceBeforeSlash, Other.FSpaceBeforeSlash);
    std::swap(FWriteBOM, Other.FWriteBOM);
    std::swap(FHeldReferences, Other.FHeldReferences);
    std::swap(FSizeHint, Other.FSizeHint);
    std::swap(FUnwritable, Other.FUnwritable);
}

void TXmlDocument::Assign(const TXmlDocument &Source)
{
    Source.Built();
    // The layout is completed before CopyLayout reads it from Source.
    Source.EnsureLayout();
    FBuild = nullptr;
    FUnwritable.clear();
    // Copies Source's tree into this document; CopyLayout then maps the layout of Source's nodes
    // onto the copies.
    FDoc.reset(Source.FDoc);
    FLayout = TXmlLayout();
    CopyLayout(Source, Source.FDoc, FDoc);
    FDetectedEncoding = Source.FDetectedEncoding;
    FCRLF = Source.FCRLF;
    FSpaceBeforeSlash = Source.FSpaceBeforeSlash;
    FWriteBOM = Source.FWriteBOM;
    FSizeHint = Source.FSizeHint;
}

pugi::xml_node TXmlDocument::ReplaceWithCopy(pugi::xml_node Target, const TXmlDocument &SourceDoc, const pugi::xml_node &Source)
{
    Built();
    SourceDoc.Built();
    pugi::xml_node parent = Target.parent();
    // The copy goes in after Target before Target is removed, so it keeps Target's place among its
    // siblings.
    pugi::xml_node copy = parent.insert_copy_after(Source, Target);
    if (!copy)
        return Target;
    parent.remove_child(Target);
    // The copy takes on the layout that Source had in SourceDoc.
    CopyLayout(SourceDoc, Source, copy);
    return copy;
}

pugi::xml_node TXmlDocument::Root() const
{
    Built();
    return FDoc.document_element();
}

std::vector<pugi::xml_node> TXmlDocument::Prolog() const
{
    Built();
    std::vector<pugi::xml_node> nodes;
    // Only the nodes before the root element count; whitespace text between them is left out.
    for (pugi::xml_node child = FDoc.first_child(); child && child.type() != pugi::node_element; child = child.next_sibling())
        if (child.type() != pugi::node_pcdata)
            nodes.push_back(child);
    return nodes;
}

pugi::xml_node TXmlDocument::EnsureDeclaration()
{
    Built();
    // Whitespace text may stand before the declaration. Any other node ends the search, so a
    // declaration further in is never returned.
    for (pugi::xml_node child = FDoc.first_child(); child; child = child.next_sibling()) {
        if (child.type() == pugi::node_declaration)
            return child;
        if (child.type() != pugi::node_pcdata)
            break;
    }
    // A new declaration goes first, with version 1.0 and a line break after it.
    pugi::xml_node decl = FDoc.prepend_child(pugi::node_declaration);
    decl.append_attribute("version") = "1.0";
    FDoc.insert_child_after(pugi::node_pcdata, decl).set_value("\n");
    return decl;
}

pugi::xml_node TXmlDocument::AddPrologComment(const QString &Text)
{
    Built();
    EnsureDeclaration();
    const std::string text = GlossmillXml::ToU8(Text);
    const pugi::xml_node root = Root();
    // A document without a root gets the comment at its end, with no line break added.
    if (!root) {
        pugi::xml_node comment = FDoc.append_child(pugi::node_comment);
        comment.set_value(text.c_str());
        return comment;
    }
    // The comment goes just before the root, followed by a line break, and after any doctype or
    // earlier comments.
    pugi::xml_node comment = FDoc.insert_child_before(pugi::node_comment, root);
    comment.set_value(text.c_str());
    FDoc.insert_child_after(pugi::node_pcdata, comment).set_value("\n");
    return comment;
}

namespace {

pugi::xml_node DoctypeOf(const pugi::xml_document &Doc)
{
    // Only nodes before the root element are searched, since a doctype must come before it.
    for (pugi::xml_node child = Doc.first_child(); child && child.type() != pugi::node_element; child = child.next_sibling())
        if (child.type() == pugi::node_doctype)
            return child;
    return pugi::xml_node();
}

} // namespace

void TXmlDocument::TakeDoctype(const TXmlDocument &From)
{
    Built();
    From.Built();
    const pugi::xml_node source = DoctypeOf(From.FDoc);
    const pugi::xml_node root = Root();
    // Nothing changes when From has no doctype or this document has no root to place one before.
    if (!source || !root)
        return;
    std::string value = source.value();
    pugi::xml_node own = DoctypeOf(FDoc);
    if (own) {
        // Entities that only this document declares may be used by what it holds beyond From's strings.
        const std::unordered_set<std::string> declared = DeclaredEntities(value.c_str());
        std::string extra;
        ForEachEntityDeclaration(own.value(), [&](const char *p) {
            const char *end = nullptr;
            const std::string name = EntityDeclarationName(p, &end);
            if (!name.empty() && !declared.count(name))
                extra.append(p, size_t(end - p));
            return end;
        });
        if (!extra.empty()) {
            // Extra declarations go before the last "]" when a "[" comes before it; otherwise a
            // new internal subset is appended.
            const size_t close = value.rfind(']');
            if (close != std::string::npos && value.find('[') < close)
                value.insert(close, extra);
            else
                value += " [" + extra + "]";
        }
    } else {
        // A document with no doctype gets one just before its root, with a line break after.
        own = FDoc.insert_child_before(pugi::node_doctype, root);
        FDoc.insert_child_after(pugi::node_pcdata, own).set_value("\n");
    }
    own.set_value(value.c_str());
}

QString TXmlDocument::Encoding() const
{
    Built();
    for (pugi::xml_node child = FDoc.first_child(); child; child = child.next_sibling()) {
        if (child.type() == pugi::node_declaration) {
            const pugi::xml_attribute enc = child.attribute("encoding");
            // An encoding attribute that is missing or empty falls back to the detected encoding.
            if (enc && *enc.value())
                return GlossmillXml::ToQ(enc.value());
            break;
        }
        if (child.type() != pugi::node_pcdata)
            break;
    }
    return FDetectedEncoding;
}

void TXmlDocument::setEncoding(const QString &Value)
{
    Built();
    pugi::xml_node decl = EnsureDeclaration();
    pugi::xml_attribute enc = decl.attribute("encoding");
    if (!enc)
        enc = decl.append_attribute("encoding");
    // A declaration is written as it stands, so its name goes in as its characters are, no escape among them.
    enc.set_value(Value.toUtf8().constData());
}

// ---------------------------------------------------------------------------------------------------------------

namespace GlossmillXml {

namespace {

// The escapes of WithEscapes as the characters they stand for.
QString Unescaped(QString Text)
{
    // Rewrites the text in place: to never passes from, because each escape of six units becomes
    // one.
    qsizetype to = 0;
    const qsizetype n = Text.size();
    QChar *u = Text.data();
    for (qsizetype from = 0; from < n;) {
        int c = -1;
        // An escape is the sentinel plus five units: "u" and four hex digits, as WithEscapes
        // writes them.
        if (u[from] == QChar(EscapeSentinel) && n - from >= 6) {
            char digits[5];
            for (int i = 0; i < 5; ++i)
                digits[i] = u[from + 1 + i].unicode() < 0x80 ? char(u[from + 1 + i].unicode()) : '\0';
            c = EscapedCharAt(digits, digits + 5);
        }
        if (c >= 0) {
            u[to++] = QChar(char16_t(c));
            from += 6;
        } else {
            u[to++] = u[from++];
        }
    }
    Text.truncate(to);
    return Text;
}

// The UTF-8 of Text with each character that NeedsEscape holds for as the stand-in and its escape's digits.
std::string WithEscapes(QStringView Text, qsizetype First)
{
    static const char hex[] = "0123456789ABCDEF";
    // The first First units are known to need no escape, so they are converted in one piece.
    std::string out = Text.first(First).toUtf8().toStdString();
    out.reserve(size_t(Text.size()) + 16);
    const char16_t *u = Text.utf16();
    const qsizetype n = Text.size();
    qsizetype run = First;
    for (qsizetype i = First; i < n; ++i) {
        const char16_t c = u[i];
        // A high surrogate followed by a low one is a valid pair: both units are skipped and stay
        // in the run. A lone surrogate falls through to NeedsEscape.
        const bool high = c >= 0xD800 && c <= 0xDBFF && i + 1 < n && u[i + 1] >= 0xDC00 && u[i + 1] <= 0xDFFF;
        if (high) {
            ++i;
            continue;
        }
        if (!NeedsEscape(c))
            continue;
        // The unescaped run before the character is flushed before its escape is written.
        out += Text.sliced(run, i - run).toUtf8().toStdString();
        out += EscapeSentinelUtf8;
        out += 'u';
        // Four hex digits, high nibble first: unit 0x0001 becomes the sentinel followed by
        // "u0001".
        for (int shift = 12; shift >= 0; shift -= 4)
            out += hex[(c >> shift) & 0xF];
        run = i + 1;
    }
    out += Text.sliced(run).toUtf8().toStdString();
    return out;
}

} // namespace

QString ToQ(const char *Utf8, qsizetype Size)
{
    if (Size < 0)
        Size = qsizetype(std::strlen(Utf8));
    // Qt's conversion drops a byte-order mark at the start.
    qsizetype marks = 0;
    // Counts every leading mark, three bytes each. The marks are rebuilt as U+FEFF characters in
    // front of the converted rest, so "\xEF\xBB\xBFab" reads as U+FEFF followed by "ab".
    while (Size - 3 * marks >= 3 && std::memcmp(Utf8 + 3 * marks, "\xEF\xBB\xBF", 3) == 0)
        ++marks;
    QString text = marks ? QString(marks, QChar(0xFEFF)) + QString::fromUtf8(Utf8 + 3 * marks, Size - 3 * marks)
                         : QString::fromUtf8(Utf8, Size);
    // The unescape pass runs only when the bytes hold the escape sentinel.
    if (std::string_view(Utf8, size_t(Size)).find(EscapeSentinelUtf8) != std::string_view::npos)
        return Unescaped(std::move(text));
    return text;
}

std::string ToU8(const QString &Text)
{
    // Most texts hold nothing to escape: one look at each unit.
    const char16_t *u = reinterpret_cast<const char16_t *>(Text.utf16());
    const qsizetype n = Text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = u[i];
        // Units from 0x20 up to just below the surrogates never need a look at NeedsEscape.
        if (c >= 0x20 && c < 0xD800)
            continue;
        // Below 0x20 NeedsEscape decides. Any surrogate goes the slow way, where a valid pair is
        // kept. Above the surrogates NeedsEscape decides again. The first unit that qualifies
        // starts WithEscapes at that index.
        if (c < 0x20 ? NeedsEscape(c) : c <= 0xDFFF || NeedsEscape(c))
            return WithEscapes(Text, i);
    }
    return Text.toStdString();
}

namespace {

// Splits at the first colon: a name without one is all local name, and its prefix is empty.
QString AfterColon(const char *Name)
{
    const char *colon = std::strchr(Name, ':');
    return ToQ(colon ? colon + 1 : Name);
}

QString BeforeColon(const char *Name)
{
    const char *colon = std::strchr(Name, ':');
    return colon ? ToQ(Name, colon - Name) : QString();
}

} // namespace

QString LocalName(const pugi::xml_node &Node) { return AfterColon(Node.name()); }
QString Prefix(const pugi::xml_node &Node) { return BeforeColon(Node.name()); }
QString LocalName(const pugi::xml_attribute &Attr) { return AfterColon(Attr.name()); }
QString Prefix(const pugi::xml_attribute &Attr) { return BeforeColon(Attr.name()); }

// Compares only what follows the first colon, so "android:name" and "name" both match "name".
bool LocalNameIs(const char *Name, const char *Local)
{
    const char *colon = std::strchr(Name, ':');
    return std::strcmp(colon ? colon + 1 : Name, Local) == 0;
}

pugi::xml_attribute FindAttribute(const pugi::xml_node &Element, const char *Local)
{
    for (pugi::xml_attribute a = Element.first_attribute(); a; a = a.next_attribute())
        if (LocalNameIs(a.name(), Local))
            return a;
    return pugi::xml_attribute();
}

// One step of a preorder walk that never leaves Start's subtree. It climbs through parents until
// one has a next sibling and stops at Start, so Start's own siblings are never visited. With
// Descend false, Node's children are skipped.
pugi::xml_node NextNode(const pugi::xml_node &Node, const pugi::xml_node &Start, bool Descend)
{
    // Each step asks pugixml once: every walk of a document goes through here.
    if (Descend)
        if (const pugi::xml_node child = Node.first_child())
            return child;
    for (pugi::xml_node n = Node; n && n != Start; n = n.parent())
        if (const pugi::xml_node sibling = n.next_sibling())
            return sibling;
    return pugi::xml_node();
}


TXmlContent ReadContent(const pugi::xml_node &Element)
{
    TXmlContent content;
    // Most strings are one piece of text: converted once, looked at as bytes.
    const pugi::xml_node first = Element.first_child();
    if (!first)
        return content;
    if (first.type() == pugi::node_pcdata && !first.next_sibling()) {
        const char *value = first.value();
        content.Text = ToQ(value);
        if (std::strstr(value, RefSentinelUtf8))
            content.Text = FromReferenceSentinels(content.Text);
        content.Kind = std::strchr(value, '<') ? ckEscapedMarkup : ckPlain;
        return content;
    }
    // The children are classed in one pass: any CDATA child marks the text as CDATA, and any child
    // other than text or CDATA makes it markup.
    bool markup = false, cdata = false;
    for (pugi::xml_node child = Element.first_child(); child; child = child.next_sibling()) {
        const pugi::xml_node_type type = child.type();
        if (type == pugi::node_cdata)
            cdata = true;
        else if (type != pugi::node_pcdata)
            markup = true;
    }
    std::string text;
    if (markup) {
        content.Kind = ckMarkup;
        for (pugi::xml_node child = Element.first_child(); child; child = child.next_sibling()) {
            // A markup string is the model text of each child written in turn, so elements and
            // comments inside it keep their form.
            TXmlWriter writer(text, false);
            writer.SetModelText();
            writer.Write(child);
        }
        content.Text = ToQ(text);
        return content;
    }
    for (pugi::xml_node child = Element.first_child(); child; child = child.next_sibling())
        text += child.value();
    content.Text = FromReferenceSentinels(ToQ(text));
    content.Kind = cdata ? ckCData : content.Text.contains(QLatin1Char('<')) ? ckEscapedMarkup : ckPlain;
    return content;
}

void ApplyContent(pugi::xml_node Element, const TContent &Content)
{
    // Replaces all of the element's children.
    Element.remove_children();
    // A fragment's children are copied over as they are.
    if (Content.Fragment) {
        for (pugi::xml_node child = Content.Fragment->first_child(); child; child = child.next_sibling())
            Element.append_copy(child);
        return;
    }
    // An empty text leaves the element with no children at all rather than an empty text node.
    if (*Content.Text())
        Element.append_child(pugi::node_pcdata).set_value(Content.Text());
}

// The UTF-8 form of ToReferenceSentinels. The input pointer comes back when there is no reference;
// otherwise Buffer's contents, which stay valid only while Buffer is left unchanged.
const char *ReferenceToStandIn(const char *Utf8, std::string &Buffer)
{
    if (!std::strstr(Utf8, "&#0160;"))
        return Utf8;
    Buffer = Utf8;
    for (size_t at = Buffer.find("&#0160;"); at != std::string::npos; at = Buffer.find("&#0160;", at + 3))
        Buffer.replace(at, 7, RefSentinelUtf8);
    return Buffer.c_str();
}

void WriteAttribute(pugi::xml_attribute Attr, const QString &Value)
{
    Attr.set_value(ToU8(ToReferenceSentinels(Value)).c_str());
}

QString ReadAttribute(const pugi::xml_attribute &Attr)
{
    return FromReferenceSentinels(ToQ(Attr.value()));
}

// Accepts "@null", "@empty", "@[+][*][package:]type/name" and "?[*][package:][type/]name". For
// example "@+id/x", "@android:string/ok" and "?android:textColor" pass, while "@string" and
// "@string/" fail.
bool IsAndroidReference(QStringView Text)
{
    if (Text == u"@null" || Text == u"@empty")
        return true;
    const qsizetype n = Text.size();
    if (n < 2 || (Text[0] != QLatin1Char('@') && Text[0] != QLatin1Char('?')))
        return false;
    const bool attribute = Text[0] == QLatin1Char('?');
    auto name = [&Text, n](qsizetype i) {
        while (i < n && (Text[i].isLetterOrNumber() || Text[i] == QLatin1Char('_') || Text[i] == QLatin1Char('.')
                         || Text[i] == QLatin1Char('-')))
            ++i;
        return i;
    };
    qsizetype i = 1;
    // Only "@" references may carry "+".
    if (!attribute && Text[i] == QLatin1Char('+'))
        ++i;
    if (i < n && Text[i] == QLatin1Char('*'))
        ++i;
    qsizetype end = name(i);
    if (end < n && Text[end] == QLatin1Char(':')) {
        // A colon with nothing before it fails, as in "@:x/y".
        if (end == i)
            return false;
        i = end + 1;
        end = name(i);
    }
    if (end < n && Text[end] == QLatin1Char('/')) {
        if (end == i)
            return false;
        i = end + 1;
        end = name(i);
    } else if (!attribute) {
        return false;
    }
    // The last name must be non-empty and must reach the end of the text.
    return end == n && end > i;
}

namespace {

// Whether the UTF-8 holds only well-formed characters that XML can hold as they stand, and stand-ins where
// StandIns is set.
bool HoldsAsItStands(const char *Utf8, bool StandIns)
{
    // ASCII from 0x20 up passes at once. Control bytes and lead bytes go through decoding.
    for (const auto *p = reinterpret_cast<const unsigned char *>(Utf8); *p;) {
        if (*p >= 0x20 && *p < 0x80) {
            ++p;
            continue;
        }
        char32_t c = *p;
        int length = 1;
        // Lead bytes C0, C1 and F5 and above are rejected, as are stray continuation bytes, which
        // rules out two-byte overlong forms and code points past the Unicode range.
        if (*p >= 0xC2 && *p <= 0xDF) {
            length = 2;
            c &= 0x1F;
        } else if (*p >= 0xE0 && *p <= 0xEF) {
            length = 3;
            c &= 0x0F;
        } else if (*p >= 0xF0 && *p <= 0xF4) {
            length = 4;
            c &= 0x07;
        } else if (*p >= 0x80) {
            return false;
        }
        for (int i = 1; i < length; ++i) {
            if ((p[i] & 0xC0) != 0x80)
                return false;
            c = c << 6 | (p[i] & 0x3F);
        }
        // Rejects three- and four-byte overlong forms and values above 0x10FFFF.
        if ((length == 3 && c < 0x800) || (length == 4 && (c < 0x10000 || c > 0x10FFFF)))
            return false;
        // 0xFDD0 and 0xFDD1 are allowed only where StandIns is set; every other character is
        // rejected when NeedsEscape holds for it.
        if ((c | 1) == 0xFDD1 ? !StandIns : NeedsEscape(c))
            return false;
        p += length;
    }
    return true;
}

} // namespace

bool ReadsBackAsWritten(const pugi::xml_node &Start)
{
    for (pugi::xml_node n = Start; n; n = NextNode(n, Start)) {
        switch (n.type()) {
        case pugi::node_pcdata:
        case pugi::node_cdata:
            if (!HoldsAsItStands(n.value(), true))
                return false;
            break;
        case pugi::node_comment:
        case pugi::node_pi:
            if (!HoldsAsItStands(n.value(), false) || !HoldsAsItStands(n.name(), false))
                return false;
            break;
        case pugi::node_element:
            if (!HoldsAsItStands(n.name(), false))
                return false;
            for (pugi::xml_attribute a = n.first_attribute(); a; a = a.next_attribute())
                if (!HoldsAsItStands(a.name(), false) || !HoldsAsItStands(a.value(), true))
                    return false;
            break;
        default:
            break;
        }
    }
    return true;
}

// Puts a backslash before each apostrophe that falls outside double quotes. InQuotes carries the
// quote state between calls. For example `it's "it's"` becomes `it\'s "it's"`, and InQuotes ends
// false.
void AppendEscapedApostrophes(std::string &Out, std::string_view Value, bool &InQuotes)
{
    Out.reserve(Out.size() + Value.size() + 4);
    for (size_t i = 0; i < Value.size();) {
        const size_t run = Value.find_first_of("\\\"'", i);
        if (run == std::string_view::npos) {
            Out.append(Value.substr(i));
            return;
        }
        Out.append(Value.substr(i, run - i));
        const char c = Value[run];
        i = run + 1;
        if (c == '\'' && !InQuotes)
            Out.push_back('\\');
        Out.push_back(c);
        if (c == '"') {
            InQuotes = !InQuotes;
        } else if (c == '\\' && i < Value.size() && static_cast<unsigned char>(Value[i]) < 0x80) {
            // A byte of a multi-byte character is never a quote: only an ASCII one needs skipping.
            Out.push_back(Value[i++]);
        }
    }
}

pugi::xml_node AppendChildElement(pugi::xml_node Parent, const char *Name)
{
    pugi::xml_node last;
    for (pugi::xml_node child = Parent.last_child(); child; child = child.previous_sibling())
        if (child.type() == pugi::node_element) {
            last = child;
            break;
        }
    // With an element sibling, the new element goes right after the last one, behind a line break
    // that copies the last sibling's indentation. For example, "\n    " before it gives "\n    "
    // before the new element.
    if (last) {
        // The new line repeats the indentation that stands before the last sibling element.
        std::string lineBreak = "\n";
        const pugi::xml_node before = last.previous_sibling();
        if (before.type() == pugi::node_pcdata && IsWhitespaceOnly(before.value())) {
            const std::string ws = before.value();
            const size_t lf = ws.rfind('\n');
            if (lf != std::string::npos)
                lineBreak = ws.substr(lf);
        }
        pugi::xml_node space = Parent.insert_child_after(pugi::node_pcdata, last);
        space.set_value(lineBreak.c_str());
        return Parent.insert_child_after(Name, space);
    }
    // Without an element sibling, the indentation comes from the whitespace that stands before
    // Parent itself.
    std::string indent;
    const pugi::xml_node before = Parent.previous_sibling();
    if (before.type() == pugi::node_pcdata && IsWhitespaceOnly(before.value())) {
        const std::string ws = before.value();
        const size_t lf = ws.rfind('\n');
        if (lf != std::string::npos)
            indent = ws.substr(lf + 1);
    }
    const bool onlySpace = !Parent.first_child()
        || (Parent.first_child() == Parent.last_child() && Parent.first_child().type() == pugi::node_pcdata
            && IsWhitespaceOnly(Parent.first_child().value()));
    // An empty or whitespace-only parent is rebuilt as a line break indented two spaces deeper,
    // the element, and a line break back to Parent's indentation.
    if (onlySpace) {
        Parent.remove_children();
        Parent.append_child(pugi::node_pcdata).set_value(("\n" + indent + "  ").c_str());
        pugi::xml_node element = Parent.append_child(Name);
        Parent.append_child(pugi::node_pcdata).set_value(("\n" + indent).c_str());
        return element;
    }
    // A parent that holds other content gets the element at its end, with no whitespace added.
    return Parent.append_child(Name);
}

namespace {

// A hash of the element's name and attributes: what two equal elements must share.
size_t ElementKey(const pugi::xml_node &Element)
{
    // Each byte is mixed in by xor and multiply, and each string ends with 0xFF, so name "ab" with
    // attribute "c" hashes apart from "a" with "bc".
    size_t hash = 1469598103934665603ull;
    auto mix = [&hash](const char *s) {
        for (; *s; ++s)
            hash = (hash ^ static_cast<unsigned char>(*s)) * 1099511628211ull;
        hash = (hash ^ 0xFF) * 1099511628211ull;
    };
    mix(Element.name());
    for (pugi::xml_attribute a = Element.first_attribute(); a; a = a.next_attribute()) {
        mix(a.name());
        mix(a.value());
    }
    return hash;
}

} // namespace

namespace {

// The XML texts of the target elements. Name and attributes sort out nearly every element cheaply; only those that
// agree are written out, and no further than the longest target, so that deep trees of look-alikes cost no more
// than the targets.
class TEqualTargets
{
public:
    // Null targets and non-element targets are left out, so Empty can hold even when Targets was
    // not empty.
    explicit TEqualTargets(const std::vector<pugi::xml_node> &Targets)
    {
        for (const pugi::xml_node &target : Targets) {
            if (!target || target.type() != pugi::node_element)
                continue;
            FKeys.insert(ElementKey(target));
            std::string text = ElementXml(target);
            FLongest = std::max(FLongest, text.size());
            FTexts.insert(std::move(text));
        }
    }

    bool Empty() const { return FTexts.empty(); }

    bool Matches(const pugi::xml_node &Node) const
    {
        // The hash check rejects most nodes before any text is written.
        if (Node.type() != pugi::node_element || !FKeys.count(ElementKey(Node)))
            return false;
        const std::string text = ElementXml(Node, FLongest);
        // A node whose text runs longer than FLongest can equal no target, so the length check
        // rejects it whatever ElementXml stopped at.
        return text.size() <= FLongest && FTexts.count(text);
    }

private:
    std::unordered_set<size_t> FKeys;
    std::unordered_set<std::string> FTexts;
    size_t FLongest = 0;
};

} // namespace

std::vector<pugi::xml_node> FindEqualElements(const pugi::xml_node &Start, const std::vector<pugi::xml_node> &Targets)
{
    std::vector<pugi::xml_node> found;
    if (!Start || Targets.empty())
        return found;
    const TEqualTargets targets(Targets);
    if (targets.Empty())
        return found;
    // Start itself is never matched, only what lies below it.
    pugi::xml_node n = Start.first_child();
    while (n) {
        const bool match = targets.Matches(n);
        if (match)
            found.push_back(n);
        // A match is not descended into, so no found element lies inside another, and
        // DeleteEqualElements can remove them one by one without touching a node already freed.
        n = NextNode(n, Start, n.type() == pugi::node_element && !match);
    }
    return found;
}

namespace {

// The whitespace that indents the element's line, or a null node.
pugi::xml_node LineIndentOf(const pugi::xml_node &Element)
{
    // Only whitespace that holds a line break counts, so a space between inline elements is never
    // taken.
    const pugi::xml_node before = Element.previous_sibling();
    if (before.type() == pugi::node_pcdata && IsWhitespaceOnly(before.value()) && std::strchr(before.value(), '\n'))
        return before;
    return pugi::xml_node();
}

} // namespace

int DeleteEqualElements(pugi::xml_node Start, const std::vector<pugi::xml_node> &Targets)
{
    const std::vector<pugi::xml_node> found = FindEqualElements(Start, Targets);
    for (const pugi::xml_node &element : found) {
        pugi::xml_node parent = element.parent();
        // The element's indentation goes with it, so no blank line is left behind.
        if (const pugi::xml_node indent = LineIndentOf(element))
            parent.remove_child(indent);
        parent.remove_child(element);
    }
    return int(found.size());
}

// Each element comes after its indentation node when it has one, in the order given.
std::vector<pugi::xml_node> WithTheirLines(const std::vector<pugi::xml_node> &Elements)
{
    std::vector<pugi::xml_node> nodes;
    nodes.reserve(Elements.size() * 2);
    for (const pugi::xml_node &element : Elements) {
        if (const pugi::xml_node indent = LineIndentOf(element))
            nodes.push_back(indent);
        nodes.push_back(element);
    }
    return nodes;
}

// Holds pugixml's internal node pointers, so a lookup tests node identity, not node content.
TXmlDocument::TOmitSet OmitWithTheirLines(const std::vector<pugi::xml_node> &Elements)
{
    TXmlDocument::TOmitSet omit;
    for (const pugi::xml_node &node : WithTheirLines(Elements))
        omit.insert(node.internal_object());
    return omit;
}

TCollectionKey CollectionKeyOf(const pugi::xml_node &Element)
{
    if (Element.type() != pugi::node_element)
        return TCollectionKey();
    // Most children are strings: a look at the first letters sends them on.
    const char *name = Element.name();
    // A first-letter test sends most children on without a string compare. "string" is checked
    // first because it also starts with "s".
    const int tag = *name == 'p' ? 1 : *name == 's' ? 2 : *name == 'i' ? 3 : *name == 'a' ? 4 : 0;
    if (tag == 2 && std::strcmp(name, "string") == 0)
        return TCollectionKey();
    static const char *const tags[] = {"", "plurals", "string-array", "integer-array", "array"};
    // Only plurals, string-array, integer-array and array are collections; tags[tag] gives the
    // full name for the letter.
    if (!tag || std::strcmp(name, tags[tag]) != 0)
        return TCollectionKey();
    const pugi::xml_attribute attr = Element.attribute("name");
    // A collection without a name attribute gets the empty key, which callers skip.
    return attr ? TCollectionKey{tag, attr.value()} : TCollectionKey();
}

std::unordered_map<TCollectionKey, pugi::xml_node, TCollectionKey::THash> CollectionsOf(const pugi::xml_node &Root)
{
    std::unordered_map<TCollectionKey, pugi::xml_node, TCollectionKey::THash> found;
    // Only direct children of Root are looked at. emplace keeps the first of two collections that
    // share a key.
    for (pugi::xml_node e = Root.first_child(); e; e = e.next_sibling()) {
        const TCollectionKey key = CollectionKeyOf(e);
        if (key.Tag)
            found.emplace(key, e);
    }
    return found;
}

QHash<QString, QString> NamespaceDeclarations(const pugi::xml_node &Element)
{
    QHash<QString, QString> result;
    // Only prefixed declarations count; a default "xmlns" is left out.
    for (pugi::xml_attribute a = Element.first_attribute(); a; a = a.next_attribute())
        if (std::strncmp(a.name(), "xmlns:", 6) == 0)
            result.insert(ToQ(a.name() + 6), ToQ(a.value()));
    return result;
}

namespace {

// Keeps the order of first appearance; the linear search suits the few prefixes a file holds.
void AddOnce(std::vector<std::string> &List, const char *Name, size_t Size)
{
    for (const std::string &known : List)
        if (known.size() == Size && std::memcmp(known.data(), Name, Size) == 0)
            return;
    List.emplace_back(Name, Size);
}

} // namespace

TPrefixUse PrefixesIn(const pugi::xml_node &Start)
{
    TPrefixUse use;
    auto used = [&use](const char *Name) {
        if (const char *colon = std::strchr(Name, ':'))
            AddOnce(use.Used, Name, size_t(colon - Name));
    };
    // An "xmlns:" attribute is a declaration and not a use. DeclaredBelow becomes true only when
    // the declaration sits on a node below Start.
    for (pugi::xml_node n = Start; n; n = NextNode(n, Start)) {
        if (n.type() != pugi::node_element)
            continue;
        used(n.name());
        for (pugi::xml_attribute a = n.first_attribute(); a; a = a.next_attribute()) {
            if (std::strncmp(a.name(), "xmlns:", 6) == 0) {
                AddOnce(use.Declared, a.name() + 6, std::strlen(a.name() + 6));
                use.DeclaredBelow = use.DeclaredBelow || n != Start;
            } else {
                used(a.name());
            }
        }
    }
    return use;
}

// Does the same as PrefixesIn on raw XML text. first marks the first start tag, which stands in
// for Start.
TPrefixUse PrefixesInText(std::string_view Xml)
{
    TPrefixUse use;
    const char *p = Xml.data(), *end = p + Xml.size();
    auto skipPast = [&](const char *From, std::string_view Close) {
        const std::string_view rest(From, size_t(end - From));
        const size_t at = rest.find(Close);
        return at == std::string_view::npos ? end : From + at + Close.size();
    };
    auto name = [&](const char *&At) {
        const char *start = At;
        while (At < end && !IsXmlSpace(*At) && *At != '=' && *At != '/' && *At != '>')
            ++At;
        return std::string_view(start, size_t(At - start));
    };
    auto used = [&](std::string_view Name) {
        const size_t colon = Name.find(':');
        if (colon != std::string_view::npos)
            AddOnce(use.Used, Name.data(), colon);
    };
    bool first = true;
    while ((p = static_cast<const char *>(std::memchr(p, '<', size_t(end - p)))) != nullptr) {
        ++p;
        const std::string_view rest(p, size_t(end - p));
        // Comments and CDATA sections are skipped to their ends, so their contents add no prefix.
        if (rest.substr(0, 3) == "!--") {
            p = skipPast(p, "-->");
            continue;
        }
        if (rest.substr(0, 8) == "![CDATA[") {
            p = skipPast(p, "]]>");
            continue;
        }
        // Processing instructions, end tags and other "<!" constructs are skipped up to their
        // close.
        if (p < end && (*p == '?' || *p == '/' || *p == '!')) {
            p = skipPast(p, *p == '?' ? "?>" : ">");
            continue;
        }
        used(name(p));
        for (;;) {
            while (p < end && IsXmlSpace(*p))
                ++p;
            if (p >= end || *p == '/' || *p == '>')
                break;
            const std::string_view attribute = name(p);
            // Whatever lies between an attribute's name and its opening quote is passed over; a
            // missing quote ends the tag.
            while (p < end && *p != '"' && *p != '\'')
                ++p;
            if (p >= end)
                break;
            const char quote = *p;
            const char *close = static_cast<const char *>(std::memchr(p + 1, quote, size_t(end - p - 1)));
            // An unclosed value runs to the end of the text.
            p = close ? close + 1 : end;
            if (attribute.substr(0, 6) == "xmlns:") {
                AddOnce(use.Declared, attribute.data() + 6, attribute.size() - 6);
                use.DeclaredBelow = use.DeclaredBelow || !first;
            } else {
                used(attribute);
            }
        }
        first = false;
    }
    return use;
}

namespace {

const QHash<QString, QString> &AndroidPrefixes()
{
    static const QHash<QString, QString> android = {
        {QStringLiteral("android"), QStringLiteral("http://schemas.android.com/apk/res/android")},
        {QStringLiteral("tools"), QStringLiteral("http://schemas.android.com/tools")},
        {QStringLiteral("app"), QStringLiteral("http://schemas.android.com/apk/res-auto")},
        {QStringLiteral("xliff"), QStringLiteral("urn:oasis:names:tc:xliff:document:1.2")},
    };
    return android;
}

} // namespace

QString PrefixUri(const QString &Prefix, const QHash<QString, QString> &Known)
{
    // The reserved prefixes xml and xmlns get no URI, so no declaration is ever made for them.
    if (Prefix == QLatin1String("xml") || Prefix == QLatin1String("xmlns"))
        return QString();
    // A URI given in Known wins over the built-in Android table.
    return Known.value(Prefix, AndroidPrefixes().value(Prefix));
}

std::vector<std::string> PrefixesWithUri(const QHash<QString, QString> &Known)
{
    std::vector<std::string> prefixes;
    // Names from Known come before built-in names that Known lacks; within each table, hash order
    // holds.
    for (const QHash<QString, QString> *table : {&Known, &AndroidPrefixes()})
        for (auto it = table->cbegin(); it != table->cend(); ++it)
            if (!PrefixUri(it.key(), Known).isEmpty())
                AddOnce(prefixes, it.key().toUtf8().constData(), size_t(it.key().toUtf8().size()));
    return prefixes;
}

std::vector<std::pair<std::string, std::string>> UndeclaredPrefixes(const TPrefixUse &Use, const QHash<QString, QString> &Known)
{
    // In the order of a hash set filled in the order first used, as files written before have them.
    std::unordered_set<std::string> used;
    for (const std::string &prefix : Use.Used)
        used.insert(prefix);
    std::vector<std::pair<std::string, std::string>> declarations;
    for (const std::string &prefix : used) {
        if (std::find(Use.Declared.begin(), Use.Declared.end(), prefix) != Use.Declared.end())
            continue;
        const QString uri = PrefixUri(ToQ(prefix), Known);
        // A prefix with no known URI is left out, so the list holds only declarations that can be
        // written.
        if (!uri.isEmpty())
            declarations.emplace_back(prefix, ToU8(uri));
    }
    return declarations;
}

} // namespace GlossmillXml
