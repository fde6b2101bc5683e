#include "Lv2Host.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

// The built Nuvel Chords bundle plays a progression, given in a saved project, on the beats of an
// LV2 host that says where in its song it is only when its transport changes: the changes on the
// host's bars from a key struck late, and a loop back to the song's start that goes on without a
// seam. At 48 kHz and 120 beats per minute a beat is 24000 frames.

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 256;

using lv2host::Sent;

/** A state as the framework's LV2 wrapper keeps it: the XML in the framework's envelope (magic,
    length, text, a zero), in the framework's own base 64 (the byte count, a dot, then six bits a
    character from the lowest, in its own alphabet). */
std::string frameworkState (const std::string& xml)
{
    std::vector<uint8_t> bytes;
    const auto word = [&bytes] (uint32_t value)
    {
        for (int i = 0; i < 4; ++i)
            bytes.push_back ((uint8_t) (value >> (8 * i)));
    };
    word (0x21324356);
    word ((uint32_t) xml.size());
    bytes.insert (bytes.end(), xml.begin(), xml.end());
    bytes.push_back (0);

    static const char alphabet[] = ".ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+";
    auto text = std::to_string (bytes.size()) + ".";
    const auto bits = bytes.size() * 8;
    for (size_t start = 0; start < bits; start += 6)
    {
        auto value = 0;
        for (size_t bit = 0; bit < 6 && start + bit < bits; ++bit)
            value |= ((bytes[(start + bit) / 8] >> ((start + bit) % 8)) & 1) << bit;
        text += alphabet[value];
    }
    return text;
}

using Notes = std::vector<int>;

/** The notes sent for chords following one another: each starts at its frame as the one before stops. */
Sent chordsAt (std::initializer_list<std::pair<int64_t, Notes>> chords, int64_t end)
{
    Sent sent;
    const Notes* before = nullptr;
    for (const auto& [frame, notes] : chords)
    {
        for (const auto note : before != nullptr ? *before : Notes {})
            sent.emplace_back (frame, false, note);
        for (const auto note : notes)
            sent.emplace_back (frame, true, note);
        before = &notes;
    }
    for (const auto note : before != nullptr ? *before : Notes {})
        sent.emplace_back (end, false, note);
    std::sort (sent.begin(), sent.end());
    return sent;
}
} // namespace

TEST (Lv2Progression, ChangesOnTheHostsBarsAndGoesOnRoundALoop)
{
    lv2host::Host host (NUVEL_CHORDS_LV2_BUNDLE, NUVEL_CHORDS_LV2_URI, sampleRate, blockSize);
    ASSERT_TRUE (host.isLoaded());

    // C for a bar, F and G for two beats each over the tonic 60, the progression switch and the
    // lock on, no ninth and no bass; the legacy controls stay off.
    const std::string project = R"(<?xml version="1.0" encoding="UTF-8"?>)"
                                R"(<NuvelState preset="0"><PARAM id="progression" value="1"/><PARAM id="gridLock" value="1"/>)"
                                R"(<PARAM id="ninth" value="0"/>)"
                                R"(<PARAM id="bass" value="0"/><PARAM id="padEnabled" value="0"/><PARAM id="knobEnabled" value="0"/>)"
                                R"(<Progression name="Loop" tonic="60"><Chord notes="48 64 67" beats="4"/><Chord notes="53 60 69" beats="2"/>)"
                                R"(<Chord notes="55 62 71" beats="2"/></Progression></NuvelState>)";
    ASSERT_TRUE (host.restore (std::string (NUVEL_CHORDS_LV2_URI) + ":StateString", frameworkState (project)));

    // Rolling from bar 0 at 120. The key at 30000 (quarter note 1.25): C to the bar line at 4
    // (96000), F to 6 (144000), G to 8 (192000), C again.
    host.position ({ true, 0, 0, 0.0f, 4, 4.0f, 120.0f });
    host.runTo (29952);
    host.midi (48, { 0x90, 60, 100 });

    // At frame 199936 (quarter note 8.33) the host loops back to bar 0: a pass's length before,
    // where the progression has C too. C goes on, F comes on 4 (295936), G on 6 (343936); the
    // key let go at 350000 ends it.
    host.runTo (199936);
    host.position ({ true, 199936, 0, 0.0f, 4, 4.0f, 120.0f });
    host.runTo (349952);
    host.midi (48, { 0x80, 60, 0 });
    host.runTo (350208);

    const Notes c { 48, 64, 67 }, f { 53, 60, 69 }, g { 55, 62, 71 };
    const auto expected = chordsAt ({ { 30000, c }, { 96000, f }, { 144000, g }, { 192000, c }, { 295936, f }, { 343936, g } }, 350000);
    EXPECT_EQ (host.notesSent(), expected);
}
