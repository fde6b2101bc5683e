#pragma once

// A long, varied session of what reaches the audio thread: every performance mode, every
// preset, engine switches, bound pads and knobs, learn captures, chord sets switched while they
// play, a chord learned and auditioned, patterns edited and switched while they play on and off
// the host's grid, its tempo changing and its position jumping, progressions put in place while a
// key plays the one before and their chords auditioned, legacy-parameter changes, a
// transport stop, panic and reset requests, a system-exclusive message and thousands of seeded
// random MIDI messages, for either plug-in. The real-time safety and thread-safety tests
// replay it; `onBlock` wraps each processBlock call.

#include "OfflineDriver.h"
#include "TestParameters.h"
#include "chords/FactoryChordSets.h"
#include "chords/FactoryProgressions.h"

#include <functional>
#include <random>

namespace audioThreadScenario
{
/** A pattern of its own for each round: every rate, swing, start and length, and steps of every
    kind and field in turn. */
inline nuvel::Pattern patternOfRound (int round)
{
    nuvel::Pattern pattern;
    pattern.rate = (nuvel::Pattern::Rate) (round % 8);
    pattern.swing = 50 + round * 5 % 26;
    pattern.start = round % 2 == 0 ? nuvel::Pattern::Start::chord : nuvel::Pattern::Start::bar;
    pattern.length = 1 + round * 7 % nuvel::Pattern::maxSteps;

    using Kind = nuvel::PatternStep::Kind;
    for (int i = 0; i < pattern.length; ++i)
    {
        auto& step = pattern.steps[(size_t) i];
        step.kind = (i + round) % 5 == 3 ? Kind::rest : (i + round) % 5 == 4 ? Kind::tie : Kind::hit;
        step.count = (i + round) % 4;
        for (int tone = 0; tone < step.count; ++tone)
            step.notes[(size_t) tone] = (uint8_t) (1 + (i + tone * 3) % 9);
        step.octave = (i + round) % 5 - 2;
        step.velocity = 1 + (i * 37 + round) % 200;
        step.gate = 0.05f + 0.95f * (float) ((i + round) % 8) / 7.0f;
        step.strum = (nuvel::PatternStep::Strum) ((i + round) % 3);
        step.ratchet = 1 + (i + round) % 4;
    }
    return pattern;
}

/** A progression of its own for a round: every count, chords of one to three beats and one to
    eight notes, over a tonic that moves the higher ones past the keyboard. */
inline nuvel::Progression progressionOfRound (int round)
{
    nuvel::Progression progression;
    progression.tonic = 36 + round * 5 % 60;
    progression.count = 1 + round * 11 % nuvel::Progression::maxChords;

    for (int i = 0; i < progression.count; ++i)
    {
        auto& chord = progression.chords[(size_t) i];
        chord.beats = 1 + (i + round) % 3;
        chord.chord.count = 1 + (i + round) % nuvel::LearnedChord::maxNotes;
        for (int note = 0; note < chord.chord.count; ++note)
            chord.chord.notes[(size_t) note] = (uint8_t) std::min (127, 16 * note + (i * 7 + round) % 16);
    }
    return progression;
}
} // namespace audioThreadScenario

class AudioThreadScenario
{
public:
    static constexpr int blockSize = 256;
    static constexpr int randomMessages = 3000;

    /** Nuvel renders two channels; Nuvel Chords, a MIDI effect, none. hostMidiBytes is what the
        host reserves in its MIDI buffer. */
    template <typename Processor>
    AudioThreadScenario (Processor& processorToDrive, size_t hostMidiBytes = 8192)
        : processor (processorToDrive), buffer (processorToDrive.getTotalNumOutputChannels(), blockSize),
          setParameterOf ([&processorToDrive] (const char* id, float value) { setParameter (processorToDrive, id, value); })
    {
        // Hosts preallocate their MIDI buffers; so does this one.
        midi.ensureSize (hostMidiBytes);
        processor.setPlayConfigDetails (0, buffer.getNumChannels(), 48000.0, blockSize);
        processor.prepareToPlay (48000.0, blockSize);
        processor.setPlayHead (&head);
    }

    ~AudioThreadScenario() { processor.setPlayHead (nullptr); }

