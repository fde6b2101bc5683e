#pragma once

// Shared pieces of the editor tests: an editor open on a fresh processor, on top of the generic
// component helpers.

#include "ComponentTestSupport.h"
#include "editor/NuvelEditor.h"
#include "editor/Style.h"
#include "editor/Widgets.h"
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
} // namespace editorTests
