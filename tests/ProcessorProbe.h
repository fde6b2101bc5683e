#pragma once

// Read access to the processor's private performance state for tests, so that they can assert
// exactly which voices sound and what the note input remembers.

#include "PluginProcessor.h"

class ProcessorProbe
{
public:
    static const nuvel::Synth& synth (const NuvelProcessor& p) { return p.synth; }
    static int rootNote (const NuvelProcessor& p) { return p.rootNote; }
    static int rootChannel (const NuvelProcessor& p) { return p.rootChannel; }
    static int bassNote (const NuvelProcessor& p) { return p.bassNote; }
    static int chordSize (const NuvelProcessor& p) { return p.chordSize; }
    static float chordVelocity (const NuvelProcessor& p) { return p.chordVelocity; }
    static double tempo (const NuvelProcessor& p) { return p.tempo; }
    static int64_t sampleClock (const NuvelProcessor& p) { return p.sampleClock; }
    static int64_t nextStepSample (const NuvelProcessor& p) { return p.nextStepSample; }
    static int64_t gateOffSample (const NuvelProcessor& p) { return p.gateOffSample; }
    static int stepIndex (const NuvelProcessor& p) { return p.stepIndex; }
    static const nuvel::SoundSettings& soundSettings (const NuvelProcessor& p) { return p.soundSettings; }
    static const nuvel::Chord& previousChord (const NuvelProcessor& p) { return p.previousChord; }
    static int noteCount (const NuvelProcessor& p, int channel, int note) { return p.noteCount[(size_t) channel - 1][(size_t) note]; }
    static int noteOrder (const NuvelProcessor& p, int channel, int note) { return p.noteOrder[(size_t) channel - 1][(size_t) note]; }
    static bool sustainDown (const NuvelProcessor& p, int channel) { return p.sustainDown[(size_t) channel - 1]; }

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