    /** Message-thread work between blocks (parameter changes, learn, presets) runs through
        `betweenBlocks`, so a test can run it on another thread. What only the message thread may
        ever do (choosing a chord set) goes to `messageThreadOnly`, or to `betweenBlocks` without it. */
    void run (const std::function<void (const std::function<void()>&)>& onBlock,
              const std::function<void (const std::function<void()>&)>& betweenBlocks,
              std::function<void (const std::function<void()>&)> messageThreadOnly = {})
    {
        if (! messageThreadOnly)
            messageThreadOnly = betweenBlocks;

        const auto block = [&] (std::initializer_list<juce::MidiMessage> messages)
        {
            midi.clear();
            auto position = 0;
            for (const auto& message : messages)
                midi.addEvent (message, position++ * 37 % blockSize);
            onBlock ([this] { processor.processBlock (buffer, midi); });
            head.advance (blockSize, 48000.0);
        };
        const auto blocksWithoutMidi = [&block] (int count)
        {
            for (int i = 0; i < count; ++i)
                block ({});
        };
        const auto set = [&] (const char* id, float value) { betweenBlocks ([&] { setParameterOf (id, value); }); };

        for (int mode = 0; mode < 6; ++mode)
        {
            set ("mode", (float) mode);
            set ("rate", (float) (mode % 4));
            block ({ juce::MidiMessage::noteOn (1, 60 + mode, (juce::uint8) 100), juce::MidiMessage::noteOn (2, 64, (juce::uint8) 90) });
            blocksWithoutMidi (40);
            block ({ juce::MidiMessage::noteOff (2, 64), juce::MidiMessage::noteOff (1, 60 + mode) });
        }

        for (int preset = 0; preset < 12; ++preset)
        {
            betweenBlocks ([&] { processor.loadPreset (preset); });
            block ({ juce::MidiMessage::noteOn (1, 48 + preset, (juce::uint8) 110) });
            for (int engine = 0; engine < 3; ++engine)
            {
                set ("engine", (float) engine);
                block ({});
                block ({});
            }
        }

        betweenBlocks ([&] { processor.controllerMap.selectAkai(); });
        block ({ juce::MidiMessage::noteOn (1, 62, (juce::uint8) 100) });
        for (int pad = 0; pad < 8; ++pad)
        {
            block ({ juce::MidiMessage::noteOn (10, 36 + pad, (juce::uint8) 100) });
            block ({ juce::MidiMessage::noteOff (10, 36 + pad) });
        }
        for (int knob = 0; knob < 8; ++knob)
            for (int value = 0; value < 128; value += 9)
                block ({ juce::MidiMessage::controllerEvent (1, 24 + knob, value) });

        betweenBlocks ([&] { processor.controllerMap.beginLearn (3); });
        block ({ juce::MidiMessage::controllerEvent (3, 20, 127) });
        block ({ juce::MidiMessage::controllerEvent (3, 20, 0), juce::MidiMessage::controllerEvent (3, 20, 127) });
        betweenBlocks ([&] { processor.controllerMap.beginLearn (9); });
        block ({ juce::MidiMessage::controllerEvent (1, 64, 127), juce::MidiMessage::controllerEvent (2, 21, 5) });
        block ({ juce::MidiMessage::controllerEvent (2, 21, 65) });

        // The factory sets in turn, each switched while a chord of the last one still sounds, then
        // a chord learned, a key taught it, and the chord auditioned.
        set ("customChords", 1.0f);
        for (const auto& chordSet : factoryChordSets())
        {
            block ({ juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100) });
            messageThreadOnly ([&] { processor.setChordSet (chordSet.chords, chordSet.name); });
            block ({});
            block ({ juce::MidiMessage::noteOff (1, 60), juce::MidiMessage::noteOn (1, 62, (juce::uint8) 100) });
            block ({ juce::MidiMessage::noteOff (1, 62) });
        }
        betweenBlocks ([&] { processor.requestLearning (true); });
        block ({ juce::MidiMessage::noteOn (1, 61, (juce::uint8) 100) });
        block ({ juce::MidiMessage::noteOff (1, 61) });
        block ({ juce::MidiMessage::noteOn (1, 49, (juce::uint8) 100), juce::MidiMessage::noteOn (1, 56, (juce::uint8) 100),
                 juce::MidiMessage::noteOn (1, 64, (juce::uint8) 100) });
        block ({ juce::MidiMessage::noteOff (1, 49), juce::MidiMessage::noteOff (1, 56), juce::MidiMessage::noteOff (1, 64) });
        messageThreadOnly ([&] { processor.setLearnedChord (61, { { 49, 56, 64 }, 3 }); });
        block ({ juce::MidiMessage::noteOn (1, 61, (juce::uint8) 100) });
        betweenBlocks ([&] { processor.requestAudition (61); });
        block ({});
        betweenBlocks ([&] { processor.requestAudition (-1); });
        block ({ juce::MidiMessage::noteOff (1, 61) });

