#include "CleanText.h"

#include <cstdint>

namespace instruments
{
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
