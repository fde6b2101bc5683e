#include "engine/Chord.h"

#include <benchmark/benchmark.h>

namespace
{

// Settings that give a chord of the benchmark's note count: a plain triad, a triad with a
// sixth and a seventh, and a triad with all four extensions.
nuvel::ChordSettings settingsForNoteCount (int noteCount)
{
    nuvel::ChordSettings settings;
    settings.sixth = noteCount >= 5;
    settings.seventh = noteCount >= 5;
    settings.major7 = noteCount >= 7;
    settings.ninth = noteCount >= 7;
    return settings;
}

// Plays up and down two octaves of the middle of the keyboard, keeping each chord as the next
// one's previous chord as the processor does.
void walkTheKeyboard (benchmark::State& state, const nuvel::ChordSettings& settings, nuvel::Chord previous)
{
    int step = 0;

    for (auto _ : state)
    {
        const int note = 48 + (step * 7) % 25;
        previous = nuvel::makeChord (note, settings, &previous);
        benchmark::DoNotOptimize (previous);
        ++step;
    }
}

void makeChordOnTheKeyboard (benchmark::State& state)
{
    const int noteCount = static_cast<int> (state.range (0));
    auto settings = settingsForNoteCount (noteCount);
    settings.voiceLead = state.range (1) != 0;

    const auto first = nuvel::makeChord (60, settings, nullptr);

    if (first.count != noteCount)
    {
        state.SkipWithError ("the settings do not give the requested note count");
        return;
    }

    walkTheKeyboard (state, settings, first);
}

// The same walk in a key: every note snaps to the key's scale and takes its degree's chord.
void makeChordInAKey (benchmark::State& state)
{
    auto settings = settingsForNoteCount (static_cast<int> (state.range (0)));
    settings.keyMode = static_cast<int> (state.range (1));
    settings.key = 2;

    walkTheKeyboard (state, settings, nuvel::makeChord (60, settings, nullptr));
}

} // namespace

BENCHMARK (makeChordInAKey)
    ->ArgNames ({ "notes", "keyMode" })
    ->ArgsProduct ({ { 3, 5, 7 }, { 1, 2 } });

BENCHMARK (makeChordOnTheKeyboard)
    ->ArgNames ({ "notes", "voiceLead" })
    ->ArgsProduct ({ { 3, 5, 7 }, { 0, 1 } });
