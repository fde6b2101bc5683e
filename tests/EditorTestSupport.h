#pragma once

// Shared pieces of the editor tests: an editor open on a fresh processor, in a window on the
// desktop or not, Nuvel Chords' window on one, on top of the generic component helpers.

#include "ComponentTestSupport.h"
#include "TestParameters.h"
#include "editor/NuvelEditor.h"
#include "editor/Style.h"
#include "editor/Widgets.h"
#include "plugins/NuvelChordsProcessor.h"
#include "plugins/NuvelProcessor.h"

#include <gtest/gtest.h>
#include <juce_audio_utils/juce_audio_utils.h>

#include <memory>

namespace editorTests
{
using namespace componentTests;

class EditorTest : public ::testing::Test
{
protected:
    juce::Component& canvas() { return *findFirst<nuvel::editor::Canvas> (*editor); }

    void tick() { editor->timerCallback(); }

    void SetUp() override { editor->setVisible (true); }

    // The window opens at 100 % whatever the screen the tests run on.
    StandInScreen screen { { 0, 0, 1920, 1080 } };
    NuvelProcessor processor;
    std::unique_ptr<NuvelEditor> editor = std::make_unique<NuvelEditor> (processor, processor.outputLevel);
};

/** The editor in a window on the desktop, where it takes clicks where they can be seen; its X
    errors its host would keep to itself. A test may take it off and close it first. */
class DesktopEditorTest : public EditorTest
{
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        editor->addToDesktop (0);
    }

    void TearDown() override
    {
        if (editor != nullptr)
            editor->removeFromDesktop();
    }

private:
    QuietXErrors quietXErrors;
};

/** Nuvel Chords' window on a processor ready to play at 48 kHz in blocks of 500 samples, at its
    own tempo (120 BPM), opened at 100 % whatever the screen the tests run on. */
struct ChordsWindow
{
    ChordsWindow()
    {
        editor.setVisible (true);
        processor.setPlayConfigDetails (0, 0, 48000.0, 500);
        processor.prepareToPlay (48000.0, 500);
        setParameter (processor, "sync", 0.0f);
    }

    StandInScreen screen { { 0, 0, 1920, 1080 } };
    NuvelChordsProcessor processor;
    NuvelEditor editor { processor, processor.keysOut };
};
} // namespace editorTests
