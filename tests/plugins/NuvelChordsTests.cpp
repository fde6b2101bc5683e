/*
 * Runs NuvelChordsProcessor and NuvelProcessor over identical scripted host sessions and compares
 * the note messages that come out. makeSession turns a seed into a list of Block values, play
 * applies them in order to a processor and records the notes as Sent values, and the tests compare
 * those lists with each other, with notes worked out by hand, or with a table of what is still on.
 * Nuvel's notes are read from a MidiNoteSink, which must be attached with observeNotes before
 * play; Nuvel Chords' notes are read from the MIDI buffer. Passed-on messages, saved states and
 * bypass are tested by calling the processors directly, since play records nothing but notes.
 */
#include "chords/ParameterIds.h"
#include "OfflineDriver.h"
#include "plugins/MidiNoteSink.h"
#include "plugins/NuvelChordsProcessor.h"
#include "plugins/NuvelProcessor.h"
#include "TestParameters.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <random>
#include <set>
#include <vector>

// Nuvel Chords is Nuvel's chord performer sending MIDI: these tests hold it to playing exactly what
// Nuvel's synth is given, leaving nothing on, and passing on what it does not play.

namespace
{
/** One block of a host session: what the host changes first, then the block and its events. */
struct Block
{
    // In samples, and no more than the 512 that play announces in prepareToPlay; event positions
    // must lie in 0..size - 1.
    int size = 256;
    std::vector<std::pair<int, juce::MidiMessage>> events;
    std::vector<std::pair<const char*, float>> settings;
    // -1 leaves the preset alone; 0 is a real preset, so play tests for >= 0. The same goes for
    // the extension.
    int preset = -1;
    int extension = -1;
    // Can only select the setup: false leaves whatever is selected, it does not deselect it.
    bool akai = false;
    // Left empty, the play head keeps its last value, so a stop in one block lasts until a later
    // block sets playing to true again. The tempo works the same way.
    std::optional<bool> playing;
    std::optional<double> bpm;
};

/** A note message that went out: the block, the sample in it, and its three bytes. */
struct Sent
{
    // block is the index in the session, from 0. status keeps the channel in its low four bits, so
    // 0x91 is a note-on for channel 2 and 0x81 its note-off.
    int block, position, status, note, velocity;

