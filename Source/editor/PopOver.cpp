#include "editor/PopOver.h"

namespace nuvel::editor
{
PopOver::~PopOver()
{
    close();
}

void PopOver::show (std::unique_ptr<juce::Component> panel, juce::Rectangle<int> targetArea, juce::Component& parent)
{
    close();
    content = std::move (panel);
    callOut = std::make_unique<juce::CallOutBox> (*content, targetArea, &parent);

    // The box ends its modal state when dismissed; the end is reported later, from the message
    // loop. By then this box may have been replaced or deleted with the editor: only a box that
    // still exists (and so still belongs to this PopOver) is closed here.
    juce::Component::SafePointer<juce::CallOutBox> shown (callOut.get());
    callOut->enterModalState (true, juce::ModalCallbackFunction::create ([this, shown] (int)
    {
        if (shown != nullptr)
            close();
    }));
}

void PopOver::close()
{
    const auto wasOpen = callOut != nullptr;
    callOut.reset();
    content.reset();

    if (wasOpen && onClose)
        onClose();
}

juce::Rectangle<int> PopOver::coveredArea() const
{
    if (callOut == nullptr || callOut->getParentComponent() == nullptr)
        return {};

    return callOut->getParentComponent()->getLocalArea (content.get(), content->getLocalBounds());
}
} // namespace nuvel::editor
