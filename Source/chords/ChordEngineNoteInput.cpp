/*
 * Follows which keys are down on each channel and turns them into the one chord that sounds.
 * handleMidi() drops malformed messages, offers the rest to the controller map and then plays
 * notes and pedal itself; true means the message is used up, false that it should travel on. A new
 * key always takes over through triggerChord(), and when the root key ends, resumeHeldChord() goes
 * back to the latest key still held. Started notes are remembered with their channel so that
 * releaseChord() stops exactly those.
 */
#include "chords/ChordEngine.h"

using parameterTable::row;

namespace
{
// Far enough below the largest int that the counter is renumbered long before it could overflow.
constexpr int maxStamp = 1000000000;

// Note and controller messages need both data bytes; anything shorter or with a data byte of
// 128 or more is garbage from the host and is dropped before it reaches any table.
bool isMalformed (const juce::MidiMessage& message)
{
    const auto size = message.getRawDataSize();
    if (size < 1)
        return true;

    const auto* data = message.getRawData();
    const auto status = data[0] & 0xf0;

    // Other kinds of message are not checked here, since they never index the note tables.
    if (status != 0x80 && status != 0x90 && status != 0xb0)
        return false;

    return size < 3 || data[1] >= 0x80 || data[2] >= 0x80;
}
} // namespace

bool ChordEngine::handleMidi (const juce::MidiMessage& message)
{
    if (isMalformed (message))
        return true;

    const auto channel = juce::jlimit (1, numChannels, message.getChannel() > 0 ? message.getChannel() : 1);
    const auto ch = (size_t) channel - 1;

    // The controller map comes first, so a key or controller bound to a pad or knob does not also
    // play a chord.
    if (handleController (message))
        return true;

    if (message.isNoteOn())
    {
        const auto note = (size_t) message.getNoteNumber();

        // The same key can be pressed twice before it is released, for example by the host and the
        // on-screen keyboard, so presses are counted. The count stops at its maximum instead of
        // wrapping to 0.
        if (noteCount[ch][note] < 65535)
            ++noteCount[ch][note];

        if (noteCounter > maxStamp)
        {
            // Held keys all become stamp 1 and lose their order among themselves, but still rank
            // below the key now pressed, which gets 2.
            for (auto& stamps : noteOrder)
                for (auto& stamp : stamps)
                    if (stamp > 0)
                        stamp = 1;
            noteCounter = 1;
        }

        noteOrder[ch][note] = ++noteCounter;
        noteVelocity[ch][note] = message.getFloatVelocity();
        // Set before triggerChord(), which copies it to chordChannel once the old notes are
        // stopped.
        rootChannel = channel;
        triggerChord ((int) note, noteVelocity[ch][note]);
        return true;
    }

    if (message.isNoteOff())
    {
        const auto note = (size_t) message.getNoteNumber();

        if (noteCount[ch][note] > 1)
        {
            --noteCount[ch][note];
            return true;
        }

        noteCount[ch][note] = 0;
        noteOrder[ch][note] = 0;

        // Releasing a key that is not the root changes nothing heard. With hold or the pedal on,
        // rootNote stays set although its key is up.
        if ((int) note != rootNote || channel != rootChannel || isOn<row ("hold")>() || sustainDown[ch])
            return true;

        resumeHeldChord();
        return true;
    }

    // Pitch bend, pressure, program changes and the like are for whatever plays the notes.
    if (! message.isController())
        return false;

    // A stamp of 0 means the key is up. The test looks at this message's channel, so it is used
    // only together with channel == rootChannel.
    const auto rootKeyDown = rootNote >= 0 && noteOrder[ch][(size_t) rootNote] != 0;

    // The sustain pedal is the engine's own: it holds the chord. The channel-mode messages end
    // or move the chord here and still reach whatever plays the notes, as every other
    // controller does.
    switch (message.getControllerNumber())
    {
        case 64:
            sustainDown[ch] = message.getControllerValue() > 63;

            // Values from 64 up are pedal down. Letting go ends the chord only if its own key is
            // already up.
            if (! sustainDown[ch] && channel == rootChannel && ! isOn<row ("hold")>() && rootNote >= 0 && ! rootKeyDown)
                resumeHeldChord();

            return true;

        case 120:
        case 123:
            noteOrder[ch].fill (0);
            noteCount[ch].fill (0);
            controllerMap.clearChannel (channel);
            sustainDown[ch] = false;

            if (channel == rootChannel)
            {
                // Comes before resumeHeldChord(), which may start a chord for a key held on
                // another channel; afterwards, this call would stop that one too.
                if (message.getControllerNumber() == 120)
                    sink.stopAllNotes (blockPosition);

                resumeHeldChord();
            }

            return false;

        case 121:
            sustainDown[ch] = false;

            if (rootNote >= 0 && channel == rootChannel && ! isOn<row ("hold")>() && ! rootKeyDown)
                resumeHeldChord();

            return false;

        default:
            return false;
    }
}