    bool operator== (const Sent& other) const
    {
        return block == other.block && position == other.position && status == other.status && note == other.note
            && velocity == other.velocity;
    }
};

// Lets GoogleTest print a Sent when a check fails. Only the status is in hex; std::dec must follow
// it because std::hex stays set on the stream. A note-off reads "block 3 @0: 81 60 0".
std::ostream& operator<< (std::ostream& stream, const Sent& sent)
{
    return stream << "block " << sent.block << " @" << sent.position << ": " << std::hex << sent.status << std::dec << " "
                  << sent.note << " " << sent.velocity;
}

/** A seeded session that touches everything the chord performer does: every mode and rate, hold,
    the sustain pedal, voice leading, key modes, presets, extensions, host tempo and transport
    changes, the channel-mode controllers, bound pads and knobs, and messages it passes on. It
    ends with every key and pedal up and the transport stopped. */
std::vector<Block> makeSession (unsigned seed)
{
    // The standard fixes the numbers this engine gives for a seed, and pick uses a plain remainder
    // rather than a library distribution, so a failing seed replays the same session everywhere.
    // Adding, removing or reordering a pick changes everything drawn after it.
    std::mt19937 random (seed);
    // Returns 0..count - 1; count must be at least 1.
    const auto pick = [&random] (int count) { return (int) (random() % (unsigned) count); };
    // From a single sample to one short of the 512 prepared for, so block ends fall at uneven
    // places in the steps and strums.
    constexpr int sizes[] { 1, 17, 64, 128, 256, 511 };

    std::vector<Block> session;
    // Keys struck and not yet let go, as channel and note. A key struck twice is held once here
    // and gets one note-off.
    std::set<std::pair<int, int>> down;

    Block first;
    // Seeds 1 to 12 give the hardware setup to the even ones, leave sync off for 3, 6, 9 and 12,
    // and start twice in each of the modes 0 to 5.
    first.akai = seed % 2 == 0;
    first.playing = true;
    first.bpm = 60.0 + pick (120);
    first.settings = { { "sync", (float) (seed % 3 != 0) }, { "mode", (float) (seed % 6) }, { "rate", 3.0f } };
    session.push_back (first);

    for (int i = 0; i < 240; ++i)
    {
        Block block;
        block.size = sizes[pick (6)];

        // Ten of the sixteen draws change something before the block; 10 to 15 fall to the
        // default, so some blocks run on with settings untouched.
        switch (pick (16))
        {
            case 0: block.settings = { { "mode", (float) pick (6) } }; break;
            // The gate takes ten even steps from 0.1 to 1.0: a draw of 4 gives 0.1 + 0.9 x 4 / 9 =
            // 0.5.
            case 1: block.settings = { { "rate", (float) pick (4) }, { "gate", 0.1f + 0.9f * (float) pick (10) / 9.0f } }; break;
            case 2: block.settings = { { "hold", (float) pick (2) } }; break;
            case 3: block.settings = { { "voiceLead", (float) pick (2) }, { "chord", (float) pick (6) } }; break;
            case 4: block.settings = { { "keyMode", (float) pick (3) }, { "key", (float) pick (12) } }; break;
            case 5: block.preset = pick (12); break;
            case 6: block.extension = pick (4); break;
            // Runs three times in four and stops otherwise, at a tempo of 30 to 429.
            case 7: block.playing = pick (4) != 0; block.bpm = 30.0 + pick (400); break;
            case 8: block.settings = { { "strum", (float) pick (80) }, { "tempo", 40.0f + (float) pick (200) }, { "sync", (float) pick (2) } }; break;
            // Offsets are shifted to reach both sides of zero: inversion -3..3, octave -2..2,
            // while the bass octave goes 0..-2.
            case 9: block.settings = { { "bass", (float) pick (2) }, { "bassOctave", (float) -pick (3) }, { "inversion", (float) (pick (7) - 3) },
                                       { "spread", (float) pick (3) }, { "octave", (float) (pick (5) - 2) } }; break;
            default: break;
        }

        // Up to four events, drawn in no order of position; the MIDI buffer sorts them when play
        // adds them.
        for (int count = pick (5); count > 0; --count)
        {
            const auto position = pick (block.size);
            const auto channel = 1 + pick (3);

            switch (pick (12))
            {
                case 0: case 1: case 2: case 3:
                {
                    const auto note = 48 + pick (30);
                    // The velocity starts at 1 because a note-on with velocity 0 counts as a
                    // note-off.
                    block.events.emplace_back (position, juce::MidiMessage::noteOn (channel, note, (juce::uint8) (1 + pick (127))));
                    down.insert ({ channel, note });
                    break;
                }
                case 4: case 5:
                    // Guards the draw below, which would otherwise take a remainder by zero.
                    if (! down.empty())
                    {
                        auto key = down.begin();
                        // A set has no random access, so the iterator is walked to the drawn key.
                        std::advance (key, pick ((int) down.size()));
                        block.events.emplace_back (position, juce::MidiMessage::noteOff (key->first, key->second));
                        down.erase (key);
                    }
                    break;
                case 6: block.events.emplace_back (position, juce::MidiMessage::controllerEvent (channel, 64, pick (2) * 127)); break;
                case 7:
                {
                    // A pad of the hardware setup: an action when bound, an ordinary key otherwise.
                    const auto pad = 36 + pick (8);
                    block.events.emplace_back (position, juce::MidiMessage::noteOn (10, pad, (juce::uint8) 100));
                    // One sample after the press, or on the same sample when the press is on the
                    // block's last. In a block of one sample both land at 0, and the buffer keeps
                    // them in the order added. The pad is let go at once, so it is not entered in
                    // down.
                    block.events.emplace_back (juce::jmin (block.size - 1, position + 1), juce::MidiMessage::noteOff (10, pad));
                    break;
                }
                case 8: block.events.emplace_back (position, juce::MidiMessage::controllerEvent (1, 24 + pick (8), pick (128))); break;
                // Channel-mode controllers 120 to 123 are thinned to one draw in six, so that they
                // do not keep cutting the session short.
                case 9:
                    if (pick (6) == 0)
                        block.events.emplace_back (position, juce::MidiMessage::controllerEvent (channel, 120 + pick (4), 0));
                    break;
                default: block.events.emplace_back (position, juce::MidiMessage::pitchWheel (channel, pick (16384))); break;
            }
        }

        session.push_back (block);
    }

    // The keys go up at sample 0 and the pedals at sample 1, so the pedal is lifted with the keys
    // already let go. The transport runs here; the stop needs a block of its own because playing
    // holds for a whole block.
    Block release;
    for (const auto& [channel, note] : down)
        release.events.emplace_back (0, juce::MidiMessage::noteOff (channel, note));
    for (int channel = 1; channel <= 3; ++channel)
        release.events.emplace_back (1, juce::MidiMessage::controllerEvent (channel, 64, 0));
    release.settings = { { "hold", 0.0f } };
    release.playing = true;
    session.push_back (release);

    Block stop;
    stop.playing = false;
    session.push_back (stop);
    return session;
}

juce::File noStartupDefault()
{
    // A path where no file exists, and none is created, so a processor given it finds no saved
    // default there that could change the starting values.
    return juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("nuvel-chords-test", ".json");
}

/** Plays a session through a processor as a host does and returns the note messages that went
    out after each block: from `notes` when given (Nuvel's notes as its synth is given them),
    otherwise from the host's MIDI buffer. */
template <typename Processor>
std::vector<Sent> play (Processor& processor, const std::vector<Block>& session, MidiNoteSink* notes = nullptr)
{
    // Lives only as long as this call, while the processor lives on: the pointer is taken back
    // before returning.
    FakePlayHead head;
    processor.setPlayHead (&head);
    // Nuvel Chords has no audio outputs, so this is 0 for it and the buffers below carry no
    // channels, only a length.
    const auto channels = processor.getTotalNumOutputChannels();
    processor.setPlayConfigDetails (0, channels, 48000.0, 512);
    processor.prepareToPlay (48000.0, 512);

    std::vector<Sent> sent;
    juce::MidiBuffer midi;

    for (size_t index = 0; index < session.size(); ++index)
    {
        const auto& block = session[index];
        for (const auto& [id, value] : block.settings)
            setParameter (processor, id, value);
        if (block.preset >= 0)
            processor.loadPreset (block.preset);
        if (block.extension >= 0)
            processor.selectExtension (block.extension);
        if (block.akai)
            processor.controllerMap.selectAkai();
        if (block.playing)
            head.playing = *block.playing;
        if (block.bpm)
            head.bpm = *block.bpm;

        // The buffer is both input and output: without this, what went out after the last block
        // would come in again with the next.
        midi.clear();
        for (const auto& [position, message] : block.events)
            midi.addEvent (message, position);

        // The sink is told the block's length before the processor runs.
        if (notes != nullptr)
            notes->beginBlock (block.size);

        juce::AudioBuffer<float> buffer (channels, block.size);
        processor.processBlock (buffer, midi);

        // Nuvel's own MIDI buffer is ignored when a sink is given: what counts there is what its
        // synth receives.
        for (const auto metadata : notes != nullptr ? notes->events : midi)
        {
            const auto message = metadata.getMessage();
            // Pitch bends, controllers and the like are dropped here, so a list of Sent says
            // nothing about messages passed on.
            if (message.isNoteOnOrOff())
                sent.push_back ({ (int) index, metadata.samplePosition, message.getRawData()[0], message.getNoteNumber(), message.getVelocity() });
        }

        // Emptied once read, so that no note is counted again under the next block's index.
        if (notes != nullptr)
            notes->events.clear();
    }

    processor.setPlayHead (nullptr);
    return sent;
}

// Describes each parameter as one line of text, so that two processors can be compared row by row
// and a difference is readable. The default is taken from the current value, so the processor must
// be fresh.
std::vector<juce::String> parameterRows (juce::AudioProcessor& processor)
{
    std::vector<juce::String> rows;
    for (auto* parameter : processor.getParameters())
    {
        const auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);
        const auto& range = ranged->getNormalisableRange();
        rows.push_back (ranged->paramID + " | " + ranged->getName (100) + " | " + juce::String (range.start) + ".." + juce::String (range.end)
                        + " step " + juce::String (range.interval) + " skew " + juce::String (range.skew) + " | default "
                        + ranged->getCurrentValueAsText() + " | " + ranged->getAllValueStrings().joinIntoString (","));
    }
    return rows;
}
} // namespace

