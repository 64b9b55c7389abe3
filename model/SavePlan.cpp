#include "SavePlan.h"

#include "Glossmill_Misc.h"
#include "Glossmill_types.h"
#include "ItemStateComment.h"
#include "ModelSettings.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>
#include <unordered_set>

using namespace GlossmillXml;

namespace {

const unsigned FragmentParseFlags = pugi::parse_default | pugi::parse_ws_pcdata | pugi::parse_fragment
    | pugi::parse_comments | pugi::parse_pi | pugi::parse_declaration | pugi::parse_doctype;

// Whether a text is its default's text, blanks around either aside; asked only where the answer decides something.
class TAsDefault
{
public:
    TAsDefault(std::string_view Text, const TItemText &Default) : FText(Text), FDefault(&Default) {}
    explicit TAsDefault(bool Same) : FSame(Same) {}
    bool operator()() const
    {
        if (FSame < 0) {
            std::string buffer;
            FSame = BlankCore(FText) == BlankCore(FDefault->Utf8(buffer));
        }
        return FSame > 0;
    }

private:
    std::string_view FText;
    const TItemText *FDefault = nullptr;
    mutable int FSame = -1;
};

// A reference to a theme attribute that names its type: "?[*][package:]attr/name".
bool NamesAttributeType(QStringView Reference)
{
    const qsizetype slash = Reference.indexOf(QLatin1Char('/'));
    if (slash < 0)
        return false;
    const qsizetype colon = Reference.first(slash).indexOf(QLatin1Char(':'));
    qsizetype type = colon >= 0 ? colon + 1 : 1;
    if (colon < 0 && type < slash && Reference[type] == QLatin1Char('*'))
        ++type;
    return Reference.sliced(type, slash - type) == u"attr";
}

// Where the "@" or "?" that makes the build take Text for a reference stands, when the text is not one it may be; -1
// otherwise. A theme attribute by its name alone ("?name", "?package:name") is a reference only where the app or the
// package defines that attribute, which holds for the default's text, not for a word that happens to follow a
// question mark: it stays a reference only where the default's text is that very reference. SkipSpace: blanks around
// the text do not count.
qsizetype ReferenceMarkToEscape(std::string_view Text, bool SkipSpace, const TAsDefault &AsDefault)
{
    const std::string_view core = SkipSpace ? BlankCore(Text) : Text;
    if (core.empty() || (core[0] != '@' && core[0] != '?'))
        return -1;
    const qsizetype start = core.data() - Text.data();
    const QString reference = ToQ(core.data(), qsizetype(core.size()));
    if (!IsAndroidReference(reference))
        return start;
    if (core[0] == '?' && !NamesAttributeType(reference) && !AsDefault())
        return start;
    return -1;
}

// Whether the text's first character but blanks is a reference mark.
bool StartsWithMark(const char *Text)
{
    while (IsXmlSpace(*Text))
        ++Text;
    return *Text == '@' || *Text == '?';
}

// Text with its apostrophes outside double quotes escaped, as the build wants them. A view of Text where none needs a
// backslash; else Buffer holds it. InQuotes, when given, carries the quoting across the pieces of one value.
std::string_view EscapedApostrophes(std::string_view Text, bool *InQuotes, std::string &Buffer)
{
    // Without an apostrophe nothing changes, and without a quote neither does the quoting.
    const bool apostrophe = Text.find('\'') != std::string_view::npos;
    if (!apostrophe && (!InQuotes || Text.find('"') == std::string_view::npos))
        return Text;
    bool inQuotes = InQuotes && *InQuotes;
    std::string escaped;
    AppendEscapedApostrophes(escaped, Text, inQuotes);
    if (InQuotes)
        *InQuotes = inQuotes;
    if (escaped.size() == Text.size())
        return Text;
    Buffer = std::move(escaped);
    return Buffer;
}

// Text with a backslash before the reference mark at Mark (none for -1): Text itself, or Buffer's text.
std::string_view WithMarkEscaped(std::string_view Text, qsizetype Mark, std::string &Buffer)
{
    if (Mark < 0)
        return Text;
    std::string escaped(Text);
    escaped.insert(size_t(Mark), 1, '\\');
    Buffer = std::move(escaped);
    return Buffer;
}

// Whether every prefix of the fragment's names is bound: declared within the fragment around the name, known to the
// file (Known), one Android's files use, or xml.
bool PrefixesBound(const pugi::xml_node &Fragment, const QHash<QString, QString> &Known)
{
    for (pugi::xml_node n = Fragment.first_child(); n; n = NextNode(n, Fragment)) {
        if (n.type() != pugi::node_element)
            continue;
        auto bound = [&](const char *Name) {
            const char *colon = std::strchr(Name, ':');
            if (!colon)
                return true;
            const std::string prefix(Name, size_t(colon - Name));
            if (prefix == "xml")
                return true;
            const std::string declaration = "xmlns:" + prefix;
            for (pugi::xml_node up = n; up && up.type() == pugi::node_element; up = up.parent())
                if (up.attribute(declaration.c_str()))
                    return true;
            return !PrefixUri(ToQ(prefix), Known).isEmpty();
        };
        if (!bound(n.name()))
            return false;
        for (pugi::xml_attribute a = n.first_attribute(); a; a = a.next_attribute())
            if (std::strcmp(a.name(), "xmlns") != 0 && std::strncmp(a.name(), "xmlns:", 6) != 0 && !bound(a.name()))
                return false;
    }
    return true;
}

// Whether Text holds a character reference to NUL ("&#0;", "&#x00;"): pugixml puts the NUL into the parsed value,
// where it ends the value and hides the rest of that text from every later look.
bool ReferencesNul(std::string_view Text)
{
    for (size_t at = Text.find("&#"); at != std::string_view::npos; at = Text.find("&#", at + 2)) {
        size_t i = at + 2;
        const bool hex = i < Text.size() && (Text[i] == 'x' || Text[i] == 'X');
        if (hex)
            ++i;
        const size_t digits = i;
        while (i < Text.size() && Text[i] == '0')
            ++i;
        if (i > digits && i < Text.size() && Text[i] == ';')
            return true;
    }
    return false;
}

// Parses Text as element content; false unless it is well-formed and safe to put inside an element, and reads back as
// it was written. Known: the namespaces of the file, where every prefix must be bound (typed markup).
bool ParseFragment(std::string_view Text, pugi::xml_document &Fragment, bool NeedElement,
                   const QHash<QString, QString> *Known)
{
    // pugixml drops a "<" that ends the text; written as parsed, the typed text would lose it.
    if (!Text.empty() && Text.back() == '<')
        return false;
    if (ReferencesNul(Text))
        return false;
    const pugi::xml_parse_result result = Fragment.load_buffer(Text.data(), Text.size(), FragmentParseFlags, pugi::encoding_utf8);
    if (!result)
        return false;
    // pugixml takes a U+FEFF at the start of what it parses for a byte-order mark and drops it: it is the text's own.
    static const char zwnbsp[] = "\xEF\xBB\xBF";
    if (Text.substr(0, 3) == zwnbsp) {
        pugi::xml_node first = Fragment.first_child();
        if (first.type() == pugi::node_pcdata)
            first.set_value((zwnbsp + std::string(first.value())).c_str());
        else
            Fragment.prepend_child(pugi::node_pcdata).set_value(zwnbsp);
    }
    bool element = false;
    for (pugi::xml_node n = Fragment.first_child(); n; n = NextNode(n, Fragment)) {
        switch (n.type()) {
        case pugi::node_declaration:
        case pugi::node_doctype:
            return false;
        case pugi::node_comment:
        case pugi::node_pi:
            // What a comment or an instruction cannot hold as it stands, so that the writer would change it: a control
            // character, and in a comment "--" or a final "-".
            for (const char *v : {n.name(), n.value()})
                for (const char *c = v; *c; ++c)
                    if ((static_cast<unsigned char>(*c) < 0x20 && !IsXmlSpace(*c))
                        || (n.type() == pugi::node_comment && *c == '-' && (c[1] == '-' || !c[1])))
                        return false;
            break;
        case pugi::node_element: {
            element = true;
            // Duplicate attributes would make the file malformed.
            for (pugi::xml_attribute a = n.first_attribute(); a; a = a.next_attribute())
                for (pugi::xml_attribute b = a.next_attribute(); b; b = b.next_attribute())
                    if (std::strcmp(a.name(), b.name()) == 0)
                        return false;
            break;
        }
        default:
            break;
        }
    }
    if (!element && NeedElement)
        return false;
    // A reference can name what XML cannot hold; as text, what was typed stays.
    return ReadsBackAsWritten(Fragment) && (!Known || PrefixesBound(Fragment, *Known));
}

bool IsTextNode(const pugi::xml_node &Node)
{
    return Node.type() == pugi::node_pcdata || Node.type() == pugi::node_cdata;
}

// The build reads markup's text without its tags: its apostrophes are escaped across the text nodes, and a reference
// mark at the start of its text in the text node that begins it.
void EscapeMarkupTexts(pugi::xml_node Start, const TAsDefault &AsDefault)
{
    bool inQuotes = false;
    std::string text, buffer;
    pugi::xml_node first;
    for (pugi::xml_node n = Start.first_child(); n; n = NextNode(n, Start)) {
        if (!IsTextNode(n))
            continue;
        const std::string_view value(n.value());
        const std::string_view escaped = EscapedApostrophes(value, &inQuotes, buffer);
        if (escaped.data() != value.data())
            n.set_value(escaped.data(), escaped.size());
        if (!first && !IsWhitespaceOnly(n.value()))
            first = n;
        text += n.value();
    }
    if (!first || ReferenceMarkToEscape(text, true, AsDefault) < 0)
        return;
    std::string value = first.value();
    const qsizetype at = ReferenceMarkToEscape(value, true, TAsDefault(false));
    if (at < 0)
        return;
    value.insert(size_t(at), 1, '\\');
    first.set_value(value.c_str());
}

} // namespace

