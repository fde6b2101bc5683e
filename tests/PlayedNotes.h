#pragma once

// Plays MIDI through either plug-in, block by block as a host does (under a play head it moves on
// to each block, when given one), and returns every note-on and note-off it played, to the
// sample: what Nuvel's synth was given, or what Nuvel Chords (or a plug-in a host loaded) sent.
// Simultaneous events come ordered stops first, then by note, so that lists written by hand
// compare whatever order a chord's notes were started in.

#include "SongPlayHead.h"
#include "plugins/MidiNoteSink.h"
#include "plugins/NuvelChordsProcessor.h"
#include "plugins/NuvelProcessor.h"

#include <algorithm>
#include <initializer_list>
#include <map>
#include <ostream>
#include <tuple>
#include <type_traits>
#include <vector>

namespace playedNotes
{
struct NoteEvent
{
    int64_t sample;
    int note;
    bool on;
    int velocity; // a note-on's, 0 for a note-off

    auto key() const { return std::make_tuple (sample, on, note, velocity); }
    bool operator== (const NoteEvent& other) const { return key() == other.key(); }
    bool operator< (const NoteEvent& other) const { return key() < other.key(); }
};

inline std::ostream& operator<< (std::ostream& stream, const NoteEvent& event)
{
    stream << (event.on ? "on " : "off ") << event.note << " at " << event.sample;
    return event.on ? stream << " velocity " << event.velocity : stream;
}

/** A note started, with its velocity, or stopped, as the list of what was played holds it. */
inline NoteEvent on (int64_t sample, int note, int velocity = 100) { return { sample, note, true, velocity }; }
inline NoteEvent off (int64_t sample, int note) { return { sample, note, false, 0 }; }

/** Lists of what was played, as one in the order play returns. */
inline std::vector<NoteEvent> joined (std::initializer_list<std::vector<NoteEvent>> parts)
{
    std::vector<NoteEvent> events;
    for (const auto& part : parts)
        events.insert (events.end(), part.begin(), part.end());
    std::sort (events.begin(), events.end());
    return events;
}

using Input = std::multimap<int64_t, juce::MidiMessage>;

/** What a player's keys and pedal send, on the first channel. */
inline juce::MidiMessage keyOn (int note, int velocity = 100) { return juce::MidiMessage::noteOn (1, note, (juce::uint8) velocity); }
inline juce::MidiMessage keyOff (int note) { return juce::MidiMessage::noteOff (1, note); }
inline juce::MidiMessage pedal (bool down) { return juce::MidiMessage::controllerEvent (1, 64, down ? 127 : 0); }

/** The notes a processor plays for the input over length samples, in blocks of blockSize at
    48 kHz, under the play head when one is given; its two channels go to audio when given. */
template <typename Processor>
std::vector<NoteEvent> play (Processor& processor, const Input& input, int64_t length, int blockSize, SongPlayHead* head = nullptr,
                             juce::AudioBuffer<float>* audio = nullptr)
{
    constexpr auto isNuvel = std::is_same_v<Processor, NuvelProcessor>;
    MidiNoteSink givenToTheSynth (1 << 16);
    if constexpr (isNuvel)
        processor.observeNotes (&givenToTheSynth);

    const auto channels = processor.getTotalNumOutputChannels();
    processor.setPlayConfigDetails (0, channels, 48000.0, blockSize);
    processor.prepareToPlay (48000.0, blockSize);
    processor.setPlayHead (head);

    if (audio != nullptr)
        audio->setSize (2, (int) length);

    std::vector<NoteEvent> played;
    for (int64_t start = 0; start < length; start += blockSize)
    {
        if (head != nullptr)
            head->moveTo (start);

        const auto size = (int) std::min<int64_t> (blockSize, length - start);
        juce::MidiBuffer midi;
        for (auto it = input.lower_bound (start); it != input.end() && it->first < start + size; ++it)
            midi.addEvent (it->second, (int) (it->first - start));

        givenToTheSynth.beginBlock (size);
        juce::AudioBuffer<float> buffer (channels, size);
        processor.processBlock (buffer, midi);
        if (audio != nullptr)
            for (int channel = 0; channel < std::min (2, channels); ++channel)
                audio->copyFrom (channel, (int) start, buffer, channel, 0, size);

        for (const auto metadata : isNuvel ? givenToTheSynth.events : midi)
            if (const auto message = metadata.getMessage(); message.isNoteOnOrOff())
                played.push_back ({ start + metadata.samplePosition, message.getNoteNumber(), message.isNoteOn(),
                                    message.isNoteOn() ? (int) message.getVelocity() : 0 });
        givenToTheSynth.events.clear();
    }

    processor.setPlayHead (nullptr);
    if constexpr (isNuvel)
        processor.observeNotes (nullptr);

    std::sort (played.begin(), played.end());
    return played;
}
} // namespace playedNotes
