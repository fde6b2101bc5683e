#pragma once

// KeyboardMarks lies over the playable on-screen keyboard and marks what the chord set says of
// each key: a dot on every key that holds a learned chord, and a lime tint on the notes being
// gathered into a chord while one is learned. It takes no clicks: they reach the keyboard below.
// (It is laid over the framework's keyboard rather than derived from it: the keyboard is a
// listener of the keyboard state, which the audio thread calls, and a class derived from it would
// change under the audio thread's feet while it is made and unmade.)

#include "engine/NoteSpelling.h"

#include <juce_audio_utils/juce_audio_utils.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>

namespace nuvel::editor
{
class KeyboardMarks : public juce::Component
{
public:
    KeyboardMarks (const juce::MidiKeyboardComponent& keyboard, std::function<bool (int)> holdsChord, std::function<bool (int)> isGathered);

    void paint (juce::Graphics& g) override;

private:
    const juce::MidiKeyboardComponent& keyboard;
    const std::function<bool (int)> holdsChord, isGathered;
};

/** A key as the keyboard labels it, middle C being C4: "C4", "Eb3"; spelled in a key, "D#3". */
juce::String keyName (int note, const nuvel::NoteSpelling& spelling = nuvel::NoteSpelling());

/** The keys of a set of MIDI notes (bit n % 64 of word n / 64), lowest first, as keyName writes
    them in spelling, two spaces apart: "D#3  F#4  A#4"; none, "". */
juce::String namesOfKeys (const std::array<std::atomic<uint64_t>, 2>& keys, const nuvel::NoteSpelling& spelling);
} // namespace nuvel::editor
