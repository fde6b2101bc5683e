#include "AllocationCounter.h"
#include "plugins/MidiNoteSink.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// The sink's events as text, one per event: "on 1 60 102 @5", "off 1 60 @9".
std::vector<std::string> described (const juce::MidiBuffer& events)
{
    std::vector<std::string> texts;
    for (const auto metadata : events)
    {
        const auto message = metadata.getMessage();
        std::string text = message.isNoteOn() ? "on " : message.isNoteOff() ? "off " : "other ";
        text += std::to_string (message.getChannel()) + " " + std::to_string (message.getNoteNumber());
        if (message.isNoteOn())
            text += " " + std::to_string (message.getVelocity());
        texts.push_back (text + " @" + std::to_string (metadata.samplePosition));
    }
    return texts;
}

using Texts = std::vector<std::string>;
} // namespace

TEST (MidiNoteSink, AKeySoundsAsTheSynthWouldSoundItAndIsNeverStruckWhileOn)
{
    MidiNoteSink sink (4096);
    sink.beginBlock (128);

    // The bass and a chord note on one key and channel, then the chord note from another channel,
    // which the synth takes as the same chord voice struck again.
    sink.startNote (48, 0.8f, true, 1, 0);
    sink.startNote (48, 0.5f, false, 1, 3);
    sink.startNote (48, 0.5f, false, 2, 5);
    EXPECT_EQ (sink.soundingKeys()[0], uint64_t { 1 } << 48);
    sink.startNote (48, 0.6f, false, 2, 7); // struck again while on
    sink.stopNote (48, false, 1, 10);        // the chord note stops wherever it sounds
    sink.stopNote (48, true, 3, 20);         // so does the bass
    sink.stopNote (48, true, 1, 30);         // no longer on: nothing
    sink.stopNote (50, false, 1, 40);        // never on: nothing

    EXPECT_EQ (described (sink.events), (Texts { "on 1 48 102 @0", "off 1 48 @3", "on 1 48 64 @3", "on 2 48 64 @5", "off 2 48 @7",
                                                 "on 2 48 76 @7", "off 2 48 @10", "off 1 48 @20" }));
    EXPECT_EQ (sink.soundingKeys()[0], 0u);

    sink.startNote (60, 0.5f, false, 4, 50);
    sink.startNote (36, 0.5f, true, 4, 50);
    sink.stopAllNotes (60);
    EXPECT_EQ (described (sink.events).size(), 12u);
    EXPECT_EQ (sink.soundingKeys()[0], 0u);
}

TEST (MidiNoteSink, VelocitiesAreOneTo127AndPositionsStayInTheBlock)
{
    MidiNoteSink sink (4096);
    sink.beginBlock (64);

    sink.startNote (60, 0.0001f, false, 1, -5);
    sink.startNote (61, 1.0f, false, 16, 63);
    sink.startNote (62, 0.5f, false, 3, 64); // an event after the block's end goes out at its last sample
    sink.startNote (127, 100.0f, false, 1, 10);

    EXPECT_EQ (described (sink.events), (Texts { "on 1 60 1 @0", "on 1 127 127 @10", "on 16 61 127 @63", "on 3 62 64 @63" }));
    EXPECT_EQ (sink.soundingKeys()[0], uint64_t { 7 } << 60);
    EXPECT_EQ (sink.soundingKeys()[1], uint64_t { 1 } << 63);
}

TEST (MidiNoteSink, HandingOverNeverAllocatesWhateverTheHostReserved)
{
    MidiNoteSink sink (65536);
    juce::MidiBuffer host; // a host that reserved nothing at all
    host.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);

    allocationCounter::reset();
    for (int block = 0; block < 20; ++block)
    {
        {
            allocationCounter::Scope counting;
            sink.beginBlock (256);
            for (int note = 0; note < 100; ++note)
                sink.startNote (note, 0.5f, false, 1, note);
            sink.stopAllNotes (200);
            sink.handOver (host);
        }

        EXPECT_EQ (host.getNumEvents(), 200);
        EXPECT_EQ (host.getFirstEventTime(), 0);
        EXPECT_EQ (host.getLastEventTime(), 200);
    }

    EXPECT_EQ (allocationCounter::counts().allocations, 0u);
    EXPECT_TRUE (sink.events.isEmpty());
}
