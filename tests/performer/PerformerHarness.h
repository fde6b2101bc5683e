#pragma once

// Plays a chord performer the way the plug-ins do, without the framework: the settings and the
// host's transport at the start of every block, MIDI bytes at absolute sample positions, and a
// sink that records every note played, to the sample. The sink keeps what sounds as a synth
// would: a note started again while it sounds ends the first start, a stop ends every start of
// its note and part, and stopping or releasing everything ends all.

#include "performer/ChordPerformer.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <ostream>
#include <set>
#include <utility>
#include <vector>

namespace performerTests
{
struct PlayedNote
{
    int64_t sample;
    int note;
    bool bass;
    bool start; // false: the note stopped

    bool operator== (const PlayedNote& other) const
    {
        return sample == other.sample && note == other.note && bass == other.bass && start == other.start;
    }
};

inline std::ostream& operator<< (std::ostream& stream, const PlayedNote& played)
{
    return stream << (played.start ? "start " : "stop ") << (played.bass ? "bass " : "") << played.note << " at " << played.sample;
}

class RecordingSink : public nuvel::NoteSink
{
public:
    void render (int, int) override {}

    void startNote (int note, float velocity, bool bass, int channel, int position) override
    {
        if (sounding.count ({ note, bass }) != 0)
            played.push_back ({ blockStart + position, note, bass, false });

        played.push_back ({ blockStart + position, note, bass, true });
        sounding[{ note, bass }] = { velocity, channel };
    }

    void stopNote (int note, bool bass, int, int position) override
    {
        if (sounding.erase ({ note, bass }) != 0)
            played.push_back ({ blockStart + position, note, bass, false });
    }

    void stopAllNotes (int position) override
    {
        stopSounding (position);
        ++cuts;
    }

    void releaseAllNotes (int position) override
    {
        stopSounding (position);
        ++releases;
    }

    /** The chord notes (or the bass notes) sounding now, ascending. */
    std::vector<int> held (bool bass = false) const
    {
        std::vector<int> notes;
        for (const auto& [key, start] : sounding)
            if (key.second == bass)
                notes.push_back (key.first);
        return notes;
    }

    /** The starts (or the stops) of chord notes, in the order played. */
    std::vector<PlayedNote> chordNotes (bool starts) const
    {
        std::vector<PlayedNote> result;
        for (const auto& note : played)
            if (! note.bass && note.start == starts)
                result.push_back (note);
        return result;
    }

    struct Start
    {
        float velocity;
        int channel;
    };

    int64_t blockStart = 0;
    std::vector<PlayedNote> played;
    std::map<std::pair<int, bool>, Start> sounding; // note and part
    int cuts = 0;     // how often everything was stopped at once, tails and all
    int releases = 0; // how often everything was let go into its release

private:
    void stopSounding (int position)
    {
        for (const auto& [key, start] : sounding)
            played.push_back ({ blockStart + position, key.first, key.second, false });
        sounding.clear();
    }
};

class PerformerDriver
{
public:
    explicit PerformerDriver (double sampleRate = 48000.0, int samplesPerBlock = 512) : blockSize (samplesPerBlock)
    {
        performer.prepare (sampleRate);
    }

    void addEvent (int64_t at, std::vector<uint8_t> bytes) { events.emplace (at, std::move (bytes)); }
    void noteOn (int64_t at, int note, int velocity = 100, int channel = 1) { addEvent (at, { uint8_t (0x90 + channel - 1), uint8_t (note), uint8_t (velocity) }); }
    void noteOff (int64_t at, int note, int channel = 1) { addEvent (at, { uint8_t (0x80 + channel - 1), uint8_t (note), 0 }); }
    void controller (int64_t at, int number, int value, int channel = 1) { addEvent (at, { uint8_t (0xb0 + channel - 1), uint8_t (number), uint8_t (value) }); }

    /** Changes the settings from the first block that starts at the sample or later. */
    void at (int64_t sample, std::function<void (nuvel::PerformanceSettings&)> change) { changes.emplace (sample, std::move (change)); }

    /** Plays the next numSamples samples block by block, each event at its sample. */
    void render (int64_t numSamples)
    {
        for (int64_t done = 0; done < numSamples;)
        {
            const auto length = (int) std::min<int64_t> (blockSize, numSamples - done);
            sink.blockStart = position;
            for (auto change = changes.begin(); change != changes.end() && change->first <= position; change = changes.erase (change))
                change->second (settings);
            if (host)
                transport = host (position);
            performer.beginBlock (settings, transport);

            for (auto event = events.lower_bound (position); event != events.end() && event->first < position + length;)
            {
                performer.playUntil ((int) (event->first - position));
                performer.handleMessage (event->second.data(), (int) event->second.size());
                event = events.erase (event);
            }

            performer.endBlock (length);
            done += length;
            position += length;
        }
    }

    int64_t renderedSamples() const { return position; }

    RecordingSink sink;
    nuvel::ChordPerformer performer { sink };

    // What the plug-in reads from its parameters before each block (their defaults to start).
    nuvel::PerformanceSettings settings;
    nuvel::HostTransport transport;
    /** When set, the host's transport at the first sample of each block, in place of transport. */
    std::function<nuvel::HostTransport (int64_t sample)> host;

private:
    int blockSize;
    int64_t position = 0;
    std::multimap<int64_t, std::vector<uint8_t>> events;
    std::multimap<int64_t, std::function<void (nuvel::PerformanceSettings&)>> changes;
};
} // namespace performerTests
