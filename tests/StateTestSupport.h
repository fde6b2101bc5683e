#pragma once

// A processor's state as a host keeps it: saved to a block, read as the XML in it, and loaded
// back, for either plug-in; and a block built from XML, as a project on disk would hold it.

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace stateTests
{
/** What the host saves of the processor. */
inline juce::MemoryBlock stateOf (juce::AudioProcessor& processor)
{
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    return block;
}

/** The XML in the framework's envelope, as a processor saves it. */
inline juce::MemoryBlock stateOf (const juce::XmlElement& xml)
{
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary (xml, block);
    return block;
}

/** The XML a saved state holds; null where it holds none. */
inline std::unique_ptr<juce::XmlElement> xmlOf (const juce::MemoryBlock& state)
{
    return juce::AudioProcessor::getXmlFromBinary (state.getData(), (int) state.getSize());
}

/** Loads a saved state into the processor, as a host reopening a project does. */
inline void restore (juce::AudioProcessor& processor, const juce::MemoryBlock& state)
{
    processor.setStateInformation (state.getData(), (int) state.getSize());
}
} // namespace stateTests