void ChordEngine::triggerChord (int note, float velocity)
{
    // The previous chord's voices go into their release stage, not cut.
    releaseChord();

    rootNote = note;
    chordVelocity = velocity;

    const auto extension = selectedExtension.load();
    nuvel::ChordSettings settings;
    settings.type = integerValue<row ("chord")>();
    settings.keyMode = integerValue<row ("keyMode")>();
    settings.key = integerValue<row ("key")>();
    settings.inversion = integerValue<row ("inversion")>();
    settings.spread = integerValue<row ("spread")>();
    settings.octave = integerValue<row ("octave")>();
    settings.sixth = extension == 0;
    settings.seventh = extension == 1;
    settings.major7 = extension == 2;
    settings.ninth = extension == 3;
    settings.voiceLead = isOn<row ("voiceLead")>();

    // previousChord outlives releaseChord(), so voice leading can continue from the last chord
    // even after silence.
    const auto chord = nuvel::makeChord (note, settings, previousChord.count >= 1 ? &previousChord : nullptr);
    previousChord = chord;
    chordNotes = chord.notes;
    chordSize = chord.count;
    soundingRoot.store (chord.root);

    chordMode = integerValue<row ("mode")>();
    stepIndex = 0;

    // Changed only after releaseChord() has stopped the old notes on the channel they were started
    // on.
    chordChannel = rootChannel;

    if (isOn<row ("bass")>())
    {
        // Moved by octaves into 12 to 96: root 60 with bassOctave -2 gives 36, while root 30 gives
        // 6 and is raised to 18.
        auto bass = chord.root + 12 * integerValue<row ("bassOctave")>();
        while (bass < 12)
            bass += 12;
        while (bass > 96)
            bass -= 12;

        bassNote = bass;
        sink.startNote (bass, velocity, true, chordChannel, blockPosition);
    }

    if (chordMode == 0)
    {
        for (int i = 0; i < chordSize; ++i)
            startStepNote (chordNotes[(size_t) i]);
    }
    else
    {
        playStep();
    }
}

// Stops the notes but leaves rootNote and rootChannel alone; resumeHeldChord() clears rootNote
// when no key is left.
void ChordEngine::releaseChord()
{
    releaseStepNotes();
    releaseBassNote();

    bassNote = -1;
    nextStepSample = -1;
    gateOffSample = -1;
    chordSize = 0;
    soundingRoot.store (-1);
}

void ChordEngine::resumeHeldChord()
{
    auto bestStamp = 0;
    auto bestChannel = -1;
    auto bestNote = -1;

    for (int ch = 0; ch < numChannels; ++ch)
    {
        for (int note = 0; note < numNotes; ++note)
        {
            const auto stamp = noteOrder[(size_t) ch][(size_t) note];
            // The strict comparison skips released keys, whose stamp is 0, and on equal stamps
            // keeps the lowest channel and note.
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

    releaseChord();
    // Without a root, a later change of harmony has no chord to restart.
    rootNote = -1;
}

void ChordEngine::startStepNote (int note)
{
    sink.startNote (note, chordVelocity, false, chordChannel, blockPosition);

    if (stepNoteCount < (int) stepNotes.size())
        stepNotes[(size_t) stepNoteCount++] = note;
}

void ChordEngine::releaseStepNotes()
{
    // Uses chordChannel, because rootChannel may already belong to the next key.
    for (int i = 0; i < stepNoteCount; ++i)
        sink.stopNote (stepNotes[(size_t) i], false, chordChannel, blockPosition);

    stepNoteCount = 0;
}

void ChordEngine::releaseBassNote()
{
    if (bassNote >= 0)
        sink.stopNote (bassNote, true, chordChannel, blockPosition);
}
