#pragma once

// Read access to the processor's synth and its chord engine's private performance state for
// tests, so that they can assert exactly which voices sound and what the note input remembers.

#include "plugins/NuvelProcessor.h"

class ProcessorProbe
{
public:
    static const nuvel::Synth& synth (const NuvelProcessor& p) { return p.synth; }
    static int rootNote (const NuvelProcessor& p) { return p.chords.rootNote; }
    static int rootChannel (const NuvelProcessor& p) { return p.chords.rootChannel; }
    static int bassNote (const NuvelProcessor& p) { return p.chords.bassNote; }
    static int chordSize (const NuvelProcessor& p) { return p.chords.chordSize; }
    static float chordVelocity (const NuvelProcessor& p) { return p.chords.chordVelocity; }
    static double tempo (const NuvelProcessor& p) { return p.chords.tempo; }
    static int64_t sampleClock (const NuvelProcessor& p) { return p.chords.sampleClock; }
    static int64_t nextStepSample (const NuvelProcessor& p) { return p.chords.nextStepSample; }
    static int64_t gateOffSample (const NuvelProcessor& p) { return p.chords.gateOffSample; }
    static int stepIndex (const NuvelProcessor& p) { return p.chords.stepIndex; }
    static const nuvel::SoundSettings& soundSettings (const NuvelProcessor& p) { return p.soundSettings; }
    static const nuvel::Chord& previousChord (const NuvelProcessor& p) { return p.chords.previousChord; }
    static int noteCount (const NuvelProcessor& p, int channel, int note) { return p.chords.noteCount[(size_t) channel - 1][(size_t) note]; }
    static int noteOrder (const NuvelProcessor& p, int channel, int note) { return p.chords.noteOrder[(size_t) channel - 1][(size_t) note]; }
    static bool sustainDown (const NuvelProcessor& p, int channel) { return p.chords.sustainDown[(size_t) channel - 1]; }

    /** The notes the chord engine still plays (the bass first when it has one) and their channel. */
    static std::pair<std::vector<int>, int> playedNotes (const ChordEngine& engine)
    {
        std::vector<int> notes;
        if (engine.bassNote >= 0)
            notes.push_back (engine.bassNote);
        for (int i = 0; i < engine.stepNoteCount; ++i)
            notes.push_back (engine.stepNotes[(size_t) i]);
        return { notes, engine.chordChannel };
    }

    static std::vector<int> heldChordNotes (const NuvelProcessor& p)
    {
        std::vector<int> notes;
        for (const auto& voice : p.synth.voices)
            if (voice.active && voice.gate && ! voice.bass)
                notes.push_back (voice.note);
        std::sort (notes.begin(), notes.end());
        return notes;
    }

    static std::vector<int> heldBassNotes (const NuvelProcessor& p)
    {
        std::vector<int> notes;
        for (const auto& voice : p.synth.voices)
            if (voice.active && voice.gate && voice.bass)
                notes.push_back (voice.note);
        return notes;
    }
};
