#include "TestParameters.h"
#include "chords/MidiClipFile.h"
#include "plugins/MidiNoteSink.h"
#include "plugins/NuvelChordsProcessor.h"
#include "plugins/NuvelProcessor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <random>

// Both plug-ins keep what they played: every note they sent, in takes, as clips whose ticks follow
// the host's bars while its transport ran and the performance's own time otherwise.

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;

class TransportHead : public juce::AudioPlayHead
{
public:
    bool playing = false;
    double bpm = 120.0;
    double quarterNotes = 0.0;
    int numerator = 4, denominator = 4;

    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        info.setIsPlaying (playing);
        info.setBpm (bpm);
        info.setPpqPosition (quarterNotes);
        info.setTimeSignature (TimeSignature { numerator, denominator });
        return info;
    }
};

/** A stretch of playing under one host setting; stretches are far enough apart to be takes of
    their own. */
struct Stretch
{
    bool playing;
    double bpm;              // the host's, or the instrument's own while the host does not play
    double laterBpm;         // from the middle of the stretch on
    double startQuarterNotes;
    int numerator, denominator;
    int mode;
    bool bass;
    std::vector<std::tuple<int64_t, int, int64_t>> notes; // start, key, length, in samples from the stretch's start
};

std::vector<Stretch> makeStretches (unsigned seed)
{
    std::mt19937 random (seed);
    const auto pick = [&random] (int count) { return (int) (random() % (unsigned) count); };
    constexpr std::array<std::pair<int, int>, 3> signatures { { { 4, 4 }, { 3, 4 }, { 6, 8 } } };

    std::vector<Stretch> stretches;
    for (int index = 0; index < 6; ++index)
    {
        const auto& signature = signatures[(size_t) pick (3)];
        Stretch stretch { index % 2 == 1, 70.0 + pick (90), 0.0, pick (64) * 0.25, signature.first, signature.second,
                          pick (6), pick (2) == 0, {} };
        stretch.laterBpm = pick (2) == 0 ? stretch.bpm : 60.0 + pick (120);

        int64_t at = 1000 + pick (5000);
        for (int count = 2 + pick (5); count > 0; --count)
        {
            stretch.notes.emplace_back (at, 48 + pick (24), 2000 + pick (30000));
            at += 3000 + pick (20000);
        }
        stretches.push_back (stretch);
    }
    return stretches;
}

struct Played
{
    int64_t sample;
    juce::uint8 status, key, velocity;
};

/** The timing a block was played with, for working out the ticks independently. */
struct BlockTiming
{
    int64_t start;
    bool playing;
    double tempo, quarterNotes;
    int numerator, denominator;
};

/** Plays the stretches through a processor as a host does, a stretch after the other with the
    transport stopped for three seconds between them; returns every note it sent. */
template <typename Processor>
std::vector<Played> play (Processor& processor, const std::vector<Stretch>& stretches, std::vector<BlockTiming>& timings,
                          MidiNoteSink* notes)
{
    TransportHead head;
    processor.setPlayHead (&head);
    const auto channels = processor.getTotalNumOutputChannels();
    processor.setPlayConfigDetails (0, channels, sampleRate, blockSize);
    processor.prepareToPlay (sampleRate, blockSize);

    std::vector<Played> played;
    juce::AudioBuffer<float> buffer (channels, blockSize);
    juce::MidiBuffer midi;
    int64_t position = 0;

    const auto playBlocks = [&] (int64_t length, const std::multimap<int64_t, juce::MidiMessage>& events, int64_t origin, const Stretch* stretch)
    {
        for (int64_t done = 0; done < length; done += blockSize, position += blockSize)
        {
            // The tempo changes inside the take; the instrument follows the host's, playing or not.
            if (stretch != nullptr && done >= length / 2)
                head.bpm = stretch->laterBpm;

            midi.clear();
            for (auto it = events.lower_bound (origin + done); it != events.end() && it->first < origin + done + blockSize; ++it)
                midi.addEvent (it->second, (int) (it->first - origin - done));

            timings.push_back ({ position, head.playing, head.bpm, head.quarterNotes, head.numerator, head.denominator });

            if (notes != nullptr)
                notes->beginBlock (blockSize);
            processor.processBlock (buffer, midi);

            for (const auto metadata : notes != nullptr ? notes->events : midi)
                if (metadata.getMessage().isNoteOnOrOff())
                    played.push_back ({ position + metadata.samplePosition, metadata.data[0], metadata.data[1], metadata.data[2] });
            if (notes != nullptr)
                notes->events.clear();

            if (head.playing)
                head.quarterNotes += blockSize / sampleRate * head.bpm / 60.0;
        }
    };

    for (const auto& stretch : stretches)
    {
        setParameter (processor, "mode", (float) stretch.mode);
        setParameter (processor, "bass", stretch.bass ? 1.0f : 0.0f);
        head.playing = stretch.playing;
        head.bpm = stretch.bpm;
        head.quarterNotes = stretch.startQuarterNotes;
        head.numerator = stretch.numerator;
        head.denominator = stretch.denominator;

        std::multimap<int64_t, juce::MidiMessage> events;
        int64_t end = 0;
        for (const auto& [start, key, length] : stretch.notes)
        {
            events.emplace (start, juce::MidiMessage::noteOn (1, key, (juce::uint8) (40 + key)));
            events.emplace (start + length, juce::MidiMessage::noteOff (1, key));
            end = std::max (end, start + length);
        }

        playBlocks (end + blockSize, events, 0, &stretch);

        // The transport stops (a take ends) and stays stopped longer than two bars at any tempo.
        head.playing = false;
        playBlocks (10 * 48000, {}, 0, nullptr);
    }

    processor.setPlayHead (nullptr);
    return played;
}

