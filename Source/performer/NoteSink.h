#pragma once

// What the chord performer plays into. The performer decides which notes start and stop and at
// which sample; a sink makes them heard: Nuvel's synth, or the MIDI that Nuvel Chords sends to the
// instrument after it. The performer knows nothing of either. Every call comes from the audio
// thread (or from prepare and release, while no block runs), in the order the notes happen.

#include "performer/PlayedChord.h"

namespace nuvel
{
class NoteSink
{
public:
    virtual ~NoteSink() = default;

    /** Time passes: numSamples samples of the block from startSample on, with no note event inside. */
    virtual void render (int startSample, int numSamples) = 0;

    /** A note of the chord, or its separate bass note, starts at the block's sample position.
        velocity is 0..1 and above 0; channel is 1..16, the channel of the key that played the chord.
        A start of a note that already sounds as the same part strikes it again. */
    virtual void startNote (int note, float velocity, bool bass, int channel, int position) = 0;

    /** That note stops sounding as a chord note (or as the bass), however often and on whichever
        channel it was started; channel is the one the performer played it on. */
    virtual void stopNote (int note, bool bass, int channel, int position) = 0;

    /** Everything stops at once: every note, and for a synth its tails too. */
    virtual void stopAllNotes (int position) = 0;

    /** Every note stops as its own stop would stop it: a synth lets each go into its release
        and its effects ring out. A sink with no tails of its own (MIDI) stops them all at once. */
    virtual void releaseAllNotes (int position) { stopAllNotes (position); }

    /** A new chord begins at the block's sample position, before any of its notes start: for
        whatever keeps what was played. Sounding it is the note calls' part. */
    virtual void chordStarted (const PlayedChord&, int) {}

    /** A note that is tried, not played: one sounded while a chord is learned, or one of a
        learned chord auditioned. It sounds as a chord note's start and stop would; a sink that
        keeps what was played keeps nothing of it. */
    virtual void startTrialNote (int note, float velocity, int channel, int position) { startNote (note, velocity, false, channel, position); }
    virtual void stopTrialNote (int note, int channel, int position) { stopNote (note, false, channel, position); }
};
} // namespace nuvel
