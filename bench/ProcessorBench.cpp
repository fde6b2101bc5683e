#include "plugins/NuvelProcessor.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace
{
constexpr double benchSampleRate = 48000.0;

void setParameter (NuvelProcessor& processor, const char* id, float realValue)
{
    auto* parameter = processor.parameters.getParameter (id);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (realValue));
}

// The whole block callback with the largest chord the instrument builds (a triad and one
// extension) plus its bass note, in one performance mode, at one block size. Rate 1/16 and a
// long release keep the step scheduler busy and the released voices ringing.
void processBlock (benchmark::State& state)
{
    const auto mode = static_cast<int> (state.range (0));
    const auto blockSize = static_cast<int> (state.range (1));

    // A startup default that does not exist: the user's own controller setup stays out of it.
    NuvelProcessor processor { juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("nuvel-bench", ".json") };
    setParameter (processor, "mode", (float) mode);
    setParameter (processor, "rate", 3.0f);
    setParameter (processor, "release", 3.0f);
    setParameter (processor, "sync", 0.0f);
    processor.selectExtension (1);
    processor.setPlayConfigDetails (0, 2, benchSampleRate, blockSize);
    processor.prepareToPlay (benchSampleRate, blockSize);

    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    midi.ensureSize (1024);
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
    processor.processBlock (buffer, midi);

    // Let the pattern and the release tails build up before measuring.
    for (int i = 0; i < (int) (benchSampleRate / blockSize); ++i)
        processor.processBlock (buffer, midi);

    double worstSeconds = 0.0;
    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        processor.processBlock (buffer, midi);
        const auto elapsed = std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
        worstSeconds = std::max (worstSeconds, elapsed);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }

    const auto blockSeconds = blockSize / benchSampleRate;
    const auto samples = static_cast<double> (state.iterations()) * blockSize;
    state.counters["realTime"] = benchmark::Counter (samples / benchSampleRate, benchmark::Counter::kIsRate);
    state.counters["worstOfBlock"] = worstSeconds / blockSeconds;
}

BENCHMARK (processBlock)
    ->ArgNames ({ "mode", "frames" })
    ->ArgsProduct ({ { 0, 1, 2, 3, 4, 5 }, { 32, 128, 512 } })
    ->Unit (benchmark::kMicrosecond);

// What a player does, as a host runs it: 48 kHz, blocks of 128, the parameters at their
// defaults unless said. Each iteration is one block; a key's events come at its block's start.
class Session
{
public:
    static constexpr int blockSize = 128;
    static constexpr int blocksPerSecond = (int) benchSampleRate / blockSize;

    Session()
    {
        processor.setPlayConfigDetails (0, 2, benchSampleRate, blockSize);
        processor.prepareToPlay (benchSampleRate, blockSize);
        midi.ensureSize (1024);
    }

    void play (std::initializer_list<juce::MidiMessage> events = {}) { playEvents (events); }

    template <typename Events>
    void playEvents (const Events& events)
    {
        midi.clear();
        for (const auto& event : events)
            midi.addEvent (event, 0);
        processor.processBlock (buffer, midi);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }

    void report (benchmark::State& state) const
    {
        const auto samples = static_cast<double> (state.iterations()) * blockSize;
        state.counters["realTime"] = benchmark::Counter (samples / benchSampleRate, benchmark::Counter::kIsRate);
    }

    NuvelProcessor processor { juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("nuvel-bench", ".json") };

private:
    juce::AudioBuffer<float> buffer { 2, blockSize };
    juce::MidiBuffer midi;
};

// An instance loaded in a project and not played: no note, no tail.
void idleInstance (benchmark::State& state)
{
    Session session;
    for (int i = 0; i < Session::blocksPerSecond; ++i)
        session.play();

    for (auto _ : state)
        session.play();

    session.report (state);
}

// One key at a time, a new chord every half second: four notes (a triad and the default ninth)
// and the bass, in Chord mode, with their release tails and the default effects.
void oneChordAtATime (benchmark::State& state)
{
    Session session;
    constexpr int roots[] { 60, 57, 53, 55 };
    constexpr int blocksPerChord = Session::blocksPerSecond / 2;
    int block = 0, chord = 0;

    const auto step = [&]
    {
        if (block++ % blocksPerChord != 0)
            return session.play();

        const auto previous = roots[(size_t) (chord + 3) % 4];
        const auto next = roots[(size_t) chord++ % 4];
        session.play ({ juce::MidiMessage::noteOff (1, previous), juce::MidiMessage::noteOn (1, next, (juce::uint8) 100) });
    };

    for (int i = 0; i < 4 * Session::blocksPerSecond; ++i)
        step();

    for (auto _ : state)
        step();

    session.report (state);
}

// Every voice of the pool busy: an arpeggio of sixteenths at 240 BPM with a six-second release.
void everyVoiceBusy (benchmark::State& state)
{
    Session session;
    setParameter (session.processor, "mode", 2.0f);
    setParameter (session.processor, "rate", 3.0f);
    setParameter (session.processor, "sync", 0.0f);
    setParameter (session.processor, "tempo", 240.0f);
    setParameter (session.processor, "release", 6.0f);
    session.play ({ juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100) });

    for (int i = 0; i < 6 * Session::blocksPerSecond; ++i)
        session.play();

    for (auto _ : state)
        session.play();

    session.report (state);
}

