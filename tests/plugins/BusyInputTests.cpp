#include "OfflineDriver.h"
#include "plugins/MidiNoteSink.h"
#include "plugins/NuvelChordsProcessor.h"
#include "plugins/NuvelProcessor.h"
#include "ProcessorProbe.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>
#include <vector>

// Busy input as a host may deliver it: every channel at once, bursts on one sample, keys struck
// again while down, note-offs for keys never pressed, the pedal, the channel-mode messages and
// everything else MIDI carries. However it is played, once every key and pedal is up nothing may
// be left on: not in Nuvel Chords' output, not in Nuvel's synth.

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;
constexpr int64_t playedSamples = (int64_t) (28 * sampleRate);
constexpr int64_t silentSamples = (int64_t) (2 * sampleRate);

using Timeline = std::multimap<int64_t, juce::MidiMessage>;

/** About two hundred events a second for 28 s, half of them on channel 1, with bursts of 16 to 48
    events on one sample; then every pedal lifted and every key on every channel released eight
    times over, a channel a block, so that no block holds more than a host hands over. */
Timeline busyInput (unsigned seed)
{
    std::mt19937 random (seed);
    const auto pick = [&random] (int count) { return (int) (random() % (unsigned) count); };
    std::set<std::pair<int, int>> down;
    Timeline timeline;

    const auto event = [&] (int64_t at)
    {
        const auto channel = pick (2) == 0 ? 1 : 1 + pick (16);
        const auto key = 21 + pick (88);
        const auto velocity = (juce::uint8) (1 + pick (127));

        switch (pick (20))
        {
            case 0: case 1: case 2: case 3: case 4: case 5:
                down.insert ({ channel, key });
                return juce::MidiMessage::noteOn (channel, key, velocity);
            case 6: case 7:
                if (! down.empty())
                {
                    // A key already down, struck again.
                    auto struck = down.begin();
                    std::advance (struck, pick ((int) down.size()));
                    return juce::MidiMessage::noteOn (struck->first, struck->second, velocity);
                }
                return juce::MidiMessage::noteOn (channel, key, (juce::uint8) 0);
            case 8: case 9: case 10: case 11: case 12:
                if (! down.empty())
                {
                    auto released = down.begin();
                    std::advance (released, pick ((int) down.size()));
                    const auto message = pick (3) == 0 ? juce::MidiMessage::noteOn (released->first, released->second, (juce::uint8) 0)
                                                       : juce::MidiMessage::noteOff (released->first, released->second);
                    down.erase (released);
                    return message;
                }
                return juce::MidiMessage::noteOff (channel, key);
            case 13: return juce::MidiMessage::noteOff (channel, key); // perhaps never pressed
            case 14: return juce::MidiMessage::controllerEvent (channel, 64, pick (2) * 127);
            case 15:
                if (pick (4) == 0)
                {
                    constexpr int channelMode[] { 120, 121, 123 };
                    return juce::MidiMessage::controllerEvent (channel, channelMode[pick (3)], 0);
                }
                [[fallthrough]];
            case 16: return juce::MidiMessage::controllerEvent (channel, 1 + pick (100), pick (128));
            case 17: return juce::MidiMessage::pitchWheel (channel, pick (16384));
            case 18: return pick (2) == 0 ? juce::MidiMessage::channelPressureChange (channel, pick (128))
                                          : juce::MidiMessage::aftertouchChange (channel, key, pick (128));
            default:
            {
                if (pick (2) == 0)
                    return juce::MidiMessage::programChange (channel, pick (128));
                const juce::uint8 identityRequest[] { 0xf0, 0x7e, 0x7f, 0x06, 0x01, 0xf7 };
                return juce::MidiMessage (identityRequest, (int) sizeof (identityRequest), (double) at);
            }
        }
    };

    for (int64_t at = 0; at < playedSamples; at += 1 + pick (480))
    {
        const auto count = pick (60) == 0 ? 16 + pick (33) : 1;
        for (int i = 0; i < count; ++i)
            timeline.emplace (at, event (at));
    }

    for (int channel = 1; channel <= 16; ++channel)
    {
        const auto at = playedSamples + channel * blockSize;
        timeline.emplace (at, juce::MidiMessage::controllerEvent (channel, 64, 0));
        for (int time = 0; time < 8; ++time)
            for (int key = 0; key < 128; ++key)
                timeline.emplace (at + 1, juce::MidiMessage::noteOff (channel, key));
    }

    return timeline;
}

juce::File noStartupDefault()
{
    return juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("nuvel-busy-test", ".json");
}