TSavePlan::TSavePlan(TTransResourceFileNode &File)
    : FFile(File), FStates(ToU8(ItemStateComment::Text(File.TransItems()))),
      FKeep(ModelSettings::KeepWhiteSpaces()), FValues(File.SiteContentIsWritten())
{
}

TTranslateItem *TSavePlan::ItemAt(const QString &ID, QHash<QString, int> &Occurrences)
{
    TIdIndex &ids = FFile.FIDs;
    const auto &items = FFile.Items;
    // Without two items of one identifier every site of it takes that one item.
    if (!ids.Duplicates(items))
        return FFile.GetItemByID(ID);
    const int index = ids.NthOf(items, ID, Occurrences[ID]++);
    return index < 0 ? nullptr : items[size_t(index)].get();
}

TSavePlan::TSiteWrite TSavePlan::AtSite(TTranslateItem &Item, bool HasTitle)
{
    TSiteWrite site;
    if (FValues) {
        site.LeftOut = Item.FTranslateState == tsDontTranslate;
        if (!Item.Changed)
            return site;
        site.Write = true;
        if (FKeep && (!Item.WhSpaceHeader.isEmpty() || !Item.WhSpaceTrailer.isEmpty()))
            site.Value = Item.GetFinalValueToSave(true);
        else
            site.Value = Item.FTranslatedValue;
    } else {
        if (!HasTitle)
            return site;
        site.Write = true;
        site.Value = Title(Item);
    }
    Store(Item);
    return site;
}

