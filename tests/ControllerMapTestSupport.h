#pragma once

// Shared pieces of the controller map tests: a map whose startup default lives in a temporary
// folder (the user's real application-data folder is never touched), MIDI message shorthands and
// event comparison.

#include "instruments/ControllerMap.h"

#include <gtest/gtest.h>

namespace controllerTests
{
using Map = instruments::ControllerMap;
using Binding = Map::Binding;
using Event = Map::Event;

class TemporaryFolder
{
public:
    TemporaryFolder()
        : folder (juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("nuvel-controller-map", ""))
    {
        folder.createDirectory();
    }

    ~TemporaryFolder() { folder.deleteRecursively(); }

    juce::File file (const juce::String& name) const { return folder.getChildFile (name); }

    const juce::File folder;
};

/** A map as the instrument builds it (no strum plate), with its startup default in a temporary folder. */
class MapTest : public ::testing::Test
{
protected:
    juce::File defaultFile() const { return temporary.file ("controller-default.json"); }

    /** Sets a binding that must be accepted and makes the audio side see it. */
    void bind (int slot, Binding binding)
    {
        ASSERT_TRUE (map.setBinding (slot, binding).wasOk()) << "slot " << slot;
        map.syncAudioBindings();
    }

    TemporaryFolder temporary;
    Map map { "Nuvel", false, defaultFile() };
};

inline Binding noteSource (int channel, int number) { return { Map::note, channel, number, 0, true }; }
inline Binding ccSource (int channel, int number, int mode = 0, bool pickup = true) { return { Map::controlChange, channel, number, mode, pickup }; }

inline juce::MidiMessage noteOn (int channel, int number, int velocity) { return juce::MidiMessage::noteOn (channel, number, (juce::uint8) velocity); }
inline juce::MidiMessage noteOff (int channel, int number) { return juce::MidiMessage::noteOff (channel, number); }
inline juce::MidiMessage cc (int channel, int number, int value) { return juce::MidiMessage::controllerEvent (channel, number, value); }

inline Event passed() { return {}; }
inline Event consumed() { return { Map::consumed, 0, 0 }; }
inline Event actionEvent (int slot, int value) { return { Map::action, slot, value }; }
inline Event knobEvent (int knob, int value) { return { Map::knob, knob, value }; }
} // namespace controllerTests

namespace instruments
{
inline bool operator== (const ControllerMap::Event& a, const ControllerMap::Event& b)
{
    return a.type == b.type && a.slot == b.slot && a.value == b.value;
}

inline bool operator== (const ControllerMap::Binding& a, const ControllerMap::Binding& b)
{
    return a.kind == b.kind && a.channel == b.channel && a.number == b.number && a.mode == b.mode && a.pickup == b.pickup;
}

inline std::ostream& operator<< (std::ostream& out, const ControllerMap::Event& e)
{
    return out << "{type " << e.type << ", slot " << e.slot << ", value " << e.value << "}";
}

inline std::ostream& operator<< (std::ostream& out, const ControllerMap::Binding& b)
{
    return out << "{kind " << b.kind << ", ch " << b.channel << ", number " << b.number << ", mode " << b.mode << ", pickup " << b.pickup << "}";
}
} // namespace instruments
