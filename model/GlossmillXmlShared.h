#pragma once
// What the XML layer's files share: the document (GlossmillXml.cpp), its reader, its writer and the layout that
// the two keep between them. Not for use outside them.
#include "GlossmillXml.h"

#include <QString>

#include <string>
#include <unordered_set>

namespace GlossmillXml::Impl {

using GlossmillXml::IsWhitespaceOnly;
using GlossmillXml::IsXmlSpace;

// Stands in the tree for a "&#0160;" that a translation holds, so that the writer can put the reference itself
// into the file. U+FDD0 is a noncharacter: real text never holds it. This is its UTF-8.
inline constexpr char RefSentinelUtf8[] = "\xEF\xB7\x90";

// Stands in the tree for the backslash of Android's escape "\uXXXX" of a character that XML cannot hold
// (NeedsEscape), so that the writer puts that backslash into the file as "&#92;" and reading tells the escape from
// one typed as it stands. U+FDD1, a noncharacter as well; always followed by "u" and four hexadecimal digits.
inline constexpr char EscapeSentinelUtf8[] = "\xEF\xB7\x91";
inline constexpr char16_t EscapeSentinel = 0xFDD1;

// The characters that a text holds only as Android's escape: those XML 1.0 forbids (controls but TAB, LF and CR,
// surrogates, U+FFFE and U+FFFF) and the stand-in itself.
inline bool NeedsEscape(char32_t c)
{
    return (c < 0x20 && c != '\t' && c != '\n' && c != '\r') || (c >= 0xD800 && c <= 0xDFFF) || c == 0xFFFE
        || c == 0xFFFF || c == EscapeSentinel;
}

// The character whose escape starts at p ("u" and four hexadecimal digits), when NeedsEscape holds for it; else -1.
inline int EscapedCharAt(const char *p, const char *End)
{
    if (End - p < 5 || *p != 'u')
        return -1;
    int c = 0;
    for (int i = 1; i <= 4; ++i) {
        const char h = p[i];
        const int digit = h >= '0' && h <= '9' ? h - '0' : (h | ' ') >= 'a' && (h | ' ') <= 'f' ? (h | ' ') - 'a' + 10 : -1;
        if (digit < 0)
            return -1;
        c = c * 16 + digit;
    }
    return NeedsEscape(char32_t(c)) ? c : -1;
}

// An encoding's name as the declaration gives it, compared loosely: upper case, no blanks around it, no "_".
inline QString NormalEncodingName(const QString &Name)
{
    return Name.trimmed().toUpper().remove(QLatin1Char('_'));
}

// These take a name made by NormalEncodingName; no name at all is UTF-8.
inline bool IsUtf8Name(const QString &n)
{
    return n.isEmpty() || n == "UTF-8" || n == "UTF8";
}

inline bool IsLatin1Name(const QString &n)
{
    return n == "ISO-8859-1" || n == "LATIN1" || n == "LATIN-1" || n == "ISO8859-1" || n == "L1";
}

inline bool IsAsciiName(const QString &n)
{
    return n == "US-ASCII" || n == "ASCII";
}

// The general entities that a doctype's internal subset declares ("<!ENTITY name ...>", not "<!ENTITY % name ...>").
std::unordered_set<std::string> DeclaredEntities(const char *Doctype);

} // namespace GlossmillXml::Impl
