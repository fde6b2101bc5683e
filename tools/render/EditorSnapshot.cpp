/*
 * Turns the processor's editor into PNG bytes in the caller's block, stopping with a failed Result
 * at the first step that cannot be done.
 */
#include "EditorSnapshot.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace render
{
juce::Result snapshotEditor (NuvelProcessor& processor, juce::MemoryBlock& png)
{
    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
        return juce::Result::fail ("--editor-png needs a display; none is available (run it under X, or with xvfb-run)");

    // Owned here, so the editor is deleted on every return, while the processor still exists.
    const std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditorIfNeeded());
    if (editor == nullptr || editor->getLocalBounds().isEmpty())
        return juce::Result::fail ("the editor could not be created");

    const auto image = editor->createComponentSnapshot (editor->getLocalBounds());
    // False replaces what png held instead of appending; the block is trimmed to the written size
    // when the stream is destroyed.
    juce::MemoryOutputStream stream (png, false);
    if (! juce::PNGImageFormat().writeImageToStream (image, stream))
        return juce::Result::fail ("the editor's picture could not be encoded as PNG");

    return juce::Result::ok();
}
} // namespace render
