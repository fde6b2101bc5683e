/*
 * Gives tests read-only views of a processor's sound state and forwards questions about note input
 * to PerformerProbe. What it returns by reference is the live object, so a later render can change
 * it; copy it first to compare before and after. The two note lists are fresh copies.
 */
#pragma once

// Read access to the processor's synth and its chord performer's private state for tests, so
// that they can assert exactly which voices sound and what the note input remembers.

#include "performer/PerformerProbe.h"
#include "plugins/NuvelProcessor.h"

class ProcessorProbe
{
public:
    static const nuvel::Synth& synth (const NuvelProcessor& p) { return p.synth; }
    static int rootNote (const NuvelProcessor& p) { return nuvel::PerformerProbe::rootNote (p.performer); }
    static double tempo (const NuvelProcessor& p) { return p.performer.tempo(); }
    static int64_t sampleClock (const NuvelProcessor& p) { return nuvel::PerformerProbe::sampleClock (p.performer); }
    static const nuvel::SoundSettings& soundSettings (const NuvelProcessor& p) { return p.soundSettings; }
    static const nuvel::Chord& previousChord (const NuvelProcessor& p) { return nuvel::PerformerProbe::previousChord (p.performer); }
    static int noteCount (const NuvelProcessor& p, int channel, int note) { return nuvel::PerformerProbe::noteCount (p.performer, channel, note); }

    // Counts only voices whose gate is open, so released notes still fading out are left out.
    // Sorting frees the assertions from the order in which voices were allotted.
    static std::vector<int> heldChordNotes (const NuvelProcessor& p)
    {
        std::vector<int> notes;
        for (const auto& voice : p.synth.voices)
            if (voice.active && voice.gate && ! voice.bass)
                notes.push_back (voice.note);
        std::sort (notes.begin(), notes.end());
        return notes;
    }

    // Unlike the chord notes, these stay in the order of the voice array.
    static std::vector<int> heldBassNotes (const NuvelProcessor& p)
    {
        std::vector<int> notes;
        for (const auto& voice : p.synth.voices)
            if (voice.active && voice.gate && voice.bass)
                notes.push_back (voice.note);
        return notes;
    }
};
