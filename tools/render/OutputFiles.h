#pragma once

// The files a run writes. Each is written under a temporary name beside its target and moved into
// place only when the whole run has succeeded, so that a failed or interrupted run leaves neither
// a partial file nor a changed target behind.

#include <juce_audio_formats/juce_audio_formats.h>

#include <memory>

namespace render
{
class PendingFile
{
public:
    explicit PendingFile (const juce::File& target);

    /** Creates the temporary file and opens it; fails when the target's folder cannot take it. */
    juce::Result open();

    /** Hands the stream to an owner that closes it (an audio writer). */
    std::unique_ptr<juce::FileOutputStream> releaseStream() { return std::move (output); }

    /** Opens, writes the data and closes. */
    juce::Result write (const juce::MemoryBlock& data);

    /** Moves the finished temporary file over the target; its stream must be closed. */
    juce::Result commit();

    const juce::File& target() const { return temporary.getTargetFile(); }

private:
    juce::Result failure (const juce::String& reason) const;

    juce::TemporaryFile temporary;
    std::unique_ptr<juce::FileOutputStream> output;
};

/** Stereo 24-bit WAV at the render's sample rate, written into a pending file block by block. */
class WavFileWriter
{
public:
    juce::Result open (PendingFile& file, double sampleRate);
    bool write (const juce::AudioBuffer<float>& block);

    /** Completes the header and closes the file; fails if anything could not be written. */
    juce::Result close();

private:
    std::unique_ptr<juce::AudioFormatWriter> writer;
    juce::FileOutputStream* stream = nullptr; // owned by the writer
    juce::File file;
};
} // namespace render
