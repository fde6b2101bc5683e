#include "ControllerMapTestSupport.h"

#include <algorithm>
#include <atomic>
#include <thread>

using namespace controllerTests;

namespace
{
// Publication c binds knob k to controller 8 * (c / 16 % 7) + k on channel c % 16 + 1, so one
// counter decides every knob's source and a copy mixing two publications shows up as knobs
// answering to different counters.
constexpr int publicationKinds = 16 * 7;

int channelOf (int counter) { return counter % 16 + 1; }
int numberOf (int counter, int knob) { return 8 * (counter / 16 % 7) + knob; }

Map::Bindings publication (int counter)
{
    Map::Bindings bindings {};
    for (int knob = 0; knob < Map::numKnobs; ++knob)
        bindings[(size_t) (Map::firstKnobSlot + knob)] = ccSource (channelOf (counter), numberOf (counter, knob), knob % 4);

    return bindings;
}

using ControllerMapConcurrency = MapTest;
} // namespace

TEST_F (ControllerMapConcurrency, AudioSideOnlyRoutesWithWholePublications)
{
    std::atomic<bool> stop { false };

    std::thread writer ([&] {
        for (int counter = 0; ! stop.load(); counter = (counter + 1) % publicationKinds)
            map.replaceBindings (publication (counter), Map::customProfile);
    });

    int copiesSeen = 0;
    int tornCopies = 0;

    for (int block = 0; block < 3000; ++block)
    {
        map.syncAudioBindings();

        // Every knob must answer to the same publication, and to exactly one.
        std::array<int, Map::numKnobs> answeredBy;
        answeredBy.fill (-1);
        int answers = 0;

        for (int counter = 0; counter < publicationKinds; ++counter)
            for (int knob = 0; knob < Map::numKnobs; ++knob)
            {
                const auto event = map.handleMidi (cc (channelOf (counter), numberOf (counter, knob), 1), false);
                if (event.type == Map::knob && event.slot == knob)
                {
                    answeredBy[(size_t) knob] = counter;
                    ++answers;
                }
                else if (event.type != Map::pass)
                {
                    ++tornCopies;
                }
            }

        if (answers == 0)
            continue;

        ++copiesSeen;
        const auto wholeCopy = answers == Map::numKnobs
                            && std::all_of (answeredBy.begin(), answeredBy.end(), [&] (int c) { return c == answeredBy[0]; });
        if (! wholeCopy)
            ++tornCopies;
    }

    stop = true;
    writer.join();
    EXPECT_GT (copiesSeen, 0);
    EXPECT_EQ (tornCopies, 0);
}