TEST (NuvelChords, IsAMidiEffectWithNuvelsChordParametersAndPresets)
{
    NuvelChordsProcessor chords { noStartupDefault() };
    NuvelProcessor nuvel { noStartupDefault() };

    EXPECT_EQ (chords.getName(), "Nuvel Chords");
    EXPECT_TRUE (chords.acceptsMidi());
    EXPECT_TRUE (chords.producesMidi());
    EXPECT_TRUE (chords.isMidiEffect());
    EXPECT_EQ (chords.getTotalNumInputChannels(), 0);
    EXPECT_EQ (chords.getTotalNumOutputChannels(), 0);
    EXPECT_EQ (chords.getTailLengthSeconds(), 0.0);
    EXPECT_TRUE (chords.isBusesLayoutSupported ({}));

    // Nuvel's rows, in Nuvel's order, identical in every respect; only the sound is left out.
    std::vector<juce::String> expected;
    // The id is the row's text before the first " |": a row starting "tone | " gives "tone".
    for (const auto& row : parameterRows (nuvel))
        if (! parameterTable::isSoundParameter (row.upToFirstOccurrenceOf (" |", false, false).toRawUTF8()))
            expected.push_back (row);
    EXPECT_EQ (parameterRows (chords), expected);
    // Ties the rows to the id tables: an id listed there without a parameter in Nuvel would make
    // the counts differ.
    EXPECT_EQ (expected.size(), parameterTable::ids.size() - parameterTable::soundIds.size());

    // An assertion that ends the test, because the loop below counts on twelve programs.
    ASSERT_EQ (chords.getNumPrograms(), 12);
    for (int program = 0; program < 12; ++program)
        EXPECT_EQ (chords.getProgramName (program), nuvel.getProgramName (program));

    // A preset brings its chord and performance settings.
    chords.setCurrentProgram (8);
    EXPECT_EQ (chords.getCurrentProgram(), 8);
    EXPECT_FLOAT_EQ (chords.value ("mode"), 5.0f);
    EXPECT_FLOAT_EQ (chords.value ("chord"), 1.0f);
}

