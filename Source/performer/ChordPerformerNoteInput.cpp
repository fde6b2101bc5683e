/*
 * Turns MIDI messages into chords played through the sink, one chord at a time from one root key.
 * handleMessage keeps a press count, an order stamp and a velocity per channel and key. A press
 * goes through triggerChord to startChord; a release, pedal or channel-mode message that ends the
 * root goes to resumeHeldChord, which falls back to the newest key still down. What sounds is
 * remembered in stepNotes, bassNote and chordChannel, so one chord must be released before the
 * next starts. While the learner is learning, note messages go to it and to trial notes instead.
 */
#include "performer/ChordPerformer.h"

#include "engine/Scales.h"

#include <algorithm>

namespace nuvel
{
namespace
{
constexpr int maxStamp = 1000000000;
constexpr uint8_t noteOffStatus = 0x80, noteOnStatus = 0x90, controllerStatus = 0xb0, systemStatus = 0xf0;

constexpr int sustainPedal = 64, allSoundOff = 120, resetAllControllers = 121, allNotesOff = 123;

// The lowest and highest note a bass can have: a root folded down two octaves stays audible.
constexpr int lowestBass = 12, highestBass = 96;
} // namespace

bool ChordPerformer::isMalformed (const uint8_t* data, int size) noexcept
{
    if (size < 1)
        return true;

    const auto status = data[0] & 0xf0;

    if (status != noteOffStatus && status != noteOnStatus && status != controllerStatus)
        return false;

    // Data bytes stay below 0x80, so data[1] and data[2] can index the 128-key tables without
    // further checks.
    return size < 3 || data[1] >= 0x80 || data[2] >= 0x80;
}

// True means the message ends here, false that it still has to reach whatever plays the notes. A
// malformed message returns true and so is dropped.
bool ChordPerformer::handleMessage (const uint8_t* data, int size)
{
    if (isMalformed (data, size))
        return true;

    const auto status = data[0] & 0xf0;

    // System messages carry no channel; they count as channel 1, as everything does here.
    const auto channel = status != systemStatus ? (data[0] & 0x0f) + 1 : 1;
    const auto ch = (size_t) channel - 1;

    if (learner.isLearning() && (status == noteOnStatus || status == noteOffStatus))
    {
        playLearningNote (channel, data[1], status == noteOnStatus ? data[2] : 0);
        return true;
    }

    if (status == noteOnStatus && data[2] != 0)
    {
        const auto note = (size_t) data[1];

        // The same key can be pressed again before its release, so presses are counted and the key
        // is up only after as many releases. The limit keeps the count from wrapping to zero.
        if (noteCount[ch][note] < 65535)
            ++noteCount[ch][note];

        if (noteCounter > maxStamp)
        {
            // Before the stamps can overflow, all held keys drop to 1 and the new press gets 2: it
            // still ranks newest, but the older keys lose their order among themselves.
            for (auto& stamps : noteOrder)
                for (auto& stamp : stamps)
                    if (stamp > 0)
                        stamp = 1;
            noteCounter = 1;
        }

        noteOrder[ch][note] = ++noteCounter;
        noteVelocity[ch][note] = data[2] * (1.0f / 127.0f);
        // Set before triggerChord, because startChord copies it into chordChannel.
        rootChannel = channel;
        triggerChord ((int) note, noteVelocity[ch][note]);
        return true;
    }

    // A note-on gets here only with velocity 0, which MIDI defines as a note-off.
    if (status == noteOffStatus || status == noteOnStatus)
    {
        const auto note = (size_t) data[1];

        if (noteCount[ch][note] > 1)
        {
            --noteCount[ch][note];
            return true;
        }

        noteCount[ch][note] = 0;
        noteOrder[ch][note] = 0;

        // Only the root's own key can end the chord, and not while hold or the pedal keeps it. The
        // key is already marked as up, so lifting the pedal later finds it released.
        if ((int) note != rootNote || channel != rootChannel || settings.hold || sustainDown[ch])
            return true;

        resumeHeldChord();
        return true;
    }

    // Pitch bend, pressure, program changes and the like are for whatever plays the notes.
    if (status != controllerStatus)
        return false;

    return handleController (channel, data[1], data[2]);
}

bool ChordPerformer::handleController (int channel, int number, int value)
{
    const auto ch = (size_t) channel - 1;
    // False with a root set means that its key is up and only hold or the pedal keeps the chord.
    const auto rootKeyDown = rootNote >= 0 && noteOrder[ch][(size_t) rootNote] != 0;

    // The sustain pedal is the performer's own: it holds the chord. The channel-mode messages end
    // or move the chord here and still reach whatever plays the notes, as every other
    // controller does.
    switch (number)
    {
        case sustainPedal:
            sustainDown[ch] = value > 63;

            if (! sustainDown[ch] && channel == rootChannel && ! settings.hold && rootNote >= 0 && ! rootKeyDown)
                resumeHeldChord();

            return true;

        case allSoundOff:
        case allNotesOff:
            // Cleared before resumeHeldChord scans, so that it can only find keys held on other
            // channels. Hold is not consulted: these messages end the chord even then.
            noteOrder[ch].fill (0);
            noteCount[ch].fill (0);
            sustainDown[ch] = false;

            if (channel == rootChannel)
            {
                if (number == allSoundOff)
                    sink.stopAllNotes (blockPosition);

                resumeHeldChord();
            }

            return false;

        case resetAllControllers:
            // Only the pedal is reset; held keys keep their stamps, so a root whose key is down
            // plays on.
            sustainDown[ch] = false;

            if (rootNote >= 0 && channel == rootChannel && ! settings.hold && ! rootKeyDown)
                resumeHeldChord();

            return false;

        default:
            return false;
    }
}

void ChordPerformer::playLearningNote (int channel, int note, int velocity)
{
    if (velocity > 0)
    {
        sink.startTrialNote (note, (float) velocity / 127.0f, channel, blockPosition);
        learner.noteOn (note);
    }
    else
    {
        sink.stopTrialNote (note, channel, blockPosition);
        learner.noteOff (note);
    }
}

void ChordPerformer::startLearning()
{
    // The chord that sounded goes into its release; the keys that played it are forgotten.
    stopAudition();
    releaseChord();
    forgetKeys();
    learner.start();
}

void ChordPerformer::stopLearning()
{
    // The notes still held go into their release, as their keys' own ends would have let them.
    for (int note = 0; note < ChordSet::numKeys; ++note)
        if (learner.isDown (note))
            sink.stopTrialNote (note, 1, blockPosition);

    stopAudition();
    learner.stop();
    forgetKeys();
}

void ChordPerformer::startAudition (int key)
{
    if (settings.chordSet == nullptr || key < 0 || key >= ChordSet::numKeys)
        stopAudition();
    else
        startAudition (settings.chordSet->keys[(size_t) key]);
}

void ChordPerformer::startAudition (const LearnedChord& chord)
{
    // The notes of the previous audition are known only from auditioned, so they are stopped
    // before it is overwritten.
    stopAudition();

    auditioned = chord;
    auditioned.count = std::clamp (auditioned.count, 0, LearnedChord::maxNotes);
    for (int i = 0; i < auditioned.count; ++i)
        sink.startTrialNote (auditioned.notes[(size_t) i], chordVelocity, 1, blockPosition);
}

void ChordPerformer::stopAudition()
{
    for (int i = 0; i < auditioned.count; ++i)
        sink.stopTrialNote (auditioned.notes[(size_t) i], 1, blockPosition);

    auditioned = {};
}

// Null means that the chord is to be built from the settings, which is also the case for a key
// with nothing learned. The note must be a valid index into the set's keys.
const LearnedChord* ChordPerformer::learnedChordOf (int note) const noexcept
{
    if (! settings.customChords || settings.chordSet == nullptr)
        return nullptr;

    const auto& learned = settings.chordSet->keys[(size_t) note];
    return learned.count > 0 ? &learned : nullptr;
}

Chord ChordPerformer::chordFor (int note) const
{
    const auto* learned = learnedChordOf (note);

    if (learned == nullptr)
    {
        ChordSettings chordSettings;
        chordSettings.type = settings.chordType;
        chordSettings.keyMode = settings.keyMode;
        chordSettings.key = settings.key;
        chordSettings.inversion = settings.inversion;
        chordSettings.spread = settings.spread;
        chordSettings.octave = settings.octave;
        // At most one of these four flags is set; an extension outside 0 to 3 sets none.
        chordSettings.sixth = settings.extension == 0;
        chordSettings.seventh = settings.extension == 1;
        chordSettings.major7 = settings.extension == 2;
        chordSettings.ninth = settings.extension == 3;
        chordSettings.voiceLead = settings.voiceLead;
        chordSettings.scale = settings.scale;
        chordSettings.extensionsFromKey = settings.extensionsFromKey;
        return makeChord (note, chordSettings, previousChord.count >= 1 ? &previousChord : nullptr);
    }

    // A learned chord sounds as it was voiced, only moved by the octave setting.
    return voicedAsLearned (*learned, 12 * std::clamp (settings.octave, -2, 2));
}

Chord ChordPerformer::voicedAsLearned (const LearnedChord& learned, int shift) noexcept
{
    Chord chord;
    chord.degree = -1;
    chord.count = std::clamp (learned.count, 0, LearnedChord::maxNotes);
    if (chord.count == 0)
        return chord;

    for (int i = 0; i < chord.count; ++i)
        chord.notes[(size_t) i] = learned.notes[(size_t) i] + shift;
    // Sorted so that the first and last notes are the extremes that the two loops below test.
    std::sort (chord.notes.begin(), chord.notes.begin() + chord.count);

    // Whole octaves keep the voicing: 60, 64, 67 shifted by -72 gives -12, -8, -5 and ends as 0,
    // 4, 7.
    while (chord.notes[0] < 0)
        for (int i = 0; i < chord.count; ++i)
            chord.notes[(size_t) i] += 12;
    while (chord.notes[(size_t) chord.count - 1] > 127)
        for (int i = 0; i < chord.count; ++i)
            chord.notes[(size_t) i] -= 12;

    // A chord wider than the keyboard moved by other than octaves fits in no octave: what still
    // falls below it is left out.
    const auto inside = std::remove_if (chord.notes.begin(), chord.notes.begin() + chord.count, [] (int note) { return note < 0; });
    // Notes 0 and 127 shifted by 5 become 5 and 132, then -7 and 120, and only 120 stays. The top
    // note always survives, so the chord is never emptied here.
    chord.count = (int) (inside - chord.notes.begin());
    std::fill (inside, chord.notes.end(), 0);

    chord.root = chord.notes[0];
    return chord;
}

void ChordPerformer::triggerChord (int note, float velocity)
{
    // The previous chord's voices go into their release stage, not cut.
    releaseChord();

    rootNote = note;
    chordVelocity = velocity;

    // beginProgression starts its own first chord, so a key that resumes also restarts the
    // progression from there.
    if (progressionPlays())
    {
        beginProgression (note);
        return;
    }

    startChord (chordFor (note), learnedChordOf (note) != nullptr);
}

// Expects the previous chord's notes to be released already: bassNote is left as it is when no
// bass is played, and must then be -1.
void ChordPerformer::startChord (const Chord& chord, bool learned, BassOf bassOf)
{
    // Kept whole, before the bass is taken out of chordNotes, for the voice leading of the next
    // chord.
    previousChord = chord;
    chordNotes = chord.notes;
    chordSize = chord.count;
    soundingRoot.store (chord.root, std::memory_order_relaxed);

    chordMode = settings.mode;
    chordOnPattern = settings.patternOn && settings.pattern != nullptr;
    stepIndex = 0;

    chordChannel = rootChannel;

    if (bassOf == BassOf::lowestNote)
    {
        // A single note stays the chord's: it is not doubled either.
        if (settings.bass && chordSize >= 2)
        {
            // The lowest note moves from the chord to the bass: 48, 55, 60, 64 leaves 55, 60, 64
            // with 48 as bass, so it sounds once.
            bassNote = chordNotes[0];
            std::copy (chordNotes.begin() + 1, chordNotes.begin() + chordSize, chordNotes.begin());
            chordNotes[(size_t) --chordSize] = 0;
            sink.startNote (bassNote, chordVelocity, true, chordChannel, blockPosition);
        }
    }
    else if (settings.bass && chord.count > 0)
    {
        auto bass = chord.root + 12 * settings.bassOctave;
        // A root of 0 two octaves down is -24 and climbs to 12. The range spans more than an
        // octave, so the two loops cannot undo each other.
        while (bass < lowestBass)
            bass += 12;
        while (bass > highestBass)
            bass -= 12;

        bassNote = bass;
        sink.startNote (bass, chordVelocity, true, chordChannel, blockPosition);
    }

    lastPlayed = { chordNotes, chordSize, bassNote, chord.root, chord.degree, learned, chordVelocity, chordChannel, true,
                   std::clamp (settings.keyMode, 0, 2), (settings.key % 12 + 12) % 12, std::clamp (settings.scale, 0, scaleChoiceCount - 1) };
    sink.chordStarted (lastPlayed, blockPosition);
    publishChord (true);

    // A block chord needs no step: nextStepSample stays at never from the release before. The
    // other modes and the pattern play their first step at once.
    if (chordMode == blockChordMode && ! chordOnPattern)
    {
        startStepNotes (chordNotes.data(), chordSize, chordVelocity);
    }
    else
    {
        playStep (true);
    }
}

void ChordPerformer::releaseChord()
{
    releaseChordNotes();
    endProgression();
}

// Leaves the progression running, which is how its chord changes swap chords; releaseChord ends it
// as well.
void ChordPerformer::releaseChordNotes()
{
    releaseStepNotes();
    releaseBassNote();

    bassNote = -1;
    nextStepSample = never;
    gateOffSample = never;
    stepEventSample = never;
    chordSize = 0;
    soundingRoot.store (-1, std::memory_order_relaxed);
    patternStep.store (-1, std::memory_order_relaxed);
    publishChord (false);
}

void ChordPerformer::resumeHeldChord()
{
    // A key that is up has stamp 0 and can never beat this start value. Equal stamps go to the
    // lowest channel, then the lowest note.
    auto bestStamp = 0;
    auto bestChannel = -1;
    auto bestNote = -1;

    for (int ch = 0; ch < numChannels; ++ch)
    {
        for (int note = 0; note < numNotes; ++note)
        {
            const auto stamp = noteOrder[(size_t) ch][(size_t) note];
            if (stamp > bestStamp)
            {
                bestStamp = stamp;
                bestChannel = ch;
                bestNote = note;
            }
        }
    }

    if (bestChannel >= 0)
    {
        rootChannel = bestChannel + 1;
        triggerChord (bestNote, noteVelocity[(size_t) bestChannel][(size_t) bestNote]);
        return;
    }

    // No key is down, so the chord ends and no root remains for the pedal to act on.
    releaseChord();
    rootNote = -1;
}

void ChordPerformer::startStepNotes (const int* notes, int count, float velocity)
{
    // Read once: the compiler cannot know that the sink leaves the members as they are.
    const auto channel = chordChannel;
    const auto position = blockPosition;
    // Appends to the notes already held, so a strum's earlier notes are still released with its
    // later ones.
    auto held = stepNoteCount;

    for (int i = 0; i < count; ++i)
    {
        sink.startNote (notes[i], velocity, false, channel, position);
        if (held < (int) stepNotes.size())
            stepNotes[(size_t) held++] = notes[i];
    }

    stepNoteCount = held;
}

void ChordPerformer::releaseStepNotes()
{
    // The channel the chord started on; rootChannel may already be that of the next key.
    const auto channel = chordChannel;
    const auto position = blockPosition;
    const auto held = stepNoteCount;
    stepNoteCount = 0;

    for (int i = 0; i < held; ++i)
        sink.stopNote (stepNotes[(size_t) i], false, channel, position);
}

void ChordPerformer::releaseBassNote()
{
    if (bassNote >= 0)
        sink.stopNote (bassNote, true, chordChannel, blockPosition);
}
} // namespace nuvel
