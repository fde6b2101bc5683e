#pragma once

// A small LV2 host on lilv, as Linux hosts load plug-ins: it loads a built bundle, instantiates
// its plug-in with the features the plug-in requires, and runs it block by block, sending MIDI,
// parameter changes (patch:Set) and the transport's position (time:Position) in the input
// sequence, and keeping the MIDI and audio it gives back; it can restore a saved state. Like many LV2 hosts, it sends a position
// only when the test says the transport changed; it says where in the song it is by the bar and
// the beat within it, as a host on a JACK transport does, unless the test says it does not know.

#include <lilv/lilv.h>
#include <lv2/atom/forge.h>
#include <lv2/options/options.h>
#include <lv2/urid/urid.h>

#include <cstdint>
#include <memory>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

namespace lv2host
{
/** What the host's transport says when it changes, in the terms of LV2's time extension. */
struct Position
{
    bool rolling = false;
    int64_t frame = 0;
    int64_t bar = 0;       // from 0
    float barBeat = 0.0f;  // beats into the bar
    int beatUnit = 4;
    float beatsPerBar = 4.0f;
    float beatsPerMinute = 120.0f;
    bool hasBarBeat = true;  // false: the host says nothing of where in the song it is
};

struct MidiEvent
{
    int64_t frame; // from the first block
    std::vector<uint8_t> bytes;
};

/** Notes a plug-in sent: the frame, started (true) or stopped, the key. */
using Sent = std::vector<std::tuple<int64_t, bool, int>>;

class Host
{
public:
    Host (const std::string& bundlePath, const std::string& pluginUri, double sampleRate, int blockSize);
    ~Host();

    bool isLoaded() const noexcept { return instance != nullptr; }
    int samplesPerBlock() const noexcept { return blockSize; }

    /** Gives the plug-in a saved state through its state interface, as a host reopening a project
        does: one property, a string. False when the plug-in refuses it or has no such interface. */
    bool restore (const std::string& key, const std::string& value);

    // What the next block brings, at frames inside it.
    void midi (int frame, std::vector<uint8_t> bytes);
    void setParameter (const std::string& symbol, float realValue);
    void position (const Position& changed);

    /** Runs one block with what was queued for it. */
    void run();
    /** Runs blocks until the first frame of the next block is frame. */
    void runTo (int64_t frame);

    /** Every MIDI event the plug-in sent so far. */
    const std::vector<MidiEvent>& sent() const noexcept { return output; }
    /** Every note-on and note-off sent so far, by frame, then stops first, then by key. */
    Sent notesSent() const;
    /** The largest absolute sample of the last block's audio, over every output channel. */
    float lastPeak() const noexcept { return peak; }
    /** The last block's audio, a channel a row. */
    const std::vector<std::vector<float>>& lastAudio() const noexcept { return audio; }
    int64_t frames() const noexcept { return framesRun; }

private:
    struct Queued
    {
        int frame;
        enum { midiEvent, parameter, transport } kind;
        std::vector<uint8_t> bytes;
        std::string symbol;
        float value;
        Position where;
    };

    LV2_URID map (const char* uri);
    static LV2_URID mapUri (LV2_URID_Map_Handle handle, const char* uri);
    static const char* unmapUrid (LV2_URID_Unmap_Handle handle, LV2_URID urid);
    void writeInput();
    void readOutput();

    const std::string uri;
    const int blockSize;
    int32_t maxBlock, sequenceSize;

    std::vector<std::string> uris;
    std::unordered_map<std::string, LV2_URID> urids;
    LV2_URID_Map mapFeatureData { this, mapUri };
    LV2_URID_Unmap unmapFeatureData { this, unmapUrid };
    std::vector<LV2_Options_Option> options;
    LV2_Feature mapFeature, unmapFeature, optionsFeature, boundedFeature;

    LilvWorld* world = nullptr;
    LilvInstance* instance = nullptr;
    LV2_Atom_Forge forge {};

    std::vector<uint64_t> input, outputSequence; // 64-bit words keep the atoms aligned
    std::vector<std::vector<float>> audio;
    std::vector<float> controls;

    std::vector<Queued> queued;
    std::vector<MidiEvent> output;
    float peak = 0.0f;
    int64_t framesRun = 0;
};
} // namespace lv2host