/** What the note messages of a stream leave on, and what went wrong on the way. */
struct NoteLedger
{
    std::set<std::pair<int, int>> on; // channel, key
    int strikesWhileOn = 0;
    int offsWhileOff = 0;

    void read (const juce::MidiBuffer& events)
    {
        for (const auto metadata : events)
        {
            const auto message = metadata.getMessage();
            const auto key = std::make_pair (message.getChannel(), message.getNoteNumber());
            if (message.isNoteOn())
                strikesWhileOn += on.insert (key).second ? 0 : 1;
            else if (message.isNoteOff())
                offsWhileOff += on.erase (key) == 1 ? 0 : 1;
        }
    }
};

/** Plays the whole input and the silence after it through a processor, block by block; `afterBlock`
    sees the host's buffer after each block. */
template <typename Processor, typename AfterBlock>
void play (Processor& processor, Timeline input, AfterBlock&& afterBlock)
{
    const auto channels = processor.getTotalNumOutputChannels();
    processor.setPlayConfigDetails (0, channels, sampleRate, blockSize);
    processor.setCurrentProgram (0);
    processor.prepareToPlay (sampleRate, blockSize);

    juce::AudioBuffer<float> buffer (channels, blockSize);
    juce::MidiBuffer midi;
    for (int64_t position = 0; position < playedSamples + 17 * blockSize + silentSamples; position += blockSize)
    {
        midi.clear();
        for (auto it = input.begin(); it != input.end() && it->first < position + blockSize; it = input.erase (it))
            midi.addEvent (it->second, (int) (it->first - position));

        processor.processBlock (buffer, midi);
        afterBlock (midi);
    }
}

std::set<std::pair<int, int>> stillPlayed (const nuvel::ChordPerformer& performer)
{
    const auto [notes, channel] = nuvel::PerformerProbe::playedNotes (performer);
    std::set<std::pair<int, int>> keys;
    for (const auto note : notes)
        keys.insert ({ channel, note });
    return keys;
}
} // namespace

TEST (BusyInput, NuvelChordsLeavesNothingOnAndNeverStrikesAKeyThatIsOn)
{
    for (unsigned seed = 1; seed <= 16; ++seed)
    {
        NuvelChordsProcessor chords { noStartupDefault() };
        NoteLedger sent;
        play (chords, busyInput (seed), [&sent] (const juce::MidiBuffer& midi) { sent.read (midi); });

        EXPECT_EQ (sent.strikesWhileOn, 0) << "seed " << seed << ": note-ons for a key that was on";
        EXPECT_EQ (sent.offsWhileOff, 0) << "seed " << seed << ": note-offs for a key that was not on";

        // A key struck more often than released is still down, and its chord still plays.
        EXPECT_EQ (sent.on, stillPlayed (chords.performer)) << "seed " << seed;
    }
}

TEST (BusyInput, NuvelsSynthSoundsOnlyWhatTheEngineStillPlaysAndNuvelChordsSendsTheSame)
{
    for (unsigned seed = 1; seed <= 4; ++seed)
    {
        NuvelProcessor nuvel { noStartupDefault() };
        MidiNoteSink givenToTheSynth (1 << 20);
        nuvel.observeNotes (&givenToTheSynth);
        givenToTheSynth.beginBlock (blockSize);
        std::vector<juce::String> nuvelPlayed;
        play (nuvel, busyInput (seed), [&] (const juce::MidiBuffer&)
        {
            for (const auto metadata : givenToTheSynth.events)
                nuvelPlayed.push_back (juce::String::toHexString (metadata.data, metadata.numBytes) + " @" + juce::String (metadata.samplePosition));
            givenToTheSynth.events.clear();
            givenToTheSynth.beginBlock (blockSize);
        });

        NuvelChordsProcessor chords { noStartupDefault() };
        std::vector<juce::String> chordsSent;
        play (chords, busyInput (seed), [&] (const juce::MidiBuffer& midi)
        {
            for (const auto metadata : midi)
                if (metadata.getMessage().isNoteOnOrOff())
                    chordsSent.push_back (juce::String::toHexString (metadata.data, metadata.numBytes) + " @" + juce::String (metadata.samplePosition));
        });

        EXPECT_EQ (nuvelPlayed, chordsSent) << "seed " << seed;

        const auto [notes, channel] = nuvel::PerformerProbe::playedNotes (nuvel.performer);
        std::multiset<int> expected (notes.begin(), notes.end());
        std::multiset<int> held;
        for (const auto note : ProcessorProbe::heldChordNotes (nuvel))
            held.insert (note);
        for (const auto note : ProcessorProbe::heldBassNotes (nuvel))
            held.insert (note);
        EXPECT_EQ (held, expected) << "seed " << seed << ": the synth's held voices";
    }
}
