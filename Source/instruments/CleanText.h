#pragma once

// Text from outside the plug-in (saved projects, profile files, chord set files) is checked here
// before any of the framework's readers sees it: those readers trust their input, and some of them
// loop or recurse without bound on malformed text.

#include <juce_core/juce_core.h>

#include <cstddef>

namespace instruments
{
/** True for well-formed UTF-8 without NUL: no stray or missing continuation bytes, no overlong
    forms, no surrogates and nothing above U+10FFFF. */
bool isCleanUtf8 (const char* text, size_t size) noexcept;

/** Reads a JSON file's text for the framework's JSON reader: only when the file is at most
    maxBytes long, clean UTF-8 (a leading byte-order mark is dropped) and its brackets balanced and
    nested no deeper than the reader can take. Otherwise says why, and text is left alone. */
juce::Result readJsonText (const juce::File& file, juce::int64 maxBytes, juce::String& text);

/** Whether a value the JSON reader gave is a whole number. */
bool isJsonInteger (const juce::var& value) noexcept;
} // namespace instruments
