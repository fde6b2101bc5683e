#pragma once

// The folders of the user's own files (chord sets, patterns) follow XDG_DATA_HOME; tests change it
// for a while and put back what it was, and never reach the real user folder.

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <cstdlib>
#include <functional>
#include <optional>
#include <string>

/** XDG_DATA_HOME as a test sets it, put back as it was at the end of the test. */
class ScopedDataHome
{
public:
    ScopedDataHome()
    {
        if (const auto* value = std::getenv (variable))
            saved = value;
    }

    ~ScopedDataHome()
    {
        if (saved)
            setenv (variable, saved->c_str(), 1);
        else
            unsetenv (variable);
    }

    void set (const juce::String& value) { setenv (variable, value.toRawUTF8(), 1); }
    void unset() { unsetenv (variable); }

private:
    static constexpr const char* variable = "XDG_DATA_HOME";
    std::optional<std::string> saved;
};

/** The folder is subfolder of nuvel in XDG_DATA_HOME when that is absolute, else in
    ~/.local/share; the files listed are its JSON files by name, which writeFile makes. */
inline void expectFolderFollowsXdgDataHome (const std::function<juce::File()>& folder, const char* subfolder,
                                            const std::function<void (const juce::File&)>& writeFile,
                                            const std::function<juce::Array<juce::File>()>& listFiles)
{
    ScopedDataHome dataHome;
    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    const auto byDefault = home.getChildFile (".local/share/nuvel").getChildFile (subfolder);

    dataHome.unset();
    EXPECT_EQ (folder(), byDefault);
    dataHome.set ("relative/data");
    EXPECT_EQ (folder(), byDefault) << "a relative one is ignored";
    const auto elsewhere = home.getChildFile ("data");
    dataHome.set (elsewhere.getFullPathName());
    EXPECT_EQ (folder(), elsewhere.getChildFile ("nuvel").getChildFile (subfolder));

    writeFile (folder().getChildFile ("b.json"));
    writeFile (folder().getChildFile ("a.json"));
    ASSERT_TRUE (folder().getChildFile ("notes.txt").replaceWithText ("not listed"));
    const auto files = listFiles();
    ASSERT_EQ (files.size(), 2);
    EXPECT_EQ (files[0].getFileName(), "a.json");
    EXPECT_EQ (files[1].getFileName(), "b.json");
    elsewhere.deleteRecursively();
}
