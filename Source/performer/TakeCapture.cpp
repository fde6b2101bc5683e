/*
 * Forwards sink calls to the output first, then turns the played notes and chord beginnings among
 * them into timestamped events in a ring that another thread drains. Each block needs beginBlock
 * before its notes and endBlock after them, because at() stamps every event from the block's start
 * sample, tempo and transport. MidiNoteTracker decides which messages a note call yields, and
 * recordAt's callback pushes each one. push packs an event into seven words under a sequence mark,
 * and collect checks that mark before and after it copies the words.
 */
#include "performer/TakeCapture.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace nuvel
{
namespace
{
// The ring holds 64-bit atomics only, so doubles travel as their raw bits; memcpy keeps them exact
// without reading one type through a pointer to another.
uint64_t bitsOf (double value) noexcept
{
    uint64_t bits = 0;
    std::memcpy (&bits, &value, sizeof bits);
    return bits;
}

double doubleOf (uint64_t bits) noexcept
{
    double value = 0.0;
    std::memcpy (&value, &bits, sizeof value);
    return value;
}

// The small fields of an event in one word, a byte each.
uint64_t packed (const CapturedEvent& event) noexcept
{
    const auto flags = (uint64_t) (event.playing ? 1 : 0) | (uint64_t) (event.hasBarStart ? 2 : 0) | (uint64_t) (event.bass ? 4 : 0);
    // Each field is widened before its shift, since a uint8_t promotes to int, too narrow for
    // shifts of 32 and up. A note-on 0x90, key 60, velocity 100, transport playing in 4/4, packs
    // to 0x00040401643c9000.
    return (uint64_t) event.kind | (uint64_t) event.status << 8 | (uint64_t) event.key << 16 | (uint64_t) event.velocity << 24
         | flags << 32 | (uint64_t) event.numerator << 40 | (uint64_t) event.denominator << 48;
}

void unpack (uint64_t word, CapturedEvent& event) noexcept
{
    const auto byte = [word] (int index) { return (uint8_t) (word >> (8 * index)); };
    event.kind = (CapturedEvent::Kind) byte (0);
    event.status = byte (1);
    event.key = byte (2);
    event.velocity = byte (3);
    event.playing = (byte (4) & 1) != 0;
    event.hasBarStart = (byte (4) & 2) != 0;
    event.bass = (byte (4) & 4) != 0;
    event.numerator = byte (5);
    event.denominator = byte (6);
}

// What names a chord, in one word.
uint64_t packedChord (const CapturedEvent& event) noexcept
{
    // The degree is stored one up, so that -1 (none) goes in as 0; unpackChord takes the one off
    // again. keyMode has four bits, so only 0 to 15 survive the trip.
    return (uint64_t) event.pitchClasses | (uint64_t) event.lowestPitchClass << 16 | (uint64_t) event.rootPitchClass << 24
         | (uint64_t) (uint8_t) (event.degree + 1) << 32 | (uint64_t) (event.learned ? 1 : 0) << 40
         | (uint64_t) (event.keyMode & 0x0f) << 44 | (uint64_t) event.tonic << 48 | (uint64_t) event.scale << 56;
}

void unpackChord (uint64_t word, CapturedEvent& event) noexcept
{
    event.pitchClasses = (uint16_t) (word & 0xfff);
    event.lowestPitchClass = (uint8_t) ((uint8_t) (word >> 16) % 12);
    event.rootPitchClass = (uint8_t) ((uint8_t) (word >> 24) % 12);
    event.degree = (int8_t) ((int) (uint8_t) (word >> 32) - 1);
    event.learned = ((word >> 40) & 1) != 0;
    event.keyMode = (uint8_t) ((word >> 44) & 0x0f);
    event.tonic = (uint8_t) ((uint8_t) (word >> 48) % 12);
    event.scale = (uint8_t) (word >> 56);
}

// The host's position is left out: it moves with every playing block and would make each one a
// timing event.
bool sameTiming (const CapturedEvent& a, const CapturedEvent& b) noexcept
{
    return a.tempo == b.tempo && a.playing == b.playing && a.numerator == b.numerator && a.denominator == b.denominator;
}
} // namespace

// The slots are allocated once, here, so that push never allocates on the audio thread.
TakeCapture::TakeCapture (NoteSink& outputToFeed)
    : output (outputToFeed),
      slots (std::make_unique<std::array<Slot, capacity>>())
{
}

TakeCapture::~TakeCapture() = default;

void TakeCapture::prepare (double sampleRate)
{
    // Pushed before the resets below, so the ending carries the old performance's last sample,
    // counted at the old rate.
    push (at (0, CapturedEvent::ending));
    rate.store (sampleRate, std::memory_order_release);
    blockStart = 0;
    tempoSince = 0;
    elapsedAtTempo = 0.0;
    reached.store (0, std::memory_order_release);
    // Makes the next beginBlock push a timing event even if tempo and transport are unchanged.
    timingKnown = false;
}

void TakeCapture::beginBlock (double tempo, const HostTransport& transport)
{
    // Elapsed time is counted at each tempo from the sample it took over, so that a steady
    // tempo gives exactly the quarter notes of its samples.
    if (tempo != blockTempo)
    {
        // Must run before blockTempo changes, as elapsedAt counts in the old tempo. At 48000 Hz,
        // 48000 samples at 120 give 2 quarter notes; after a change to 60 there, sample 96000 lies
        // at 2 + 1 = 3.
        elapsedAtTempo = elapsedAt (blockStart);
        tempoSince = blockStart;
    }

    blockTempo = tempo;
    blockTransport = transport;

    const auto timing = at (0, CapturedEvent::timing);
    if (! timingKnown || ! sameTiming (timing, lastTiming))
        push (timing);

    lastTiming = timing;
    timingKnown = true;
}

void TakeCapture::transportStopped()
{
    // The ring keeps call order, so the note-offs of the stop must be pushed before this:
    // TakeLibrary::add closes the take here and drops offs that follow.
    push (at (0, CapturedEvent::ending));
}

void TakeCapture::endBlock (int numSamples)
{
    blockStart += numSamples;
    // Published after the block's events, so a thread that reads reachedSample and then calls
    // collect finds every event up to that sample, save those lost.
    reached.store (blockStart, std::memory_order_release);
}

double TakeCapture::elapsedAt (int64_t sample) const noexcept
{
    return elapsedAtTempo + (double) (sample - tempoSince) * (blockTempo / 60.0 / rate.load (std::memory_order_relaxed));
}

CapturedEvent TakeCapture::at (int position, CapturedEvent::Kind kind) const noexcept
{
    CapturedEvent event;
    event.kind = kind;
    event.sample = blockStart + position;
    event.elapsed = elapsedAt (event.sample);
    event.tempo = blockTempo;
    // Only a host that says where it is gives a time line to place the notes on.
    event.playing = blockTransport.playing && blockTransport.hasPosition;

    if (event.playing)
    {
        const auto sampleRate = rate.load (std::memory_order_relaxed);
        // The host gives its position at the block's start only; the offset is added at the
        // block's tempo. From 8.0 at 120 and 48000 Hz, position 12000 lies at 8.5. While not
        // playing, these fields keep their defaults and elapsed places the event.
        event.quarterNotes = blockTransport.quarterNotes + position / sampleRate * blockTempo / 60.0;
        event.hasBarStart = blockTransport.hasBarStart;
        event.barStart = blockTransport.barStart;
        event.numerator = (uint8_t) blockTransport.numerator;
        event.denominator = (uint8_t) blockTransport.denominator;
    }

    return event;
}

// The return type is deduced, so this definition has to stand above the methods that call it.
auto TakeCapture::recordAt (int position, bool bass) noexcept
{
    return [this, position, bass] (MidiNoteTracker::Message message)
    {
        auto event = at (position, CapturedEvent::note);
        event.bass = bass;
        event.status = message.status;
        event.key = message.note;
        event.velocity = message.velocity;
        push (event);
    };
}

void TakeCapture::render (int startSample, int numSamples)
{
    output.render (startSample, numSamples);
}

void TakeCapture::startNote (int note, float velocity, bool bass, int channel, int position)
{
    output.startNote (note, velocity, bass, channel, position);
    tracker.start (note, velocity, bass, channel, recordAt (position, bass));
}

void TakeCapture::stopNote (int note, bool bass, int channel, int position)
{
    output.stopNote (note, bass, channel, position);
    tracker.stop (note, bass, recordAt (position, bass));
}

void TakeCapture::stopAllNotes (int position)
{
    output.stopAllNotes (position);
    tracker.stopAll (recordAt (position, false));
}

void TakeCapture::releaseAllNotes (int position)
{
    output.releaseAllNotes (position);
    // The tracker is told the same as in stopAllNotes; only the output sees a difference. One call
    // covers bass and chord notes alike, so the events are marked as not bass.
    tracker.stopAll (recordAt (position, false));
}

void TakeCapture::startTrialNote (int note, float velocity, int channel, int position)
{
    output.startTrialNote (note, velocity, channel, position);
}

void TakeCapture::stopTrialNote (int note, int channel, int position)
{
    output.stopTrialNote (note, channel, position);
}

void TakeCapture::chordStarted (const PlayedChord& chord, int position)
{
    output.chordStarted (chord, position);

    auto event = at (position, CapturedEvent::chord);
    // 127 is only a ceiling for the minimum when there is no bass. Bass 43 under 60, 64, 67 sets
    // bits 7, 0 and 4 (0x91), with lowest pitch class 7.
    auto lowest = chord.bass >= 0 ? chord.bass : 127;
    if (chord.bass >= 0)
        event.pitchClasses |= (uint16_t) (1 << (chord.bass % 12));
    for (int i = 0; i < chord.count; ++i)
    {
        event.pitchClasses |= (uint16_t) (1 << (chord.notes[(size_t) i] % 12));
        lowest = std::min (lowest, chord.notes[(size_t) i]);
    }
    event.lowestPitchClass = (uint8_t) (lowest % 12);
    event.rootPitchClass = (uint8_t) (chord.root % 12);
    event.degree = (int8_t) chord.degree;
    event.learned = chord.learned;
    event.keyMode = (uint8_t) chord.keyMode;
    event.tonic = (uint8_t) chord.key;
    event.scale = (uint8_t) chord.scale;
    push (event);
}

void TakeCapture::push (const CapturedEvent& event) noexcept
{
    // Relaxed is enough, as one thread alone writes this counter.
    const auto index = written.load (std::memory_order_relaxed);
    auto& slot = (*slots)[index % capacity];

    // A reader that sees the odd mark, or a mark that changed while it read, drops the slot.
    slot.sequence.store (2 * index + 1, std::memory_order_relaxed);
    // Keeps the odd mark ahead of the words: a reader that picks up any new word also finds the
    // mark changed when it looks again.
    std::atomic_thread_fence (std::memory_order_release);

    const std::array<uint64_t, wordsPerEvent> words { (uint64_t) event.sample, bitsOf (event.elapsed), bitsOf (event.tempo),
                                                      bitsOf (event.quarterNotes), bitsOf (event.barStart), packed (event),
                                                      packedChord (event) };
    for (size_t i = 0; i < wordsPerEvent; ++i)
        slot.words[i].store (words[i], std::memory_order_relaxed);

    // The mark names the event, not just the slot: events 0 and 32768 share slot 0 but end at 2
    // and 65538, so a reader a whole ring behind can tell them apart.
    slot.sequence.store (2 * index + 2, std::memory_order_release);
    written.store (index + 1, std::memory_order_release);
}

size_t TakeCapture::collect (std::vector<CapturedEvent>& into)
{
    const auto end = written.load (std::memory_order_acquire);
    size_t lost = 0;

    // Events more than a ring behind are gone already. With read at 100 and end at 40000, 7132 are
    // counted lost and reading resumes at 7232.
    if (end - read > capacity)
    {
        lost += (size_t) (end - read - capacity);
        read = end - capacity;
    }

    for (; read < end; ++read)
    {
        const auto& slot = (*slots)[read % capacity];
        const auto mark = slot.sequence.load (std::memory_order_acquire);

        std::array<uint64_t, wordsPerEvent> words {};
        for (size_t i = 0; i < wordsPerEvent; ++i)
            words[i] = slot.words[i].load (std::memory_order_relaxed);

        // Keeps the word loads above from moving past the second look at the mark, which would
        // then prove nothing about them.
        std::atomic_thread_fence (std::memory_order_acquire);

        // Overwritten since it was written, or being overwritten now.
        if (mark != 2 * read + 2 || slot.sequence.load (std::memory_order_relaxed) != mark)
        {
            ++lost;
            // The loop still advances read, so a dropped event is counted once and never tried
            // again.
            continue;
        }

        CapturedEvent event;
        event.sample = (int64_t) words[0];
        event.elapsed = doubleOf (words[1]);
        event.tempo = doubleOf (words[2]);
        event.quarterNotes = doubleOf (words[3]);
        event.barStart = doubleOf (words[4]);
        unpack (words[5], event);
        unpackChord (words[6], event);
        // May allocate as the vector grows, which is why collect belongs to the reading thread.
        into.push_back (event);
    }

    return lost;
}
} // namespace nuvel
