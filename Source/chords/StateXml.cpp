#include "chords/StateXml.h"
#include "instruments/CleanText.h"

#include <array>
#include <cstring>
#include <string_view>

namespace
{
// The framework's envelope: a magic number and the text's length, both 32-bit little-endian.
constexpr uint32_t envelopeMagic = 0x21324356;
constexpr int envelopeHeaderBytes = 8;

// A state nests three deep (state, controller map, binding); anything far deeper is damage, and
// the reader recurses once per level.
constexpr int deepestElementNesting = 16;

constexpr std::array<std::string_view, 5> namedEntities { "amp;", "lt;", "gt;", "quot;", "apos;" };

bool isUnicodeScalar (uint32_t codePoint)
{
    return codePoint > 0 && codePoint <= 0x10ffff && (codePoint < 0xd800 || codePoint > 0xdfff);
}

// Moves past a reference that starts after an ampersand, or returns false when it is not one
// the framework writes.
bool skipReference (std::string_view text, size_t& position)
{
    const auto rest = text.substr (position);

    for (const auto entity : namedEntities)
    {
        if (rest.substr (0, entity.size()) == entity)
        {
            position += entity.size();
            return true;
        }
    }

    if (rest.empty() || rest[0] != '#')
        return false;

    const auto hexadecimal = rest.size() > 1 && (rest[1] == 'x' || rest[1] == 'X');
    const auto base = hexadecimal ? 16u : 10u;
    const size_t firstDigit = hexadecimal ? 2 : 1;
    const size_t mostDigits = hexadecimal ? 6 : 7;
    uint32_t codePoint = 0;
    size_t i = firstDigit;

    for (; i < rest.size() && i - firstDigit < mostDigits; ++i)
    {
        const auto digit = juce::CharacterFunctions::getHexDigitValue ((juce::juce_wchar) (unsigned char) rest[i]);
        if (digit < 0 || (unsigned) digit >= base)
            break;
        codePoint = codePoint * base + (uint32_t) digit;
    }

    if (i == firstDigit || i >= rest.size() || rest[i] != ';' || ! isUnicodeScalar (codePoint))
        return false;

    position += i + 1;
    return true;
}

bool isPlainXml (std::string_view text)
{
    auto depth = 0;
    size_t i = 0;

    // The header the framework writes, and nothing like it anywhere else.
    if (text.substr (0, 2) == "<?")
    {
        const auto end = text.find ("?>");
        if (end == std::string_view::npos)
            return false;
        i = end + 2;
    }

    while (i < text.size())
    {
        const auto c = text[i++];

        if (c == '&')
        {
            if (! skipReference (text, i))
                return false;
            continue;
        }

        if (c != '<')
            continue;

        if (i >= text.size() || text[i] == '!' || text[i] == '?')
            return false;

        const auto closing = text[i] == '/';
        if (! closing && ++depth > deepestElementNesting)
            return false;

        // Inside a tag: quoted attribute values may hold references but never a bracket.
        for (char quote = 0;;)
        {
            if (i >= text.size())
                return false;

            const auto t = text[i++];

            if (quote != 0)
            {
                if (t == quote)
                    quote = 0;
                else if (t == '<' || (t == '&' && ! skipReference (text, i)))
                    return false;
            }
            else if (t == '"' || t == '\'')
            {
                quote = t;
            }
            else if (t == '<')
            {
                return false;
            }
            else if (t == '>')
            {
                if (closing || text[i - 2] == '/')
                    --depth;
                break;
            }
        }

        if (depth < 0)
            return false;
    }

    return true;
}
} // namespace

std::unique_ptr<juce::XmlElement> readStateXml (const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes <= envelopeHeaderBytes)
        return {};

    const auto* bytes = static_cast<const char*> (data);
    if (juce::ByteOrder::littleEndianInt (bytes) != envelopeMagic)
        return {};

    const auto declaredLength = (int) juce::ByteOrder::littleEndianInt (bytes + 4);
    if (declaredLength <= 0)
        return {};

    auto length = (size_t) juce::jmin (sizeInBytes - envelopeHeaderBytes, declaredLength);
    const auto* text = bytes + envelopeHeaderBytes;

    // The text's terminating zero may be counted in; any other zero is damage.
    while (length > 0 && text[length - 1] == 0)
        --length;

    if (! instruments::isCleanUtf8 (text, length) || ! isPlainXml ({ text, length }))
        return {};

    return juce::parseXML (juce::String::fromUTF8 (text, (int) length));
}
