#pragma once

// A pattern as a record of JSON values: the one form that its file and its element in the saved
// project both take, so that both are written and checked by the same code. The record holds the
// pattern's "name", "rate", "swing", "start" and its "steps", each step a record of its own:
//
//   { "notes": "chord", "velocity": 110, "gate": 0.5 }           a hit (the whole chord)
//   { "notes": [ 1, 3 ], "octave": 1, "strum": "down", "ratchet": 2 }
//   { "rest": true }   { "tie": true, "gate": 1 }
//
// A hit's missing fields take its defaults (notes "chord", octave 0, velocity 100, gate 0.5,
// strum "none", ratchet 1), a pattern's its own (rate "1/16", swing 50, start "chord"). A rest or
// a tie may keep the fields of the hit it was, so that it comes back as it was when it is made a
// hit again; only a tie's gate is played. A record with a field patterns do not have, a value of
// the wrong type or out of range, or a step that is both a rest and a tie is refused whole.

#include "performer/Pattern.h"

#include <juce_core/juce_core.h>

#include <optional>

struct NamedPattern
{
    juce::String name;
    nuvel::Pattern pattern;

    bool operator== (const NamedPattern& other) const { return name == other.name && pattern == other.pattern; }
    bool operator!= (const NamedPattern& other) const { return ! (*this == other); }
};

namespace patternRecords
{
/** A rate as it is written: "1/4", "1/8", "1/8T", "1/16", "1/16T", "1/32", "1/8." or "1/16.". */
juce::String rateText (nuvel::Pattern::Rate rate);

/** A rate from what a user writes: the texts above in any case and spacing ("1/8t", "1 / 16"),
    or in words, "1/8 triplet", "dotted 1/8" and "1/8 dotted". */
std::optional<nuvel::Pattern::Rate> rateOf (const juce::String& text);

/** The name as a pattern keeps it: trimmed, then cut to nuvelFiles::longestName characters and
    trimmed again. */
juce::String keptName (const juce::String& name);

/** The record of a pattern: the name, rate, swing and start, then the pattern's steps (those of
    its length), each with its fields only where they differ from a hit's defaults, a hit always
    with its notes. */
juce::var toRecord (const NamedPattern& pattern);

/** The pattern of a record; one refused, with the reason, leaves into as it was. The fields
    ignoredFields name (the file's "format" and "version") are taken as checked already. */
juce::Result fromRecord (const juce::var& record, NamedPattern& into, const juce::StringArray& ignoredFields = {});
} // namespace patternRecords
