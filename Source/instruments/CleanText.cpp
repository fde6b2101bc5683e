#include "CleanText.h"

#include <cstdint>

namespace instruments
{
namespace
{
// The files read nest a few levels deep; the framework's JSON reader recurses once per level, so a
// file of nothing but brackets would overflow the stack.
constexpr int deepestJsonNesting = 16;

// Brackets inside strings do not count; a closing bracket with nothing open is malformed anyway.
bool tooDeepOrUnbalanced (const char* text, size_t size)
{
    auto depth = 0;
    auto inString = false;

    for (size_t i = 0; i < size; ++i)
    {
        const auto c = text[i];

        if (inString)
        {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        }
        else if (c == '"')
        {
            inString = true;
        }
        else if (c == '[' || c == '{')
        {
            if (++depth > deepestJsonNesting)
                return true;
        }
        else if ((c == ']' || c == '}') && --depth < 0)
        {
            return true;
        }
    }

    return depth != 0;
}
} // namespace

juce::Result readJsonText (const juce::File& file, juce::int64 maxBytes, juce::String& text)
{
    if (! file.existsAsFile())
        return juce::Result::fail ("The file does not exist.");

    if (file.getSize() > maxBytes)
        return juce::Result::fail ("The file is larger than " + juce::String (maxBytes / 1024) + " KB.");

    juce::MemoryBlock data;
    if (! file.loadFileAsData (data))
        return juce::Result::fail ("The file cannot be read.");

    auto* bytes = static_cast<const char*> (data.getData());
    auto size = data.getSize();

    // Some editors start UTF-8 files with a byte-order mark; it is not part of the JSON.
    if (size >= 3 && juce::CharPointer_UTF8::isByteOrderMark (bytes))
    {
        bytes += 3;
        size -= 3;
    }

    if (! isCleanUtf8 (bytes, size))
        return juce::Result::fail ("The file is not UTF-8 text.");

    if (tooDeepOrUnbalanced (bytes, size))
        return juce::Result::fail ("The file's brackets do not balance, or nest too deep.");

    text = juce::String::fromUTF8 (bytes, (int) size);
    return juce::Result::ok();
}

bool isJsonInteger (const juce::var& value) noexcept
{
    return value.isInt() || value.isInt64();
}

bool isCleanUtf8 (const char* text, size_t size) noexcept
{
    const auto* bytes = reinterpret_cast<const unsigned char*> (text);

    for (size_t i = 0; i < size;)
    {
        const auto lead = bytes[i];

        if (lead == 0)
            return false;

        if (lead < 0x80)
        {
            ++i;
            continue;
        }

        size_t continuations = 0;
        uint32_t codePoint = 0, smallest = 0;

        if ((lead & 0xe0) == 0xc0)      { continuations = 1; codePoint = lead & 0x1fu; smallest = 0x80; }
        else if ((lead & 0xf0) == 0xe0) { continuations = 2; codePoint = lead & 0x0fu; smallest = 0x800; }
        else if ((lead & 0xf8) == 0xf0) { continuations = 3; codePoint = lead & 0x07u; smallest = 0x10000; }
        else                            return false;

        if (size - i <= continuations)
            return false;

        for (size_t k = 1; k <= continuations; ++k)
        {
            const auto next = bytes[i + k];
            if ((next & 0xc0) != 0x80)
                return false;
            codePoint = (codePoint << 6) | (next & 0x3fu);
        }

        // A character written with more bytes than it needs, a UTF-16 surrogate, or beyond Unicode.
        if (codePoint < smallest || codePoint > 0x10ffff || (codePoint >= 0xd800 && codePoint <= 0xdfff))
            return false;

        i += continuations + 1;
    }

    return true;
}
} // namespace instruments
