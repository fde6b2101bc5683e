#pragma once

// Text from outside the plug-in (saved projects, profile files) is checked here before any of
// the framework's readers sees it: those readers trust their input, and some of them loop or
// recurse without bound on malformed text.

#include <cstddef>

namespace instruments
{
/** True for well-formed UTF-8 without NUL: no stray or missing continuation bytes, no overlong
    forms, no surrogates and nothing above U+10FFFF. */
bool isCleanUtf8 (const char* text, size_t size) noexcept;
} // namespace instruments
