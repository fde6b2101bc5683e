#include "ControllerMapTestSupport.h"

#include <optional>
#include <vector>

using namespace controllerTests;

namespace
{
constexpr float step = 1.0f / 127.0f;

class ControllerMapKnobs : public MapTest
{
protected:
    void bindKnob (int knob, int mode, bool pickup) { bind (Map::firstKnobSlot + knob, ccSource (1, 24 + knob, mode, pickup)); }

    /** One knob message as the instrument handles it: apply the value and report it back. */
    std::optional<float> turn (int knob, int value)
    {
        auto result = -1.0f;
        if (! map.macroValue (knob, value, parameter, result))
            return std::nullopt;

        parameter = result;
        map.setKnobParameter (knob, parameter);
        return result;
    }

    float parameter = 0.5f;
};
} // namespace

TEST_F (ControllerMapKnobs, BadKnobOrValueProducesNothing)
{
    bindKnob (0, 0, false);

    for (auto knob : { -1, 8 })
    {
        auto result = 0.25f;
        EXPECT_FALSE (map.macroValue (knob, 100, 0.5f, result));
        EXPECT_EQ (result, 0.25f);
    }

    auto result = 0.25f;
    EXPECT_FALSE (map.macroValue (0, 100, std::numeric_limits<float>::quiet_NaN(), result));
    EXPECT_FALSE (map.macroValue (0, 100, std::numeric_limits<float>::infinity(), result));
    EXPECT_EQ (result, 0.25f);
}

TEST_F (ControllerMapKnobs, RelativeEncodings)
{
    const struct
    {
        int mode;
        float start;
        int value;
        float expected;
    } cases[] = {
        { 1, 1.0f, 65, 1.0f },
        { 1, 1.0f, 63, 1.0f - step },
        { 1, 0.5f, 64, 0.5f },
        { 1, 0.5f, 74, 0.5f + 10 * step },
        { 1, 0.0f, 0, 0.0f },
        { 2, 0.5f, 127, 0.5f - step },
        { 2, 0.5f, 1, 0.5f + step },
        { 2, 0.6f, 64, 0.6f - 64 * step },
        { 2, 0.5f, 0, 0.5f },
        { 3, 0.5f, 65, 0.5f - step },
        { 3, 0.5f, 3, 0.5f + 3 * step },
        { 3, 0.5f, 64, 0.5f },
        { 3, 0.5f, 0, 0.5f },
        { 3, 0.9f, 63, 1.0f },
        { 3, 0.1f, 127, 0.0f },
    };

    for (const auto& c : cases)
    {
        // Pickup never holds a relative knob back.
        bindKnob (2, c.mode, true);
        parameter = c.start;
        const auto produced = turn (2, c.value);
        ASSERT_TRUE (produced.has_value()) << "mode " << c.mode << " value " << c.value;
        EXPECT_NEAR (*produced, c.expected, 1.0e-6f) << "mode " << c.mode << " value " << c.value;
    }
}

TEST_F (ControllerMapKnobs, RelativeKnobKeepsFractionsASteppedParameterSwallows)
{
    bindKnob (0, 1, false);
    auto result = 0.0f;

    ASSERT_TRUE (map.macroValue (0, 65, 0.5f, result));
    map.setKnobParameter (0, 0.5f);
    ASSERT_TRUE (map.macroValue (0, 65, 0.5f, result));
    EXPECT_NEAR (result, 0.5f + 2 * step, 1.0e-6f);
}

TEST_F (ControllerMapKnobs, AbsoluteWithoutPickupJumps)
{
    bindKnob (1, 0, false);
    parameter = 0.3f;
    EXPECT_EQ (turn (1, 127), 1.0f);
    EXPECT_EQ (turn (1, 0), 0.0f);
}

TEST_F (ControllerMapKnobs, PickupEngagesByNearnessOrCrossing)
{
    const struct
    {
        float start;
        std::vector<int> values;
        std::vector<bool> applied;
    } cases[] = {
        { 0.5f, { 64 }, { true } },
        { 0.5f, { 63 }, { true } },
        { 0.5f, { 127 }, { false } },
        { 0.5f, { 0, 127 }, { false, true } },
        { 0.3f, { 10, 30, 45, 20 }, { false, false, true, true } },
        { 0.3f, { 100, 80, 60, 38 }, { false, false, false, true } },
        { 0.0f, { 1, 127 }, { true, true } },
        // One controller step away even where the float quotients lie a rounding error further apart.
        { 8.0f / 127.0f, { 9 }, { true } },
        { 18.0f / 127.0f, { 17 }, { true } },
        { 8.0f / 127.0f, { 10 }, { false } },
    };

    for (size_t n = 0; n < std::size (cases); ++n)
    {
        // A source of its own for each case, so that each starts with a fresh knob state.
        const auto& c = cases[n];
        bind (Map::firstKnobSlot + 3, ccSource (1, 40 + (int) n));
        parameter = c.start;

        for (size_t i = 0; i < c.values.size(); ++i)
        {
            const auto before = parameter;
            const auto produced = turn (3, c.values[i]);
            EXPECT_EQ (produced.has_value(), c.applied[i]) << "start " << c.start << " message " << i;
            EXPECT_EQ (parameter, c.applied[i] ? (float) c.values[i] / 127.0f : before);
        }
    }
}

TEST_F (ControllerMapKnobs, OutsideChangeOfTheParameterRearmsPickup)
{
    bindKnob (0, 0, true);
    parameter = 0.5f;
    ASSERT_TRUE (turn (0, 64));
    ASSERT_TRUE (turn (0, 10));

    parameter = 0.8f; // automation moved it
    EXPECT_FALSE (turn (0, 20));
    EXPECT_FALSE (turn (0, 90));
    EXPECT_TRUE (turn (0, 110));

    // Within the tolerance the parameter counts as unmoved.
    parameter += 5.0e-7f;
    EXPECT_TRUE (turn (0, 5));
}

TEST_F (ControllerMapKnobs, OnlyAKnobsOwnBindingRearmsItsPickup)
{
    bindKnob (0, 0, true);
    parameter = 0.5f;
    ASSERT_TRUE (turn (0, 64));

    // Other slots' sources and formats change, and the audio side copies them: still engaged.
    bind (9, ccSource (1, 25, 2, true));
    bind (2, noteSource (3, 40));
    EXPECT_TRUE (turn (0, 100));

    // Its own source: far from the value it waits again, near it takes over.
    bind (8, ccSource (1, 40));
    EXPECT_FALSE (turn (0, 10));
    EXPECT_TRUE (turn (0, 101));

    // Its own format: relative never waits; back to absolute it waits again.
    bind (8, ccSource (1, 40, 1));
    EXPECT_TRUE (turn (0, 65));
    bind (8, ccSource (1, 40, 0));
    EXPECT_FALSE (turn (0, 10));

    // Its own pickup switch: off jumps at once; on again waits.
    bind (8, ccSource (1, 40, 0, false));
    EXPECT_TRUE (turn (0, 10));
    bind (8, ccSource (1, 40, 0, true));
    EXPECT_FALSE (turn (0, 90));
}
