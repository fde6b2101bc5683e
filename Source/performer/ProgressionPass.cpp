#include "performer/ProgressionPass.h"

#include "performer/ChordPerformer.h"
#include "performer/TakeCapture.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace nuvel
{
namespace
{
// Far fewer events than the capture holds fit in a block of this size, whatever plays.
constexpr int blockSize = 4096;
constexpr uint8_t keyVelocity = 100;

// The tempos a host's song is followed at, as the performer follows it; at the slowest, the
// longest pass (every chord at its longest) lasts some 26 minutes.
constexpr double lowestTempo = 20.0, highestTempo = 400.0;
constexpr double longestPassSeconds = 60.0 / lowestTempo * Progression::maxChords * ProgressionChord::maxBeats;

class Silence : public NoteSink
{
public:
    void render (int, int) override {}
    void startNote (int, float, bool, int, int) override {}
    void stopNote (int, bool, int, int) override {}
    void stopAllNotes (int) override {}
};
} // namespace

ProgressionPass playProgressionPass (PerformanceSettings settings, int key, const HostTransport& host, double sampleRate)
{
    if (settings.progression == nullptr || settings.progression->chordCount() == 0 || ! (sampleRate > 0.0))
        return {};

    settings.progressionOn = true;
    const auto chordsInPass = settings.progression->chordCount();

    Silence silence;
    TakeCapture capture (silence);
    ChordPerformer performer (capture);
    capture.prepare (sampleRate);
    performer.prepare (sampleRate);

    auto transport = host;
    transport.quarterNotes = 0.0;
    transport.hasBarStart = false;
    if (transport.hasTempo && std::isfinite (transport.tempo))
        transport.tempo = std::clamp (transport.tempo, lowestTempo, highestTempo);
    const auto tempo = ChordPerformer::tempoOf (settings, transport);
    const auto longest = (int64_t) (longestPassSeconds * sampleRate);

    // Played until the chord after the pass's last begins: where it does, the pass ends.
    std::vector<CapturedEvent> events;
    int64_t end = -1;
    int chordsBegun = 0;
    for (int64_t done = 0; end < 0 && done <= longest; done += blockSize)
    {
        capture.beginBlock (tempo, transport);
        performer.beginBlock (settings, transport);
        if (done == 0)
        {
            const uint8_t keyOn[] { 0x90, (uint8_t) std::clamp (key, 0, 127), keyVelocity };
            performer.handleMessage (keyOn, 3);
        }
        performer.endBlock (blockSize);
        capture.endBlock (blockSize);

        const auto from = events.size();
        capture.collect (events);
        for (auto event = events.begin() + (std::ptrdiff_t) from; event != events.end() && end < 0; ++event)
            if (event->kind == CapturedEvent::chord && chordsBegun++ == chordsInPass)
                end = event->sample;


        if (transport.playing && transport.hasPosition)
            transport.quarterNotes += blockSize / sampleRate * transport.tempo / 60.0;
    }

    if (end < 0)
        return {};

    // What ends where the next pass begins stays, as the key let go there would end it; what
    // begins there does not.
    events.erase (std::remove_if (events.begin(), events.end(), [end] (const CapturedEvent& event)
                                  { return event.sample > end || (event.sample == end && ! event.isNoteOff()); }),
                  events.end());

    return { clipFromSampleZero (events, end, sampleRate), end };
}
} // namespace nuvel
