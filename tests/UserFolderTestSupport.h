#pragma once

// The folders of the user's own files (chord sets, patterns) follow XDG_DATA_HOME, and the settings
// XDG_CONFIG_HOME; tests change them for a while and put back what they were, and never reach the
// real user folders.

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <cstdlib>
#include <functional>
#include <optional>
#include <string>

/** An environment variable as a test sets it, put back as it was at the end of the test. */
class ScopedVariable
{
public:
    explicit ScopedVariable (const char* nameToUse) : name (nameToUse)
    {
        if (const auto* value = std::getenv (name))
            saved = value;
    }

    ~ScopedVariable()
    {
        if (saved)
            setenv (name, saved->c_str(), 1);
        else
            unsetenv (name);
    }

    void set (const juce::String& value) { setenv (name, value.toRawUTF8(), 1); }
    void unset() { unsetenv (name); }

private:
    const char* const name;
    std::optional<std::string> saved;

    JUCE_DECLARE_NON_COPYABLE (ScopedVariable)
};

/** XDG_DATA_HOME as a test sets it, put back as it was at the end of the test. */
class ScopedDataHome : public ScopedVariable
{
public:
    ScopedDataHome() : ScopedVariable ("XDG_DATA_HOME") {}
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
