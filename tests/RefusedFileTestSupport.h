#pragma once

// The user's own files (chord sets, patterns, progressions) that are damaged or foreign are
// refused with their reason, and what they were read into is left as it was.

#include "ControllerMapTestSupport.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <string>
#include <vector>

namespace refusedFileTests
{
/** A file's text, the name it is written under and told by, and the reason it is refused for. */
struct RefusedFile
{
    const char* name;
    std::string text;
    juce::String reason;
};

/** Each file, written in a temporary folder and read by read into a copy of before, fails with
    its reason, and expectUnchanged (copy, name) checks the copy is as it was; a file that does not
    exist fails too. */
template <typename Value, typename Read, typename ExpectUnchanged>
void expectEachRefused (const std::vector<RefusedFile>& files, Read read, const Value& before, ExpectUnchanged expectUnchanged)
{
    controllerTests::TemporaryFolder folder;
    for (const auto& c : files)
    {
        const auto file = folder.file (juce::String (c.name) + ".json");
        ASSERT_TRUE (file.replaceWithData (c.text.data(), c.text.size()));

        auto value = before;
        const auto result = read (file, value);
        EXPECT_TRUE (result.failed()) << c.name;
        EXPECT_EQ (result.getErrorMessage(), c.reason) << c.name;
        expectUnchanged (value, c.name);
    }

    Value missing;
    EXPECT_EQ (read (folder.file ("missing.json"), missing).getErrorMessage(), "The file does not exist.");
}
} // namespace refusedFileTests