QString TSavePlan::Title(const TTranslateItem &Item) const
{
    // A menu item left untranslated, or one the language's file lacked, would be a blank entry in the app.
    const bool untranslated = Item.FTranslateState == tsDontTranslate || Item.FTranslateState == tsBaseNotPresent;
    QString title;
    bool asDefault = true;
    if (FFile.IsBase() || !untranslated || !Item.FTranslatedValue.isEmpty()) {
        title = Item.GetFinalValueToSave(FKeep);
        asDefault = Item.FTranslatedValue == Item.FBaseValue;
    } else {
        // The default's item of this text, whitespace and all; where identifiers repeat, its text alone.
        const TTranslateItem *base = FFile.FBaseTemplate ? FFile.FBaseTemplate->GetItemByID(Item.ID) : nullptr;
        title = base && base->FBaseValue == Item.FBaseValue ? base->GetFinalValueToSave(FKeep) : Item.FBaseValue.get();
    }
    const std::string utf8 = ToU8(title);
    const qsizetype mark = ReferenceMarkToEscape(utf8, false, TAsDefault(asDefault));
    if (mark >= 0)
        title.insert(mark, QLatin1Char('\\'));
    return title;
}

TContent TSavePlan::Content(const TItemText &Value, tContentKind Kind, const TItemText &Default,
                            const QHash<QString, QString> &Known)
{
    TContent content;
    std::string utf8Buffer, standInBuffer;
    const char *utf8 = Value.Utf8(utf8Buffer);
    // Most texts are no CDATA, hold no markup, apostrophe or reference and start with no reference mark: they are
    // written as they are.
    if (Kind != ckCData && !std::strpbrk(utf8, "<'&") && !StartsWithMark(utf8)) {
        content.Plain = true;
        if (utf8 == Value.RawUtf8())
            content.Raw = utf8;
        else
            content.Buffer = utf8;
        return content;
    }
    const char *text = ReferenceToStandIn(utf8, standInBuffer);
    if (!*text) {
        content.Plain = true;
        return content;
    }
    const TAsDefault asDefault(utf8, Default);
    if ((Kind == ckMarkup || Kind == ckPlain) && std::strchr(text, '<')) {
        auto fragment = std::make_unique<pugi::xml_document>();
        // Typed text holding a well-formed element whose prefixes are bound is markup; text that was markup stays so
        // while it is well-formed.
        if (ParseFragment(text, *fragment, Kind == ckPlain, Kind == ckPlain ? &Known : nullptr)) {
            EscapeMarkupTexts(*fragment, asDefault);
            content.Fragment = std::move(fragment);
            return content;
        }
    }
    if (Kind == ckCData) {
        // Blanks around the text stay outside the section, as they stood.
        const std::string_view all(text);
        const std::string_view inside = BlankCore(all);
        const size_t start = size_t(inside.data() - all.data()), end = start + inside.size();
        std::string apostrophes, marked;
        const std::string_view escaped = EscapedApostrophes(all.substr(start, end - start), nullptr, apostrophes);
        const std::string core(WithMarkEscaped(escaped, ReferenceMarkToEscape(escaped, false, asDefault), marked));
        auto fragment = std::make_unique<pugi::xml_document>();
        if (start > 0)
            fragment->append_child(pugi::node_pcdata).set_value(std::string(all.substr(0, start)).c_str());
        fragment->append_child(pugi::node_cdata).set_value(core.c_str());
        if (end < all.size())
            fragment->append_child(pugi::node_pcdata).set_value(std::string(all.substr(end)).c_str());
        content.Fragment = std::move(fragment);
        return content;
    }
    std::string apostrophes;
    const std::string_view escaped = EscapedApostrophes(text, nullptr, apostrophes);
    const qsizetype mark = ReferenceMarkToEscape(escaped, true, asDefault);
    // The plain text is what a writer can make again from the value alone (PlainText); an escaped mark is not.
    content.Plain = mark < 0;
    if (escaped.data() == Value.RawUtf8() && content.Plain) {
        content.Raw = Value.RawUtf8(); // the value's own bytes, which outlive the content
        return content;
    }
    std::string marked;
    content.Buffer = std::string(WithMarkEscaped(escaped, mark, marked));
    return content;
}

