#include "MidiInput.h"

#include <algorithm>
#include <array>

namespace render
{
namespace
{
// A longer file is almost certainly a mistake (or a broken tempo map) and would fill the disk.
constexpr double maximumSeconds = 3.0 * 60.0 * 60.0;

// Far beyond any song; the framework would read up to 200 MB into memory and then into events.
constexpr juce::int64 maximumFileBytes = 16 * 1024 * 1024;

struct DemoChord
{
    int bar;
    int root;
    juce::uint8 velocity;
};

// Four beats at 120 bpm, the instrument's default tempo, so performance modes line up with bars.
constexpr double demoSecondsPerBar = 2.0;

// The roots of a I-vi-IV-V turn in C; the chord type on each comes from the instrument's settings.
constexpr std::array<DemoChord, 4> demoChords { {
    { 0, 60, 96 },
    { 1, 57, 84 },
    { 2, 53, 90 },
    { 3, 55, 100 },
} };

/** Ticks per quarter note, or SMPTE frames and ticks per frame; a zero anywhere makes every time infinite. */
bool hasUsableTimeFormat (short timeFormat)
{
    if (timeFormat > 0)
        return (timeFormat & 0x7fff) != 0;

    return timeFormat < 0 && (-(timeFormat >> 8)) * (timeFormat & 0xff) != 0;
}

/** Every track's events with their times turned from ticks into seconds through the tempo map.
    The framework's own conversion walks the whole tempo map again for every event, which a file
    with a long tempo map turns into hours; this walks it once, with the same arithmetic. */
TimedEvents eventsInSeconds (const juce::MidiFile& midi)
{
    TimedEvents events, tempoMap;
    for (int track = 0; track < midi.getNumTracks(); ++track)
    {
        for (const auto* holder : *midi.getTrack (track))
        {
            const auto& message = holder->message;
            if (message.isTempoMetaEvent() || message.isTimeSignatureMetaEvent())
                tempoMap.push_back (message);
            else if (! message.isMetaEvent())
                events.push_back (message);
        }
    }

    const auto byTick = [] (const juce::MidiMessage& a, const juce::MidiMessage& b) { return a.getTimeStamp() < b.getTimeStamp(); };
    std::stable_sort (tempoMap.begin(), tempoMap.end(), byTick);
    std::stable_sort (events.begin(), events.end(), byTick);

    const auto timeFormat = midi.getTimeFormat();
    if (timeFormat < 0)
    {
        const auto ticksPerSecond = (double) (-(timeFormat >> 8) * (timeFormat & 0xff));
        for (auto& event : events)
            event.setTimeStamp (event.getTimeStamp() / ticksPerSecond);
        return events;
    }

    // Until the first tempo event a file runs at 120 beats per minute.
    const auto tickLength = 1.0 / (timeFormat & 0x7fff);
    auto secondsPerTick = 0.5 * tickLength;
    double lastTick = 0.0, secondsAtLastTick = 0.0;
    auto change = tempoMap.cbegin();

    for (auto& event : events)
    {
        const auto tick = event.getTimeStamp();

        for (; change != tempoMap.cend() && change->getTimeStamp() < tick; ++change)
        {
            secondsAtLastTick += (change->getTimeStamp() - lastTick) * secondsPerTick;
            lastTick = change->getTimeStamp();

            if (change->isTempoMetaEvent())
                secondsPerTick = tickLength * change->getTempoSecondsPerQuarterNote();
        }

        event.setTimeStamp (secondsAtLastTick + (tick - lastTick) * secondsPerTick);
    }

    return events;
}

/** By time; at equal times note-offs first, so a key repeated across tracks is not cut short. */
void sortForPlaying (TimedEvents& events)
{
    std::stable_sort (events.begin(), events.end(), [] (const juce::MidiMessage& a, const juce::MidiMessage& b)
    {
        if (a.getTimeStamp() != b.getTimeStamp())
            return a.getTimeStamp() < b.getTimeStamp();
        return a.isNoteOff() && b.isNoteOn();
    });
}
} // namespace

juce::Result loadMidiFile (const juce::File& file, TimedEvents& events)
{
    const auto path = file.getFullPathName();

    if (! file.existsAsFile())
        return juce::Result::fail ("cannot read MIDI file " + path + ": no such file");

    if (file.getSize() > maximumFileBytes)
        return juce::Result::fail (path + " is too large for a standard MIDI file");

    juce::FileInputStream stream (file);
    if (stream.failedToOpen())
        return juce::Result::fail ("cannot read MIDI file " + path + ": " + stream.getStatus().getErrorMessage());

    juce::MidiFile midi;
    if (! midi.readFrom (stream, false) || ! hasUsableTimeFormat (midi.getTimeFormat()))
        return juce::Result::fail (path + " is not a standard MIDI file");

    events = eventsInSeconds (midi);
    sortForPlaying (events);

    if (! events.empty() && ! (events.back().getTimeStamp() <= maximumSeconds))
        return juce::Result::fail (path + " lasts longer than " + juce::String ((int) (maximumSeconds / 3600.0)) + " hours");

    return juce::Result::ok();
}

TimedEvents demoProgression()
{
    TimedEvents events;
    for (const auto& chord : demoChords)
    {
        const auto start = chord.bar * demoSecondsPerBar;
        events.push_back (juce::MidiMessage::noteOn (1, chord.root, chord.velocity).withTimeStamp (start));
        events.push_back (juce::MidiMessage::noteOff (1, chord.root).withTimeStamp (start + demoSecondsPerBar));
    }

    sortForPlaying (events);
    return events;
}
} // namespace render