TEST (NuvelChords, PlaysExactlyTheNotesNuvelsSynthIsGiven)
{
    // Twelve seeds cover each starting mode twice. The processors are built anew for each, so
    // nothing carries over from one session to the next.
    for (unsigned seed = 1; seed <= 12; ++seed)
    {
        const auto session = makeSession (seed);

        NuvelProcessor nuvel { noStartupDefault() };
        MidiNoteSink givenToTheSynth (65536);
        nuvel.observeNotes (&givenToTheSynth);
        const auto expected = play (nuvel, session, &givenToTheSynth);

        NuvelChordsProcessor chords { noStartupDefault() };
        const auto sent = play (chords, session);

        // Keeps two silent processors from passing as equal.
        ASSERT_GT (expected.size(), 200u) << "seed " << seed << ": the session must play";
        // Stops at the first difference or at the end of the shorter list, so the lists are equal
        // only when both iterators reach their ends. With 300 notes sent and 301 expected, the
        // first is at its end and the second points at the extra note, reported as "sent nothing".
        const auto mismatch = std::mismatch (sent.begin(), sent.end(), expected.begin(), expected.end());
        ASSERT_TRUE (mismatch.first == sent.end() && mismatch.second == expected.end())
            << "seed " << seed << ": sent " << (mismatch.first == sent.end() ? "nothing" : ::testing::PrintToString (*mismatch.first))
            << " where Nuvel's synth was given " << (mismatch.second == expected.end() ? "nothing" : ::testing::PrintToString (*mismatch.second));
    }
}

