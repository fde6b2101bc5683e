/*
 * Puts finished results on disk in two steps: the bytes go into a temporary file, and commit()
 * then moves that file over the target. PendingFile owns the temporary name and, until it is
 * handed on, the stream. WavFileWriter takes that stream over in its open(), so for audio the
 * order is open, write for each block, close, then commit() on the PendingFile.
 */
#include "OutputFiles.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace render
{
namespace
{
constexpr int wavChannels = 2;
constexpr int wavBitsPerSample = 24;

/** Claims the name for this run alone: never an existing file, never through a link. */
bool createExclusively (const juce::File& file)
{
    // O_EXCL makes the call fail if the name exists, so a success means this call created the
    // file. It is closed again at once, because the stream opens it by name afterwards.
    const auto descriptor = ::open (file.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, 0666);
    return descriptor >= 0 && ::close (descriptor) == 0;
}
} // namespace

PendingFile::PendingFile (const juce::File& target)
    : temporary (target, juce::TemporaryFile::useHiddenFile)
{
}

juce::Result PendingFile::failure (const juce::String& reason) const
{
    return juce::Result::fail ("cannot write " + target().getFullPathName() + ": " + reason);
}

juce::Result PendingFile::open()
{
    if (target().isDirectory())
        return failure ("it is a folder");

    if (! target().getParentDirectory().isDirectory())
        return failure ("the folder " + target().getParentDirectory().getFullPathName() + " does not exist");

    // The reason comes from errno, so no other call may come between the failed creation and
    // reading it.
    if (! createExclusively (temporary.getFile()))
        return failure (juce::String (std::strerror (errno)));

    output = std::make_unique<juce::FileOutputStream> (temporary.getFile());
    if (output->failedToOpen())
        return failure (output->getStatus().getErrorMessage());

    return juce::Result::ok();
}

juce::Result PendingFile::write (const juce::MemoryBlock& data)
{
    if (auto opened = open(); opened.failed())
        return opened;

    const auto written = output->write (data.getData(), data.getSize());
    // The stream buffers, so a full disk may show up at this flush and not at the write. The
    // status has to be copied before reset() destroys the stream.
    output->flush();
    const auto status = output->getStatus();
    output.reset();

    return written && status.wasOk() ? juce::Result::ok() : failure (status.getErrorMessage());
}

juce::Result PendingFile::commit()
{
    jassert (output == nullptr);
    return temporary.overwriteTargetFileWithTemporary() ? juce::Result::ok() : failure ("the finished file could not be moved into place");
}

juce::Result WavFileWriter::open (PendingFile& pending, double sampleRate)
{
    if (auto opened = pending.open(); opened.failed())
        return opened;

    file = pending.target();
    auto output = pending.releaseStream();
    // On success the writer owns the stream and deletes it; on failure it does not. That is why
    // output gives up ownership after the null check, and closes the file itself on the error
    // path.
    writer.reset (juce::WavAudioFormat().createWriterFor (output.get(), sampleRate, wavChannels, wavBitsPerSample, {}, 0));
    if (writer == nullptr)
        return juce::Result::fail ("cannot write " + file.getFullPathName() + ": no WAV writer for " + juce::String (sampleRate) + " Hz");

    stream = output.release();
    return juce::Result::ok();
}

bool WavFileWriter::write (const juce::AudioBuffer<float>& block)
{
    return writer->writeFromAudioSampleBuffer (block, 0, block.getNumSamples()) && stream->getStatus().wasOk();
}

juce::Result WavFileWriter::close()
{
    const auto headerWritten = writer->flush();
    stream->flush();
    // Read while the stream still exists: resetting the writer deletes it, which leaves the raw
    // pointer dangling until it is cleared.
    const auto status = stream->getStatus();
    writer.reset();
    stream = nullptr;

    if (headerWritten && status.wasOk())
        return juce::Result::ok();

    return juce::Result::fail ("cannot write " + file.getFullPathName() + ": " + (status.failed() ? status.getErrorMessage() : "the header could not be written"));
}
} // namespace render
