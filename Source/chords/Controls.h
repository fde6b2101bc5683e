#pragma once

// What the eight action pads and the eight knobs of a controller do, and what they are called:
// one row each, read by the controller actions and by the editor (its harmony pads and knobs,
// and the names in the controller setup). Pad n and knob n are row n - 1, the order of the
// controller map's slots.

#include <array>

namespace controls
{
struct Pad
{
    const char* label;       // on the harmony pad
    const char* actionName;  // in the controller setup
    const char* parameterId; // what the pad switches
    int chordType;           // the chord type it chooses, or -1
    int extension;           // the extension it toggles, or -1
};

// Four chord types (Major, Minor, Sus 4, Dim), then the four extensions in selection order.
inline constexpr std::array<Pad, 8> pads { {
    { "MAJ", "Major", "chord", 0, -1 },
    { "MIN", "Minor", "chord", 1, -1 },
    { "SUS4", "Sus4", "chord", 3, -1 },
    { "DIM", "Diminished", "chord", 4, -1 },
    { "6", "Sixth (6)", "sixth", -1, 0 },
    { "7", "Minor seventh", "seventh", -1, 1 },
    { "maj7", "Major seventh", "major7", -1, 2 },
    { "9", "Ninth (9)", "ninth", -1, 3 },
} };

struct Knob
{
    const char* parameterId; // the sound parameter it moves
    const char* label;       // under the editor's knob
    const char* actionName;  // in the controller setup
    const char* tooltip;
};

inline constexpr std::array<Knob, 8> knobs { {
    { "tone", "TONE", "Tone", "Filter brightness." },
    { "colour", "COLOUR", "Colour", "Engine character and harmonic colour." },
    { "attack", "ATTACK", "Attack", "Time for each note to fade in." },
    { "release", "RELEASE", "Release", "Time for a released note to fade out." },
    { "chorus", "CHORUS", "Chorus", "Stereo modulation and ensemble width." },
    { "delay", "DELAY", "Delay", "Amount of the stereo echo." },
    { "reverb", "REVERB", "Reverb", "Amount of space and ambience." },
    { "volume", "VOLUME", "Volume", "Instrument output level." },
} };
} // namespace controls
