#include "UserFolderTestSupport.h"
#include "chords/FactoryPatterns.h"
#include "chords/PatternFile.h"
#include "editor/PatternMenu.h"
#include "editor/Widgets.h"
#include "performer/PatternBuilder.h"
#include "plugins/NuvelProcessor.h"

#include <string>
#include <vector>

// What the editor tells of a file: a notice for a moment or one that lasts, as every panel shows
// it, and what a library menu tells, in which order, when an item is chosen by its text.

using nuvel::Pattern;
using nuvel::editor::TimedNotice;

TEST (EditorTimedNotice, AMomentIsThreeSecondsOfTicksAndALastingNoticeStaysUntilReplaced)
{
    constexpr int moment = 3 * nuvel::editor::refreshRateHz;
    TimedNotice notice;

    EXPECT_TRUE (notice.set ("Saved a.json.", false));
    for (int tick = 1; tick < moment; ++tick)
        ASSERT_FALSE (notice.tick()) << "tick " << tick;
    EXPECT_EQ (notice.text(), "Saved a.json.");
    EXPECT_TRUE (notice.tick()) << "put away with the moment's last tick";
    EXPECT_TRUE (notice.text().isEmpty());
    EXPECT_FALSE (notice.tick()) << "and told so once";

    // The same text again shows nothing new, and its moment begins anew.
    notice.set ("Saved a.json.", false);
    for (int tick = 1; tick < moment; ++tick)
        notice.tick();
    EXPECT_FALSE (notice.set ("Saved a.json.", false));
    for (int tick = 1; tick < moment; ++tick)
        ASSERT_FALSE (notice.tick()) << "tick " << tick;
    EXPECT_TRUE (notice.tick());

    // Lasting, even when it was first shown for a moment; an empty text puts it away at once.
    notice.set ("Could not load b.json: no.", false);
    EXPECT_FALSE (notice.set ("Could not load b.json: no.", true));
    for (int tick = 0; tick < 10 * moment; ++tick)
        ASSERT_FALSE (notice.tick()) << "tick " << tick;
    EXPECT_EQ (notice.text(), "Could not load b.json: no.");
    EXPECT_TRUE (notice.set ({}, false));
    EXPECT_FALSE (notice.set ({}, true));
    EXPECT_FALSE (notice.tick());
}

namespace
{
/** A data folder of the test's own, where the menus find the player's files; gone afterwards. */
class EditorLibraryMenu : public ::testing::Test
{
protected:
    void SetUp() override { dataHome.set (data.getFullPathName()); }
    void TearDown() override { data.deleteRecursively(); }

    ScopedDataHome dataHome;
    const juce::File data = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("nuvel-data", {}, false);
};
} // namespace

// An own file under a factory pattern's name: the text chooses the first item with it, once.
TEST_F (EditorLibraryMenu, AnItemChosenByItsTextIsTheFirstWithItAndTellsTheChangeBeforeTheNotice)
{
    using namespace patternBuilder;
    const auto folder = patternFiles::userFolder();
    ASSERT_TRUE (folder.isAChildOf (data));

    const auto& bossa = factoryPatterns()[6];
    ASSERT_EQ (bossa.name, "Bossa comp");
    const auto own = patternOf (Pattern::Rate::eighth, { rest(), hit().velocity (110) });
    ASSERT_NE (own, bossa.pattern);
    ASSERT_TRUE (patternFiles::write (folder.getChildFile ("Bossa comp.json"), { "Bossa comp", own }).wasOk());
    ASSERT_TRUE (patternFiles::write (folder.getChildFile ("Offbeats.json"), { "Offbeats", own }).wasOk());

    NuvelProcessor processor;
    nuvel::editor::PatternMenu menu (processor);
    std::vector<std::string> told;
    menu.onNotice = [&told] (const juce::String& notice, bool) { told.push_back ("notice: " + notice.toStdString()); };
    menu.onChanged = [&told] { told.push_back ("changed"); };

    menu.chooseItem ("Bossa comp");
    EXPECT_EQ (processor.pattern(), bossa.pattern) << "the factory's, listed before the player's own";
    EXPECT_EQ (told, (std::vector<std::string> { "notice: ", "changed" }));

    told.clear();
    menu.chooseItem ("Offbeats");
    EXPECT_EQ (processor.pattern(), own);
    EXPECT_EQ (told, (std::vector<std::string> { "notice: ", "changed", "notice: Playing the pattern Offbeats." }));
}
