/*
 * Runs isCleanUtf8 over a table of byte strings, pairing valid text of one to four bytes per
 * character with malformed sequences and an embedded NUL, which is valid UTF-8 but still refused.
 */
#include "instruments/CleanText.h"

#include <gtest/gtest.h>

#include <string>

TEST (CleanText, AcceptsWellFormedUtf8AndRefusesEveryMalformedSequence)
{
    struct Case
    {
        const char* what;
        // A std::string carries its own length, so the bytes after a NUL survive when built with
        // an explicit count.
        std::string bytes;
        bool clean;
    };

    // Some literals are split, as in "\xbb" "b", because a hex escape would otherwise swallow the
    // following letter as another digit.
    const Case cases[] {
        { "empty", "", true },
        { "ASCII", "<NuvelState preset=\"3\"/>", true },
        { "two-byte e acute", "caf\xc3\xa9", true },
        { "three-byte euro sign", "\xe2\x82\xac", true },
        { "four-byte emoji", "\xf0\x9f\x8e\xb9", true },
        { "last code point", "\xf4\x8f\xbf\xbf", true },
        { "NUL inside", std::string ("a\0b", 3), false },
        { "stray continuation byte", "a\xbb" "b", false },
        { "lead byte at the end", "abc\xc3", false },
        { "truncated three-byte sequence", "\xe2\x82", false },
        { "lead byte followed by ASCII", "\xe2" "ab", false },
        { "overlong slash", "\xc0\xaf", false },
        { "overlong NUL", "\xc0\x80", false },
        { "overlong three-byte", "\xe0\x80\xaf", false },
        { "overlong four-byte", "\xf0\x80\x80\xaf", false },
        { "UTF-16 surrogate", "\xed\xa0\x80", false },
        { "beyond Unicode", "\xf4\x90\x80\x80", false },
        { "five-byte lead", "\xf8\x88\x80\x80\x80", false },
        { "byte 0xff", "\xff", false },
        { "the entity that hung the XML reader", "<A b=\"&\xbb\xa8\"/>", false },
    };

    // Passing the size lets the check see past a NUL, where a C string would end.
    for (const auto& c : cases)
        EXPECT_EQ (instruments::isCleanUtf8 (c.bytes.data(), c.bytes.size()), c.clean) << c.what;
}