/** The performance's own time, in quarter notes, at each block's start: counted at each tempo
    from the sample it took over, as the capture counts it. */
std::vector<std::pair<int64_t, double>> tempoChanges (const std::vector<BlockTiming>& timings)
{
    std::vector<std::pair<int64_t, double>> changes; // the sample a tempo took over, the quarter notes by then
    double tempo = 0.0;
    for (const auto& block : timings)
    {
        if (block.tempo == tempo)
            continue;

        const auto elapsed = changes.empty() ? 0.0 : changes.back().second + (double) (block.start - changes.back().first) * (tempo / 60.0 / sampleRate);
        changes.emplace_back (block.start, elapsed);
        tempo = block.tempo;
    }
    return changes;
}

const BlockTiming& blockOf (const std::vector<BlockTiming>& timings, int64_t sample)
{
    return timings[(size_t) (sample / blockSize)];
}

juce::File noStartupDefault()
{
    return juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("nuvel-takes", ".json");
}

/** Checks that each kept take holds exactly the notes sent in its stretch, each at its tick. */
template <typename Processor>
void expectEveryTakeHoldsWhatWasSent (Processor& processor, const std::vector<Played>& played,
                                      const std::vector<BlockTiming>& timings, unsigned seed)
{
    const auto& takes = processor.collectTakes().takes();
    ASSERT_EQ (takes.size(), 6u) << "seed " << seed << ": one take a stretch";

    for (size_t index = 0; index < takes.size(); ++index)
    {
        const auto& take = takes[index];
        const auto clip = processor.clipOfTake (index);
        const auto& first = blockOf (timings, take.start);

        // Where each note lies: on the host's position while its transport ran, otherwise on the
        // performance's own time; the clip's tick 0 is the bar line or the first note.
        const auto changes = tempoChanges (timings);
        const auto quarterNotesAt = [&] (int64_t sample)
        {
            const auto& block = blockOf (timings, sample);
            if (first.playing)
                return block.quarterNotes + (double) (sample - block.start) / sampleRate * block.tempo / 60.0;

            const auto since = std::prev (std::upper_bound (changes.begin(), changes.end(), std::make_pair (sample, 1.0e300)));
            return since->second + (double) (sample - since->first) * (block.tempo / 60.0 / sampleRate);
        };
        auto origin = quarterNotesAt (take.start);
        if (first.playing)
        {
            const auto bar = first.numerator * 4.0 / first.denominator;
            origin = std::floor (origin / bar + 1.0e-9) * bar;
        }
        const auto originTick = std::llround (origin * 960.0);

        std::vector<std::tuple<int64_t, int, int, int>> expected, kept;
        for (const auto& note : played)
            if (note.sample >= take.start && note.sample <= take.end)
                expected.emplace_back (std::llround (quarterNotesAt (note.sample) * 960.0) - originTick, note.status, note.key, note.velocity);
        for (const auto& event : clip.events)
            if (event.status != 0)
                kept.emplace_back (event.tick, event.status, event.key, event.velocity);

        ASSERT_FALSE (expected.empty()) << "seed " << seed << ", take " << index;
        EXPECT_EQ (kept, expected) << "seed " << seed << ", take " << index << (first.playing ? " (host's bars)" : " (own time)");
        EXPECT_EQ (clip.numerator, first.playing ? first.numerator : 4);
        EXPECT_EQ (midiFileOf (clip), midiFileOf (processor.clipOfTake (index))) << "the same take gives the same bytes";
    }
}
} // namespace