TEST (NuvelChords, ATransportStopSwitchesOffWhatWasSentAtTheStopsFirstSample)
{
    // C major with its ninth and its bass (the defaults), played on channel 2 while the host
    // plays; the transport stops at the fourth block.
    std::vector<Block> session (5);
    // Blocks 1 and 2 change nothing and the chord sounds through them; block 4 follows the stop
    // and must add no further note.
    session[0].playing = true;
    session[0].events = { { 10, juce::MidiMessage::noteOn (2, 60, (juce::uint8) 100) } };
    session[3].playing = false;

    std::vector<Sent> expected;
    // Key 60 gives 60, 64 and 67, the ninth at 74 and the bass two octaves down at 36, all on
    // channel 2 at the key's own sample and velocity.
    for (const auto note : { 36, 60, 64, 67, 74 })
        expected.push_back ({ 0, 10, 0x91, note, 100 });
    // The stop is noticed at the start of block 3, so the note-offs are at sample 0, in the order
    // the notes began.
    for (const auto note : { 36, 60, 64, 67, 74 })
        expected.push_back ({ 3, 0, 0x81, note, 0 });

    NuvelChordsProcessor chords { noStartupDefault() };
    EXPECT_EQ (play (chords, session), expected);

    NuvelProcessor nuvel { noStartupDefault() };
    MidiNoteSink givenToTheSynth (65536);
    nuvel.observeNotes (&givenToTheSynth);
    EXPECT_EQ (play (nuvel, session, &givenToTheSynth), expected) << "the notes Nuvel's synth lets go";
}

TEST (NuvelChords, NeverLeavesANoteOnAndNeverSwitchesOffOneThatIsNotOn)
{
    for (unsigned seed = 1; seed <= 12; ++seed)
    {
        NuvelChordsProcessor chords { noStartupDefault() };
        // By channel, from 0, and note. Looking up a key not seen before adds it as false, so a
        // note-off for a note that never began fails too.
        std::map<std::pair<int, int>, bool> on;

        for (const auto& sent : play (chords, makeSession (seed)))
        {
            const auto key = std::make_pair (sent.status & 0x0f, sent.note);
            // A note-on with velocity 0 goes to the other branch, as a note-off. A second note-on
            // for a sounding note is allowed, and one note-off then ends both.
            if ((sent.status & 0xf0) == 0x90 && sent.velocity > 0)
            {
                on[key] = true;
            }
            else
            {
                ASSERT_TRUE (on[key]) << "seed " << seed << ": a note-off for a note that is not on, " << sent;
                on[key] = false;
            }
        }

        // Does not stop at the first, so one run lists all the notes left on for the seed.
        for (const auto& [key, isOn] : on)
            EXPECT_FALSE (isOn) << "seed " << seed << ": channel " << key.first + 1 << " note " << key.second << " left on";
    }
}

