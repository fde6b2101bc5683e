#pragma once

// What the chord performer plays by: the settings that shape a chord and its performance, as the
// plug-in reads them from its parameters once per block, and the host's transport. Plain records,
// so that the performer needs nothing but the standard library.

#include "performer/ChordSet.h"
#include "performer/Pattern.h"
#include "performer/Progression.h"

namespace nuvel
{
struct PerformanceSettings
{
    // What shapes the sounding chord: a change of any of these rebuilds it. Every block compares
    // them as two runs of bytes (see sameHarmony), so they come first, the numbers and then the
    // switches, with nothing between them.

    // The chord a key gives (see nuvel::ChordSettings).
    int chordType = 0;
    int keyMode = 0;
    int key = 0;
    int inversion = 0;
    int spread = 0;
    int octave = 0;
    int extension = 3; // 0 sixth, 1 minor seventh, 2 major seventh, 3 ninth, -1 none
    int scale = 0;     // of the key modes: 0 the key mode's own (major or minor), then the modes
    // The separate bass note's octave offset from the chord's root, -2..0.
    int bassOctave = -2;
    // How the chord is played: 0 Chord, 1 Strum, 2 Arp up, 3 Arp down, 4 Arp bounce, 5 Pulse.
    int mode = 0;

    bool voiceLead = false;
    bool extensionsFromKey = false;
    // The chords players taught keys: a key that holds one plays it while customChords is on.
    bool customChords = false;
    // The separate bass note.
    bool bass = true;
    // The rhythm a player wrote: while patternOn, it plays every chord in place of the mode.
    bool patternOn = false;
    // The chords one key plays one after another while progressionOn, in that key, in place of the
    // chord the key would give.
    bool progressionOn = false;

    // The learned chords, a snapshot that stays valid for the block.
    const ChordSet* chordSet = nullptr;

    int rate = 1; // step length: 1/4, 1/8, 1/8 triplet, 1/16
    bool hold = false;
    bool sync = true;      // follow the host's tempo when it gives one
    float tempo = 120.0f;  // beats per minute, when not following the host
    float strum = 28.0f;   // milliseconds between the notes of a strum
    float gate = 0.72f;    // share of a step a note sounds

    // The pattern and the progression, snapshots that stay valid for the block; without a
    // pattern the mode plays, and without a progression, or with no chords in it, a key plays
    // its own chord.
    const Pattern* pattern = nullptr;
    const Progression* progression = nullptr;

    // Steps after a chord's first fall on the host's grid while its transport runs and it says
    // where it is and at which tempo (see HostGrid).
    bool gridLock = true;
};

/** The host's transport as a block sees it, at the block's first sample. */
struct HostTransport
{
    bool playing = false;
    bool hasTempo = false;
    double tempo = 120.0;        // beats per minute, when hasTempo
    bool hasPosition = false;    // it said where it is
    double quarterNotes = 0.0;   // the position, when hasPosition
    bool hasBarStart = false;
    double barStart = 0.0;       // where the current bar began, in quarter notes, when hasBarStart
    int numerator = 4;           // the time signature, 4/4 when the host gives none
    int denominator = 4;
};
} // namespace nuvel