// The three scenarios of the comparison with Debian's polysynths, with the same notes and settings
// (a host's normalised parameter values), so that their figures can be set side by side.
void setNormalised (NuvelProcessor& processor, const char* id, float normalised)
{
    if (auto* parameter = processor.parameters.getParameter (id))
        parameter->setValueNotifyingHost (normalised);
}

constexpr int comparisonRoots[] { 48, 50, 52, 53, 55, 57, 59, 60 };

// Plays the events due in each block of a timeline of notes (seconds, key, on), one block an iteration.
class Timeline
{
public:
    struct Note
    {
        double seconds;
        int key;
        bool on;
    };

    explicit Timeline (std::vector<Note> notesToPlay, double lengthSeconds)
        : notes (std::move (notesToPlay)), blocks ((int64_t) (lengthSeconds * benchSampleRate) / Session::blockSize)
    {
        due.reserve (notes.size());
    }

    void step (Session& session)
    {
        const auto start = block++ % blocks * Session::blockSize;
        if (start == 0)
            next = 0;

        due.clear();
        for (; next < notes.size() && (int64_t) (notes[next].seconds * benchSampleRate) < start + Session::blockSize; ++next)
            due.push_back (notes[next].on ? juce::MidiMessage::noteOn (1, notes[next].key, (juce::uint8) 100)
                                          : juce::MidiMessage::noteOff (1, notes[next].key));
        session.playEvents (due);
    }

private:
    std::vector<Note> notes;
    std::vector<juce::MidiMessage> due; // reserved, so that the timed blocks allocate nothing
    int64_t blocks, block = 0;
    size_t next = 0;
};

// Twenty seconds of notes over and over, one block an iteration, after four seconds to build up.
void playSteadily (benchmark::State& state, Session& session, std::vector<Timeline::Note> notes)
{
    Timeline timeline (std::move (notes), 20.0);
    for (int i = 0; i < 4 * Session::blocksPerSecond; ++i)
        timeline.step (session);
    for (auto _ : state)
        timeline.step (session);
    session.report (state);
}

// Nuvel's full polyphony: sixteen keys struck together every two seconds under a fast arpeggio
// with six-second releases.
void comparisonPerVoice (benchmark::State& state)
{
    Session session;
    for (const auto& [id, value] : { std::pair { "mode", 0.4f }, { "rate", 1.0f }, { "sync", 0.0f }, { "tempo", 1.0f },
                                     { "release", 1.0f }, { "major7", 1.0f }, { "spread", 0.5f } })
        setNormalised (session.processor, id, value);

    std::vector<Timeline::Note> notes;
    for (int k = 0; k < 10; ++k)
        for (bool on : { false, true })
            for (int i = 0; i < 16; ++i)
                if (k > 0 || on)
                    notes.push_back ({ k * 2.0, 36 + 3 * i, on });
    playSteadily (state, session, notes);
}

// One key every half second, held 0.4 s, at the default sound and chord.
void comparisonChords (benchmark::State& state)
{
    Session session;
    std::vector<Timeline::Note> notes;
    for (int k = 0; k < 40; ++k)
    {
        notes.push_back ({ k * 0.5, comparisonRoots[(size_t) k % 8], true });
        notes.push_back ({ k * 0.5 + 0.4, comparisonRoots[(size_t) k % 8], false });
    }
    playSteadily (state, session, notes);
}

// The minute after one key held holdSeconds, from a freshly prepared instance each iteration;
// one iteration is the minute.
void playMinuteAfterOneKey (benchmark::State& state, Session& session, int key, double holdSeconds)
{
    Timeline timeline ({ { 0.0, key, true }, { holdSeconds, key, false } }, 60.0);

    for (auto _ : state)
    {
        state.PauseTiming();
        session.processor.prepareToPlay (benchSampleRate, Session::blockSize);
        state.ResumeTiming();

        for (int block = 0; block < 60 * Session::blocksPerSecond; ++block)
            timeline.step (session);
    }

    state.counters["realTime"] = benchmark::Counter (60.0 * static_cast<double> (state.iterations()), benchmark::Counter::kIsRate);
}

// The minute after one key, held 0.4 s.
void comparisonTail (benchmark::State& state)
{
    Session session;
    playMinuteAfterOneKey (state, session, 48, 0.4);
}

// The minute after one chord, at a tempo: the chord of the oneChordAtATime session held for half a
// second, then its release, the effects' tails and the silence after them.
void minuteAfterOneChord (benchmark::State& state)
{
    Session session;
    setParameter (session.processor, "sync", 0.0f);
    setParameter (session.processor, "tempo", (float) state.range (0));
    playMinuteAfterOneKey (state, session, 60, 0.5);
}

BENCHMARK (comparisonPerVoice)->Unit (benchmark::kMicrosecond);
BENCHMARK (comparisonChords)->Unit (benchmark::kMicrosecond);
BENCHMARK (comparisonTail)->Unit (benchmark::kMillisecond);

BENCHMARK (idleInstance)->Unit (benchmark::kMicrosecond);
BENCHMARK (oneChordAtATime)->Unit (benchmark::kMicrosecond);
BENCHMARK (everyVoiceBusy)->Unit (benchmark::kMicrosecond);
BENCHMARK (minuteAfterOneChord)->ArgName ("bpm")->Arg (120)->Arg (40)->Unit (benchmark::kMillisecond);
} // namespace