TEST (NuvelChords, PassesOnWhatItDoesNotPlayAtItsSample)
{
    NuvelChordsProcessor chords { noStartupDefault() };
    chords.controllerMap.selectAkai();
    chords.prepareToPlay (48000.0, 512);

    const juce::uint8 identity[] { 0xf0, 0x7e, 0x7f, 0x06, 0x01, 0x00, 0x00, 0x00, 0x00, 0xf7 };
    // Must be listed by rising position, the order in which the buffer is read back. The last, all
    // notes off on channel 1, has two effects: it is passed on and it ends the chord.
    const std::vector<std::pair<int, juce::MidiMessage>> passed {
        { 5, juce::MidiMessage::pitchWheel (1, 12000) },     { 7, juce::MidiMessage::controllerEvent (1, 1, 90) },
        { 9, juce::MidiMessage::channelPressureChange (2, 40) }, { 11, juce::MidiMessage::programChange (1, 7) },
        { 13, juce::MidiMessage::aftertouchChange (1, 60, 33) }, { 15, juce::MidiMessage (identity, (int) sizeof (identity)) },
        { 60, juce::MidiMessage::controllerEvent (1, 123, 0) },
    };
    // Acted on by the performer and absent from the output in their own form: the root comes out
    // as five notes, the pedal and knob as nothing.
    const std::vector<std::pair<int, juce::MidiMessage>> kept {
        { 20, juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100) },      // the root of a chord
        { 30, juce::MidiMessage::controllerEvent (1, 64, 127) },          // the pedal holds the chord
        { 40, juce::MidiMessage::noteOn (10, 36, (juce::uint8) 100) },     // a bound pad
        { 50, juce::MidiMessage::controllerEvent (1, 24, 99) },            // a bound knob
    };

    juce::MidiBuffer midi;
    // The order of adding does not matter: the buffer sorts by position, which puts the kept
    // messages at 20 to 50 between those at 15 and 60.
    for (const auto& list : { passed, kept })
        for (const auto& [position, message] : list)
            midi.addEvent (message, position);

    juce::AudioBuffer<float> none (0, 512);
    chords.processBlock (none, midi);

    // Messages are compared as the hex text of their bytes, which covers their length and prints
    // readably on failure.
    std::vector<std::pair<int, juce::String>> others, expected;
    std::vector<int> notePositions;
    for (const auto metadata : midi)
    {
        const auto message = metadata.getMessage();
        if (message.isNoteOnOrOff())
            notePositions.push_back (metadata.samplePosition);
        else
            others.emplace_back (metadata.samplePosition, juce::String::toHexString (message.getRawData(), message.getRawDataSize()));
    }
    for (const auto& [position, message] : passed)
        expected.emplace_back (position, juce::String::toHexString (message.getRawData(), message.getRawDataSize()));

    EXPECT_EQ (others, expected);

    // The chord of C (with its ninth) and its bass start at 20; the pad changed the chord type to
    // Major again at 40 (nothing to rebuild), and all notes off on channel 1 ended it at 60.
    EXPECT_EQ (notePositions, (std::vector<int> { 20, 20, 20, 20, 20, 60, 60, 60, 60, 60 }));

    // ALL OFF drops the whole of the next block, what would have passed on included.
    chords.panicRequested.store (true);
    // Still holds the last block's output. Refilled with messages that passed before, an empty
    // result can only come from the request.
    midi.clear();
    for (const auto& [position, message] : passed)
        midi.addEvent (message, position);
    chords.processBlock (none, midi);
    EXPECT_TRUE (midi.isEmpty());
}