TEST (TakeRecording, EachPlugInKeepsEveryNoteItSentAtItsTick)
{
    for (unsigned seed = 1; seed <= 4; ++seed)
    {
        const auto stretches = makeStretches (seed);

        NuvelProcessor nuvel { noStartupDefault() };
        MidiNoteSink givenToTheSynth (1 << 16);
        nuvel.observeNotes (&givenToTheSynth);
        std::vector<BlockTiming> nuvelTimings;
        const auto nuvelPlayed = play (nuvel, stretches, nuvelTimings, &givenToTheSynth);
        expectEveryTakeHoldsWhatWasSent (nuvel, nuvelPlayed, nuvelTimings, seed);

        NuvelChordsProcessor chords { noStartupDefault() };
        std::vector<BlockTiming> chordsTimings;
        const auto chordsPlayed = play (chords, stretches, chordsTimings, nullptr);
        expectEveryTakeHoldsWhatWasSent (chords, chordsPlayed, chordsTimings, seed);
    }
}

namespace
{
/** The framework's LV2 wrapper under a host that sends its position only when the transport
    changes: a block that carried a position offers it, every other block none. */
class ChangesOnlyHead : public juce::AudioPlayHead
{
public:
    std::optional<PositionInfo> sent; // in the next block only

    juce::Optional<PositionInfo> getPosition() const override
    {
        if (sent)
            return *sent;
        return {};
    }
};

juce::AudioPlayHead::PositionInfo hostAt (bool playing, double quarterNotes, double barStart)
{
    juce::AudioPlayHead::PositionInfo info;
    info.setIsPlaying (playing);
    info.setBpm (90.0);
    info.setPpqPosition (quarterNotes);
    info.setPpqPositionOfLastBarStart (barStart);
    info.setTimeSignature (juce::AudioPlayHead::TimeSignature { 3, 4 });
    return info;
}

template <typename Processor>
void expectOneTakeOnTheHostsBars()
{
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_LV2);
    Processor processor { noStartupDefault() };
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
    ASSERT_EQ (processor.wrapperType, juce::AudioProcessor::wrapperType_LV2);

    ChangesOnlyHead head;
    processor.setPlayHead (&head);
    const auto channels = processor.getTotalNumOutputChannels();
    processor.setPlayConfigDetails (0, channels, sampleRate, blockSize);
    processor.prepareToPlay (sampleRate, blockSize);
    setParameter (processor, "tempo", 140.0f);

    // The host stands in 3/4 at 90 BPM, half a beat into its third bar (quarter note 6.5); it
    // starts at block 2 and says nothing more. A block of 512 samples is 0.016 quarter notes.
    juce::AudioBuffer<float> buffer (channels, blockSize);
    juce::MidiBuffer midi;
    const auto quarterNotesPerBlock = blockSize / sampleRate * 90.0 / 60.0;
    const std::map<int, int> keysAtBlock { { 40, 60 }, { 140, 65 }, { 240, 67 }, { 340, 60 } };
    std::vector<double> startedAt; // in the host's quarter notes

    for (int block = 0; block < 500; ++block)
    {
        head.sent.reset();
        if (block <= 2)
            head.sent = hostAt (block == 2, 6.5, 6.0);

        midi.clear();
        if (const auto key = keysAtBlock.find (block); key != keysAtBlock.end())
        {
            midi.addEvent (juce::MidiMessage::noteOn (1, key->second, (juce::uint8) 100), 100);
            midi.addEvent (juce::MidiMessage::noteOff (1, key->second), 400);
            startedAt.push_back (6.5 + (block - 2) * quarterNotesPerBlock + 100 / sampleRate * 1.5);
        }
        processor.processBlock (buffer, midi);
    }

    const auto& takes = processor.collectTakes().takes();
    ASSERT_EQ (takes.size(), 1u) << "one phrase, one take";