const char *TSavePlan::PlainText(const char *Value, std::string &Buffer)
{
    if (!std::strpbrk(Value, "'&"))
        return Value;
    std::string standIn, apostrophes;
    const char *text = ReferenceToStandIn(Value, standIn);
    const std::string_view escaped = EscapedApostrophes(text, nullptr, apostrophes);
    if (escaped.data() == Value)
        return Value;
    Buffer = std::string(escaped);
    return Buffer.c_str();
}

void TSavePlan::Store(TTranslateItem &Item)
{
    if (Item.Changed)
        FStored.push_back(&Item);
    Item.Changed = false;
    Item.FPrevTranslateValue = Item.FTranslatedValue;
}

void TSavePlan::Finish()
{
    // Items no site took: a string the default file lacks or one beyond the default's count of its name (both dropped
    // by the rebuild), a menu item without a title. The file holds all of them it can, so they need no save; but a
    // listed string's text that has nowhere to go fails the save rather than vanish. A values string left
    // untranslated has no text to lose (a menu item would have the default's title, which the next open reads as its
    // text).
    for (const auto &item : FFile.TransItems()) {
        if (!item->Changed)
            continue;
        const bool untranslated = FValues && item->FTranslateState == tsDontTranslate;
        if (!item->FBaseValue.isEmpty() && !FFile.IsBase() && !untranslated)
            throw EXmlError("the string " + ToU8(item->ID) + " has no place in " + ToU8(FFile.ResourceFileName));
        Store(*item);
    }
}

void TSavePlan::Failed()
{
    for (TTranslateItem *item : FStored)
        item->Changed = true;
    FStored.clear();
}

std::vector<std::pair<std::string, std::string>> TSavePlan::Declarations(const TPrefixUse &Use) const
{
    // The URIs that the file's own root and its markup brought, else Android's.
    return UndeclaredPrefixes(Use, FFile.FReader.Namespaces);
}

void TSavePlan::LeaveOutEqual(std::vector<TSiteText> &Sites)
{
    std::unordered_map<int, std::vector<size_t>> leftOut; // by group
    for (size_t k = 0; k < Sites.size(); ++k)
        if (Sites[k].LeftOut)
            leftOut[Sites[k].Group].push_back(k);
    if (leftOut.empty())
        return;
    for (TSiteText &site : Sites) {
        if (site.LeftOut)
            continue;
        const auto targets = leftOut.find(site.Group);
        if (targets == leftOut.end())
            continue;
        for (const size_t t : targets->second)
            if (Sites[t].Tag == site.Tag && Sites[t].Content == site.Content) {
                site.LeftOut = true;
                break;
            }
    }
}