TEST (NuvelChords, SharesSavedStatesWithNuvel)
{
    NuvelProcessor nuvel { noStartupDefault() };
    // The preset comes first, since loading it afterwards would overwrite the settings below.
    // Changing them does not alter the preset number, which is still expected to be 6.
    nuvel.loadPreset (6);
    setParameter (nuvel, "chord", 3.0f);
    setParameter (nuvel, "tempo", 99.0f);
    setParameter (nuvel, "tone", 0.9f);
    nuvel.controllerMap.selectAkai();
    juce::MemoryBlock fromNuvel;
    nuvel.getStateInformation (fromNuvel);

    NuvelChordsProcessor chords { noStartupDefault() };
    chords.setStateInformation (fromNuvel.getData(), (int) fromNuvel.getSize());
    for (const auto* id : parameterTable::ids)
    {
        // Nuvel Chords has no parameters for the sound ids, so there is nothing to compare.
        if (! parameterTable::isSoundParameter (id))
        {
            EXPECT_FLOAT_EQ (chords.value (id), nuvel.value (id)) << id;
        }
    }
    EXPECT_EQ (chords.getCurrentProgram(), 6);
    EXPECT_EQ (chords.controllerMap.profileName(), "Akai MPK mini IV");

    // A change made in Nuvel Chords, to show that its state carries its own values and not just a
    // copy of what it was given.
    setParameter (chords, "rate", 3.0f);
    juce::MemoryBlock fromChords;
    chords.getStateInformation (fromChords);

    // Nuvel's sound settings travel through Nuvel Chords' state untouched.
    NuvelProcessor reopened { noStartupDefault() };
    reopened.setStateInformation (fromChords.getData(), (int) fromChords.getSize());
    EXPECT_FLOAT_EQ (reopened.value ("rate"), 3.0f);
    EXPECT_FLOAT_EQ (reopened.value ("chord"), 3.0f);
    EXPECT_FLOAT_EQ (reopened.value ("tone"), 0.9f);
    EXPECT_EQ (reopened.controllerMap.profileName(), "Akai MPK mini IV");

    // A state from Nuvel Chords alone leaves Nuvel's sound where it was.
    NuvelChordsProcessor fresh { noStartupDefault() };
    juce::MemoryBlock chordsOnly;
    fresh.getStateInformation (chordsOnly);
    // Set apart from the 0.9 loaded above, so that any write to the tone would show. The chord
    // going from 3 back to 0 shows that the state was in fact applied.
    setParameter (reopened, "tone", 0.2f);
    reopened.setStateInformation (chordsOnly.getData(), (int) chordsOnly.getSize());
    EXPECT_FLOAT_EQ (reopened.value ("tone"), 0.2f);
    EXPECT_FLOAT_EQ (reopened.value ("chord"), 0.0f);
}

TEST (NuvelChords, BypassedItSwitchesItsNotesOffAndLetsEverythingThrough)
{
    NuvelChordsProcessor chords { noStartupDefault() };
    chords.prepareToPlay (48000.0, 256);
    juce::AudioBuffer<float> none (0, 256);

    juce::MidiBuffer midi;
    // Leaves a chord sounding for the bypass to end.
    midi.addEvent (juce::MidiMessage::noteOn (2, 62, (juce::uint8) 90), 4);
    chords.processBlock (none, midi);
    ASSERT_EQ (midi.getNumEvents(), 5) << "a chord of four notes and its bass";

    // Takes out the chord just sent, which would otherwise be passed through as input.
    midi.clear();
    midi.addEvent (juce::MidiMessage::noteOn (1, 70, (juce::uint8) 80), 10);
    midi.addEvent (juce::MidiMessage::pitchWheel (1, 500), 20);
    chords.processBlockBypassed (none, midi);

    std::vector<juce::String> out;
    for (const auto metadata : midi)
        out.push_back (juce::String (metadata.samplePosition) + " " + juce::String::toHexString (metadata.data, metadata.numBytes));

    // The note-offs come first, at sample 0 on channel 2: 38, 62, 66, 69 and 76, the bass and
    // chord of D. Then the input unchanged: key 70 (46) at velocity 80 (50) stays a single note,
    // and the pitch wheel's 500 is 3 x 128 + 116, sent low part first as 74 03.
    EXPECT_EQ (out, (std::vector<juce::String> { "0 81 26 00", "0 81 3e 00", "0 81 42 00", "0 81 45 00", "0 81 4c 00",
                                                 "10 90 46 50", "20 e0 74 03" }));
    // The two values combined are zero only when both are.
    EXPECT_EQ (chords.keysOut[0].load() | chords.keysOut[1].load(), 0u);
}