    // The clip starts at the bar line before the first note (quarter note 6), in the host's tempo.
    const auto clip = processor.clipOfTake (0);
    EXPECT_EQ (clip.numerator, 3);
    std::vector<double> tempos;
    std::vector<int64_t> chordStarts;
    int64_t lastStart = -1;
    for (const auto& event : clip.events)
    {
        if (event.status == 0)
            tempos.push_back (event.tempo);
        else if ((event.status & 0xf0) == 0x90 && ! event.bass && event.tick != lastStart)
            chordStarts.push_back (lastStart = event.tick);
    }
    EXPECT_EQ (tempos, std::vector<double> { 90.0 });

    std::vector<int64_t> expected;
    for (const auto quarterNotes : startedAt)
        expected.push_back (std::llround ((quarterNotes - 6.0) * 960.0));
    EXPECT_EQ (chordStarts, expected);

    processor.setPlayHead (nullptr);
}
} // namespace

TEST (TakeRecording, UnderAnLv2HostThatSendsOnlyChangesAPhraseIsOneTakeOnTheHostsBarsAndTempo)
{
    expectOneTakeOnTheHostsBars<NuvelProcessor>();
    expectOneTakeOnTheHostsBars<NuvelChordsProcessor>();
}

namespace
{
/** Learns key 61 a chord played whole and key 62 one gathered note by note, auditions both,
    each far enough from the rest to be a take of its own, then plays key 61 and key 60 as a
    player does: only that playing is kept. */
template <typename Processor>
void expectLearningToMakeNoTake()
{
    Processor processor { noStartupDefault() };
    const auto channels = processor.getTotalNumOutputChannels();
    processor.setPlayConfigDetails (0, channels, sampleRate, blockSize);
    processor.prepareToPlay (sampleRate, blockSize);
    setParameter (processor, "customChords", 1.0f);
    setParameter (processor, "bass", 0.0f);
    setParameter (processor, "ninth", 0.0f);

    juce::AudioBuffer<float> buffer (channels, blockSize);
    juce::MidiBuffer midi;
    const auto block = [&] (std::initializer_list<juce::MidiMessage> messages)
    {
        midi.clear();
        for (const auto& message : messages)
            midi.addEvent (message, 100);
        processor.processBlock (buffer, midi);
    };
    const auto silence = [&] (double seconds)
    {
        for (auto done = 0.0; done < seconds * sampleRate; done += blockSize)
            block ({});
    };
    const auto on = [] (int note) { return juce::MidiMessage::noteOn (1, note, (juce::uint8) 100); };
    const auto off = [] (int note) { return juce::MidiMessage::noteOff (1, note); };

    processor.requestLearning (true);
    block ({ on (61) });
    block ({ off (61) });
    block ({ on (49), on (56), on (64) });
    silence (0.5);
    block ({ off (49), off (56), off (64) });
    const auto playedWhole = processor.performer.learning().progress();
    ASSERT_EQ (playedWhole.taken, 1u);
    processor.setLearnedChord (playedWhole.takenKey, playedWhole.takenChord);
    processor.requestLearning (false);
    silence (5.0);

    processor.requestLearning (true);
    block ({ on (62) });
    block ({ off (62) });
    for (const auto note : { 50, 57, 65 })
    {
        silence (5.0);
        block ({ on (note) });
        block ({ off (note) });
    }
    const auto gathered = processor.performer.learning().progress();
    ASSERT_EQ (nuvel::ChordLearner::chordOf (gathered.gathered).count, 3);
    processor.setLearnedChord (gathered.key, nuvel::ChordLearner::chordOf (gathered.gathered));
    processor.requestLearning (false);
    silence (5.0);

    for (const auto key : { 61, 62 })
    {
        processor.requestAudition (key);
        silence (1.0);
        processor.requestAudition (-1);
        silence (5.0);
    }

    block ({ on (61) });
    silence (0.5);
    block ({ off (61), on (60) });
    silence (0.5);
    block ({ off (60) });
    silence (5.0);

    const auto& takes = processor.collectTakes().takes();
    ASSERT_EQ (takes.size(), 1u) << "the playing alone";
    std::vector<int> started;
    for (const auto& event : takes.front().events)
        if (event.isNoteOn())
            started.push_back (event.key);
    EXPECT_EQ (started, (std::vector<int> { 49, 56, 64, 60, 64, 67 })) << "the learned chord of C#, then C major";
}
} // namespace

TEST (TakeRecording, LearningAndAuditioningAChordMakeNoTake)
{
    expectLearningToMakeNoTake<NuvelProcessor>();
    expectLearningToMakeNoTake<NuvelChordsProcessor>();
}
