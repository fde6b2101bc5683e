#include "editor/Style.h"

#include "instruments/ControllerFont.h"

namespace nuvel::editor
{
juce::Font font (float size, bool bold)
{
    return instruments::ui::controllerFont (size, bold);
}
} // namespace nuvel::editor
