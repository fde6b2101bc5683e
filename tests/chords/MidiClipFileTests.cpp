/*
 * Writes small clips to MIDI file bytes and checks them in two ways: by searching the raw bytes
 * for the exact time signature event, and by parsing the file to inspect the order and times of
 * its events. The byte search covers fields that the reader's time signature call does not return.
 */
#include "chords/MidiClipFile.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <gtest/gtest.h>

#include <vector>

// A clip as a standard MIDI file, read back with the framework's reader: the time signature as
// MIDI files carry it, and each chord's name as a marker at its tick.

namespace
{
juce::MidiFile read (const juce::MemoryBlock& data)
{
    // The stream refers to the block without copying it, which is enough because the file is
    // parsed before this function returns. A failed read is reported with a non-fatal check, since
    // a fatal one cannot be used in a function that returns a value.
    juce::MemoryInputStream stream (data, false);
    juce::MidiFile file;
    EXPECT_TRUE (file.readFrom (stream));
    return file;
}

bool contains (const juce::MemoryBlock& data, const std::vector<uint8_t>& bytes)
{
    const auto* begin = static_cast<const uint8_t*> (data.getData());
    // The search returns the end of the data when the sequence does not occur as one unbroken run.
    return std::search (begin, begin + data.getSize(), bytes.begin(), bytes.end()) != begin + data.getSize();
}
} // namespace

TEST (MidiClipFile, TheTimeSignatureCarriesAClickABeatAndEightThirtySecondsAQuarter)
{
    struct Case
    {
        int numerator, denominator;
        std::vector<uint8_t> meta; // FF 58 04, then numerator, the power of two, clocks a click, 32nds a quarter
    };

    // The denominator is stored as a power of two, and the click is 96 / denominator clocks: 6/8
    // gives 3, as 2^3 = 8, and 96 / 8 = 12.
    const Case cases[] {
        { 4, 4, { 0xff, 0x58, 0x04, 4, 2, 24, 8 } },
        { 3, 4, { 0xff, 0x58, 0x04, 3, 2, 24, 8 } },
        { 6, 8, { 0xff, 0x58, 0x04, 6, 3, 12, 8 } },
        { 2, 2, { 0xff, 0x58, 0x04, 2, 1, 48, 8 } },
    };

    for (const auto& c : cases)
    {
        nuvel::Clip clip;
        clip.numerator = c.numerator;
        clip.denominator = c.denominator;
        clip.events = { { 0, 0, 0, 0, 120.0, false }, { 0, 0x90, 60, 100, 0.0, false }, { 960, 0x80, 60, 0, 0.0, false } };

        const auto data = midiFileOf (clip);
        EXPECT_TRUE (contains (data, c.meta)) << c.numerator << "/" << c.denominator;

        const auto file = read (data);
        int numerator = 0, denominator = 0;
        // Reading event 0 also requires the time signature to be the first event of the track.
        file.getTrack (0)->getEventPointer (0)->message.getTimeSignatureInfo (numerator, denominator);
        EXPECT_EQ (numerator, c.numerator);
        EXPECT_EQ (denominator, c.denominator);
    }
}

TEST (MidiClipFile, EachChordsNameIsAMarkerAtItsFirstTickBeforeItsNotes)
{
    nuvel::Clip clip;
    clip.events = { { 0, 0, 0, 0, 100.0, false },
                    { 0, 0x90, 48, 90, 0.0, true }, { 0, 0x90, 60, 90, 0.0, false }, { 1920, 0x80, 60, 0, 0.0, false },
                    { 1920, 0x90, 67, 90, 0.0, false }, { 3840, 0x80, 67, 0, 0.0, false }, { 3840, 0x80, 48, 0, 0.0, true } };
    clip.markers = { { 0, "Cmaj7" }, { 1920, "E/G#" } };

    const auto file = read (midiFileOf (clip));
    std::vector<std::pair<double, juce::String>> markers;
    std::vector<double> firstNoteAfterMarker;
    const auto& track = *file.getTrack (0);
    for (int i = 0; i < track.getNumEvents(); ++i)
    {
        const auto& message = track.getEventPointer (i)->message;
        // Meta event type 6 is a marker; other text events are passed over.
        if (message.isTextMetaEvent() && message.getMetaEventType() == 6)
        {
            markers.emplace_back (message.getTimeStamp(), message.getTextFromTextMetaEvent());
            ASSERT_LT (i + 1, track.getNumEvents());
            // Events at one tick keep their order in the track, so the event after a marker shows
            // where it was placed. Were the second marker behind the notes at 1920, the next event
            // would be at 3840.
            firstNoteAfterMarker.push_back (track.getEventPointer (i + 1)->message.getTimeStamp());
        }
    }

    EXPECT_EQ (markers, (std::vector<std::pair<double, juce::String>> { { 0.0, "Cmaj7" }, { 1920.0, "E/G#" } }));
    EXPECT_EQ (firstNoteAfterMarker, (std::vector<double> { 0.0, 1920.0 }));
    EXPECT_EQ (midiFileOf (clip), midiFileOf (clip)) << "the same clip, the same bytes";
}
