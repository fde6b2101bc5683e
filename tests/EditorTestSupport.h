#pragma once

// Shared pieces of the editor tests: an editor open on a fresh processor, lookup of its widgets
// by component name, delivery of the messages a click posts, and snapshots saved as PNG images
// under the build folder for a person to look at.

#include "EditorStyle.h"
#include "EditorWidgets.h"
#include "PluginEditor.h"
#include "PluginProcessor.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

namespace juce
{
// The framework's own dispatcher of one batch of pending messages; this build disables modal
// loops, so the tests reach it directly to play a host's event loop.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace editorTests
{
/** Delivers every message already posted to the message thread (clicks, call-out dismissals). */
inline void deliverPendingMessages()
{
    while (juce::dispatchNextMessageOnSystemQueue (true))
    {
    }
}

/** A click as the framework performs it: posted, then delivered. */
inline void click (juce::Button& button)
{
    button.triggerClick();
    deliverPendingMessages();
}

template <typename Type = juce::Component>
Type* findNamed (juce::Component& root, const juce::String& name)
{
    for (auto* child : root.getChildren())
    {
        if (auto* typed = dynamic_cast<Type*> (child); typed != nullptr && child->getName() == name)
            return typed;
        if (auto* found = findNamed<Type> (*child, name))
            return found;
    }
    return nullptr;
}

template <typename Type>
Type* findFirst (juce::Component& root)
{
    for (auto* child : root.getChildren())
    {
        if (auto* typed = dynamic_cast<Type*> (child))
            return typed;
        if (auto* found = findFirst<Type> (*child))
            return found;
    }
    return nullptr;
}

template <typename Type = juce::Component>
Type& named (juce::Component& root, const juce::String& name)
{
    if (auto* found = findNamed<Type> (root, name))
        return *found;
    throw std::runtime_error ("missing component: " + name.toStdString());
}

/** The text a slider's value box shows. */
inline juce::String shownText (juce::Slider& slider)
{
    return findFirst<juce::Label> (slider)->getText();
}

/** True when every channel of a differs from b by at most tolerance (of 255). */
inline bool near (juce::Colour a, juce::Colour b, int tolerance = 6)
{
    return std::abs (a.getRed() - b.getRed()) <= tolerance && std::abs (a.getGreen() - b.getGreen()) <= tolerance
        && std::abs (a.getBlue() - b.getBlue()) <= tolerance && std::abs (a.getAlpha() - b.getAlpha()) <= tolerance;
}

/** How many pixels of area are within tolerance of colour. */
inline int countNear (const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour, int tolerance)
{
    int count = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (near (image.getPixelAt (x, y), colour, tolerance))
                ++count;
    return count;
}

/** Renders a component off screen and keeps the picture as fileName under the test output folder. */
inline juce::Image snapshot (juce::Component& component, const juce::String& fileName = {})
{
    auto image = component.createComponentSnapshot (component.getLocalBounds());

    if (fileName.isNotEmpty())
    {
        const juce::File folder (NUVEL_TEST_OUTPUT_DIR);
        folder.createDirectory();
        const auto file = folder.getChildFile (fileName);
        file.deleteFile();
        juce::FileOutputStream stream (file);
        juce::PNGImageFormat().writeImageToStream (image, stream);
    }

    return image;
}

class EditorTest : public ::testing::Test
{
protected:
    juce::Component& canvas() { return *findFirst<nuvel::editor::Canvas> (*editor); }

    void tick() { editor->timerCallback(); }

    void SetUp() override { editor->setVisible (true); }

    NuvelProcessor processor;
    std::unique_ptr<NuvelEditor> editor = std::make_unique<NuvelEditor> (processor);
};
} // namespace editorTests
