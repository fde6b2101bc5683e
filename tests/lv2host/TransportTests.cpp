#include "Lv2Host.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

// Both plug-ins' LV2 bundles as an LV2 host runs them that sends the transport's position only
// when it changes: a start must not end what is held, the host's tempo holds until it changes,
// and a stop still ends the performance.

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 256;

struct Bundle
{
    const char* name;
    const char* path;
    const char* uri;
    bool makesSound;
};

const Bundle bundles[] { { "Nuvel", NUVEL_LV2_BUNDLE, NUVEL_LV2_URI, true },
                         { "NuvelChords", NUVEL_CHORDS_LV2_BUNDLE, NUVEL_CHORDS_LV2_URI, false } };

void PrintTo (const Bundle& bundle, std::ostream* stream)
{
    *stream << bundle.name;
}

class Lv2Transport : public testing::TestWithParam<Bundle>
{
protected:
    void SetUp() override
    {
        host = std::make_unique<lv2host::Host> (GetParam().path, GetParam().uri, sampleRate, blockSize);
        ASSERT_TRUE (host->isLoaded()) << GetParam().path;
    }

    void runBlocks (int count)
    {
        for (int i = 0; i < count; ++i)
            host->run();
    }

    /** The keys the plug-in sent that are on now, by channel and key. */
    std::map<std::pair<int, int>, int> keysOn() const
    {
        std::map<std::pair<int, int>, int> on;
        for (const auto& event : host->sent())
        {
            const auto key = std::make_pair (event.bytes[0] & 0x0f, (int) event.bytes[1]);
            if ((event.bytes[0] & 0xf0) == 0x90 && event.bytes[2] > 0)
                ++on[key];
            else if ((event.bytes[0] & 0xf0) == 0x80 || (event.bytes[0] & 0xf0) == 0x90)
                on.erase (key);
        }
        return on;
    }

    size_t noteOffsSent() const
    {
        return (size_t) std::count_if (host->sent().begin(), host->sent().end(), [] (const lv2host::MidiEvent& event)
        {
            return (event.bytes[0] & 0xf0) == 0x80 || ((event.bytes[0] & 0xf0) == 0x90 && event.bytes[2] == 0);
        });
    }

    lv2host::Position stopped { false, 0, 0, 0.0f, 4, 4.0f, 75.0f };
    std::unique_ptr<lv2host::Host> host;
};

lv2host::Position rollingFrom (const lv2host::Position& where)
{
    auto rolling = where;
    rolling.rolling = true;
    return rolling;
}
} // namespace

TEST_P (Lv2Transport, AKeyHeldAcrossATransportStartKeepsEveryNoteUntilARealStop)
{
    host->position (stopped);
    host->midi (10, { 0x90, 60, 100 });
    runBlocks (20);
    const auto peakBeforeTheStart = host->lastPeak();

    // The transport starts, and the host says nothing more for four seconds.
    host->position (rollingFrom (stopped));
    runBlocks ((int) (4 * sampleRate) / blockSize);

    if (GetParam().makesSound)
    {
        EXPECT_GT (host->lastPeak(), 0.3f * peakBeforeTheStart) << "the held chord still sounds";
    }
    else
    {
        EXPECT_EQ (noteOffsSent(), 0u);
        EXPECT_EQ (keysOn().size(), 5u) << "C E G D and the bass";
    }

    // A position that says the transport stopped ends the performance at once.
    auto stop = stopped;
    stop.frame = host->frames();
    host->position (stop);
    runBlocks (1);
    if (GetParam().makesSound)
        EXPECT_EQ (host->lastPeak(), 0.0f);
    else
        EXPECT_TRUE (keysOn().empty());
}

TEST_P (Lv2Transport, AnArpeggioFollowsTheHostsTempoLongAfterItsLastPosition)
{
    if (GetParam().makesSound)
        GTEST_SKIP() << "the steps are read from the notes Nuvel Chords sends";

    // Eighths of an arpeggio; the parameter's tempo is 120, the host's 75 (an eighth is 19200 samples).
    host->setParameter ("mode", 2.0f);
    host->setParameter ("ninth", 0.0f);
    host->setParameter ("bass", 0.0f);
    host->position (rollingFrom (stopped));
    host->midi (0, { 0x90, 60, 100 });
    runBlocks ((int) (6 * sampleRate) / blockSize);

    std::vector<int64_t> starts;
    for (const auto& event : host->sent())
        if ((event.bytes[0] & 0xf0) == 0x90 && event.bytes[2] > 0)
            starts.push_back (event.frame);

    ASSERT_EQ (starts.size(), 15u) << "six seconds of eighths at 75 BPM";
    for (size_t i = 0; i < starts.size(); ++i)
        EXPECT_EQ (starts[i], (int64_t) i * 19200) << i;
}

INSTANTIATE_TEST_SUITE_P (BothPlugIns, Lv2Transport, testing::ValuesIn (bundles),
                          [] (const testing::TestParamInfo<Bundle>& row) { return std::string (row.param.name); });
