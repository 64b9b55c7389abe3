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

bool IsSplitSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool IsWhitespaceOnly(const char *s)
{
    for (; *s; ++s)
        if (!IsSplitSpace(*s))
            return false;
    return true;
}

// Where the "@" or "?" that makes the build take Text for a reference stands, when it is none; -1 otherwise.
// SkipSpace: blanks around the text do not count.
qsizetype ReferenceMarkToEscape(std::string_view Text, bool SkipSpace)
{
    size_t start = 0, end = Text.size();
    if (SkipSpace) {
        while (start < end && IsSplitSpace(Text[start]))
            ++start;
        while (end > start && IsSplitSpace(Text[end - 1]))
            --end;
    }
    if (start == end || (Text[start] != '@' && Text[start] != '?'))
        return -1;
    return IsAndroidReference(ToQ(Text.data() + start, qsizetype(end - start))) ? -1 : qsizetype(start);
}

// Text with Android's escapes: an apostrophe outside double quotes gets a backslash, and so does a reference mark that
// would make the build read the text as a reference. A view of Text where nothing changes; else Buffer holds it.
// InQuotes carries the quoting across the pieces of one value.
std::string_view AndroidEscaped(std::string_view Text, bool &InQuotes, bool SkipSpace, bool EscapeMark,
                                std::string &Buffer)
{
    std::string escaped;
    if (Text.find_first_of("\\\"'") != std::string_view::npos) {
        AppendEscapedApostrophes(escaped, Text, InQuotes);
        if (escaped.size() == Text.size())
            escaped.clear();
    }
    const std::string_view text = escaped.empty() ? Text : std::string_view(escaped);
    const qsizetype mark = EscapeMark ? ReferenceMarkToEscape(text, SkipSpace) : -1;
    if (mark < 0 && escaped.empty())
        return Text;
    Buffer = std::string(text);
    if (mark >= 0)
        Buffer.insert(size_t(mark), 1, '\\');
    return Buffer;
}

// Parses Text as element content; false unless it is well-formed and safe to put inside an element, and reads back as
// it was written.
bool ParseFragment(std::string_view Text, pugi::xml_document &Fragment, bool NeedElement)
{
    // pugixml drops a "<" that ends the text; written as parsed, the typed text would lose it.
    if (!Text.empty() && Text.back() == '<')
        return false;
    const pugi::xml_parse_result result = Fragment.load_buffer(Text.data(), Text.size(), FragmentParseFlags, pugi::encoding_utf8);
    if (!result)
        return false;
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
                    if ((static_cast<unsigned char>(*c) < 0x20 && !IsSplitSpace(*c))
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
    return ReadsBackAsWritten(Fragment);
}

bool IsTextNode(const pugi::xml_node &Node)
{
    return Node.type() == pugi::node_pcdata || Node.type() == pugi::node_cdata;
}

// The build reads markup's text without its tags: its apostrophes are escaped across the text nodes, and a reference
// mark at the start of its text in the text node that begins it.
void EscapeMarkupTexts(pugi::xml_node Start)
{
    bool inQuotes = false;
    std::string text, buffer;
    pugi::xml_node first;
    for (pugi::xml_node n = Start.first_child(); n; n = NextNode(n, Start)) {
        if (!IsTextNode(n))
            continue;
        const std::string_view value(n.value());
        const std::string_view escaped = AndroidEscaped(value, inQuotes, false, false, buffer);
        if (escaped.data() != value.data())
            n.set_value(std::string(escaped).c_str());
        if (!first && !IsWhitespaceOnly(n.value()))
            first = n;
        text += n.value();
    }
    if (!first || ReferenceMarkToEscape(text, true) < 0)
        return;
    std::string value = first.value();
    const qsizetype at = ReferenceMarkToEscape(value, true);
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
    if (FFile.IsBase() || !untranslated || !Item.FTranslatedValue.isEmpty()) {
        title = Item.GetFinalValueToSave(FKeep);
    } else {
        // The default's item of this text, whitespace and all; where identifiers repeat, its text alone.
        const TTranslateItem *base = FFile.FBaseTemplate ? FFile.FBaseTemplate->GetItemByID(Item.ID) : nullptr;
        title = base && base->FBaseValue == Item.FBaseValue ? base->GetFinalValueToSave(FKeep) : Item.FBaseValue.get();
    }
    const std::string utf8 = ToU8(title);
    const qsizetype mark = ReferenceMarkToEscape(utf8, false);
    if (mark >= 0)
        title.insert(mark, QLatin1Char('\\'));
    return title;
}

TContent TSavePlan::Content(const TItemText &Value, tContentKind Kind)
{
    TContent content;
    std::string utf8Buffer, standInBuffer;
    const char *utf8 = Value.Utf8(utf8Buffer);
    const char *text = ReferenceToStandIn(utf8, standInBuffer);
    if (!*text) {
        content.AsValue = true;
        return content;
    }
    if ((Kind == ckMarkup || Kind == ckPlain) && std::strchr(text, '<')) {
        auto fragment = std::make_unique<pugi::xml_document>();
        // Typed text holding a well-formed element is markup; text that was markup stays so while it is well-formed.
        if (ParseFragment(text, *fragment, Kind == ckPlain)) {
            EscapeMarkupTexts(*fragment);
            content.Fragment = std::move(fragment);
            return content;
        }
    }
    bool inQuotes = false;
    if (Kind == ckCData) {
        // Blanks around the text stay outside the section, as they stood.
        const std::string_view all(text);
        size_t start = 0, end = all.size();
        while (start < end && IsSplitSpace(all[start]))
            ++start;
        while (end > start && IsSplitSpace(all[end - 1]))
            --end;
        if (start == end) {
            start = 0;
            end = all.size();
        }
        std::string buffer;
        const std::string core(AndroidEscaped(all.substr(start, end - start), inQuotes, false, true, buffer));
        auto fragment = std::make_unique<pugi::xml_document>();
        if (start > 0)
            fragment->append_child(pugi::node_pcdata).set_value(std::string(all.substr(0, start)).c_str());
        fragment->append_child(pugi::node_cdata).set_value(core.c_str());
        if (end < all.size())
            fragment->append_child(pugi::node_pcdata).set_value(std::string(all.substr(end)).c_str());
        content.Fragment = std::move(fragment);
        return content;
    }
    const std::string_view escaped = AndroidEscaped(text, inQuotes, true, true, content.Buffer);
    if (escaped.data() == content.Buffer.data())
        return content;
    content.AsValue = text == utf8;
    if (text == Value.RawUtf8())
        content.Raw = text; // the value's own bytes, which outlive the content
    else
        content.Buffer = text;
    return content;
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

std::vector<std::pair<std::string, std::string>> TSavePlan::Declarations(const std::vector<std::string> &Used,
                                                                         const std::vector<std::string> &Declared) const
{
    // Declared in the order of a hash set filled in the order first used, as files written before have them.
    std::unordered_set<std::string> used;
    for (const std::string &prefix : Used)
        used.insert(prefix);
    std::vector<std::pair<std::string, std::string>> declarations;
    for (const std::string &prefix : used) {
        if (std::find(Declared.begin(), Declared.end(), prefix) != Declared.end())
            continue;
        const QString uri = PrefixUri(QString::fromStdString(prefix), FFile.FNamespaces);
        if (!uri.isEmpty())
            declarations.emplace_back(prefix, ToU8(uri));
    }
    return declarations;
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