        // Patterns under a host that says where in its song it is: a new one while each chord
        // plays, the lock and the pattern switched, the tempo changing and the position jumping.
        head.playing = true;
        head.bpm = 128.0;
        head.quarterNotes = 0.0;
        set ("pattern", 1.0f);
        for (int round = 0; round < 32; ++round)
        {
            block ({ juce::MidiMessage::noteOn (1, 50 + round % 17, (juce::uint8) (40 + round * 3)) });
            messageThreadOnly ([this, pattern = audioThreadScenario::patternOfRound (round)] { processor.setPattern (pattern, "Scenario"); });
            blocksWithoutMidi (10);
            if (round % 4 == 3)
                set ("gridLock", (float) (round / 4 % 2));
            if (round % 6 == 5)
                head.quarterNotes = 2.75 * round;
            if (round % 7 == 6)
                head.bpm = 40.0 + 45.0 * (round % 9);
            if (round % 11 == 10)
                set ("pattern", (float) (round / 11 % 2));
            block ({ juce::MidiMessage::noteOff (1, 50 + round % 17) });
        }
        set ("pattern", 0.0f);
        set ("gridLock", 1.0f);

        // Progressions, the factory's and others, each put in place while a key plays the one
        // before, at a tempo quick enough for their chords to change: the lock and the pattern
        // switched under them, the host jumping and changing its tempo, and at last none.
        head.bpm = 400.0;
        set ("progression", 1.0f);
        const auto& library = factoryProgressions();
        for (int round = 0; round < (int) library.size(); ++round)
        {
            const auto key = 40 + round % 48;
            block ({ juce::MidiMessage::noteOn (1, key, (juce::uint8) 90) });
            blocksWithoutMidi (30);
            messageThreadOnly ([this, &chosen = library[(size_t) round]] { processor.setProgression (chosen.progression, chosen.name); });
            blocksWithoutMidi (30);
            messageThreadOnly ([this, round] { processor.setProgression (audioThreadScenario::progressionOfRound (round), "Scenario"); });
            blocksWithoutMidi (30);
            if (round % 5 == 4)
                set ("gridLock", (float) (round / 5 % 2));
            if (round % 6 == 5)
                head.quarterNotes = 3.3 * round;
            if (round % 7 == 6)
                set ("pattern", (float) (round / 7 % 2));
            if (round % 9 == 8)
                head.bpm = 90.0 + 100.0 * (round % 4);
            block ({ juce::MidiMessage::noteOff (1, key) });

            // A chord of it heard in the key it played in, as the editor's HOLD TO HEAR asks.
            if (round % 4 == 3)
            {
                messageThreadOnly ([this, round] { processor.requestAudition (processor.progressionChordInKey (round % 3)); });
                block ({});
                block ({});
                betweenBlocks ([&] { processor.requestAudition (-1); });
                block ({});
            }
        }
        messageThreadOnly ([this] { processor.setProgression ({}, {}); });
        block ({ juce::MidiMessage::noteOn (1, 60, (juce::uint8) 90) });
        block ({ juce::MidiMessage::noteOff (1, 60) });
        set ("progression", 0.0f);
        set ("pattern", 0.0f);
        set ("gridLock", 1.0f);
        head.quarterNotes.reset();
        head.playing = false;
        block ({});

        set ("padEnabled", 1.0f);
        block ({ juce::MidiMessage::noteOn (10, 36, (juce::uint8) 100) });
        set ("knobEnabled", 1.0f);
        set ("knobMode", 2.0f);
        block ({ juce::MidiMessage::controllerEvent (1, 24, 1), juce::MidiMessage::noteOff (10, 36) });

        head.playing = true;
        head.bpm = 133.0;
        set ("sync", 1.0f);
        block ({ juce::MidiMessage::noteOn (1, 70, (juce::uint8) 80) });
        head.playing = false;
        block ({});
        betweenBlocks ([&] { processor.keyboardState.noteOn (1, 72, 0.8f); });
        block ({});
        betweenBlocks ([&] { processor.panicRequested.store (true); });
        block ({ juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100) });
        betweenBlocks ([&] { processor.resetRequested.store (true); });
        block ({});

        // A controller's system-exclusive message, which the instrument ignores.
        juce::uint8 identity[32] {};
        identity[0] = 0xf0;
        identity[31] = 0xf7;
        block ({ juce::MidiMessage (identity, (int) sizeof (identity)), juce::MidiMessage::noteOn (1, 64, (juce::uint8) 90) });

        std::mt19937 random (20261216);
        for (int sent = 0; sent < randomMessages; sent += 4)
        {
            midi.clear();
            for (int m = 0; m < 4; ++m)
            {
                const juce::uint8 bytes[] = { (juce::uint8) (0x80 + random() % 0x70), (juce::uint8) (random() % 130), (juce::uint8) (random() % 130) };
                midi.addEvent (bytes, 1 + (int) (random() % 3), (int) (random() % blockSize));
            }
            onBlock ([this] { processor.processBlock (buffer, midi); });
        }
    }

    /** The host's MIDI buffer after the last block: what a MIDI effect sent. */
    const juce::MidiBuffer& output() const { return midi; }

    FakePlayHead head;

private:
    PluginCore& processor;
    juce::AudioBuffer<float> buffer;
    juce::MidiBuffer midi;
    std::function<void (const char*, float)> setParameterOf;
};
