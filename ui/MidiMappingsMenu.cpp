/*
 * Builds the "MIDI Mappings" submenu from a snapshot of MidiLearn's bindings. Each menu action is
 * wrapped so that, when run, it records its change as a MappingStep in the history.
 */
#include "ui/MidiMappingsMenu.h"

#include "state/EditSteps.h"

namespace
{
juce::String arrow()
{
    return juce::String(juce::CharPointer_UTF8(" \xe2\x86\x92 "));
}
} // namespace

// The actions hold weak references: they run after the menu has closed, when the
// plug-in may be gone.
void addMidiMappingsSection(juce::PopupMenu& menu, MidiLearn& midiLearn, EditHistory& history)
{
    const juce::WeakReference<MidiLearn> learn(&midiLearn);
    const juce::WeakReference<EditHistory> steps(&history);
    // recorded turns a name and a change into a menu action that applies the change through
    // MappingStep::record.
    const auto recorded = [learn, steps](const juce::String& name, std::function<void(MidiLearn&)> change)
    {
        return [learn, steps, name, change]
        {
            // The action does nothing if either object has been destroyed by the time the menu
            // item is chosen.
            if (auto* live = learn.get(); live != nullptr && steps != nullptr)
                MappingStep::record(*steps.get(), *live, name, [&] { change(*live); });
        };
    };
    // The list is read once here; the menu shows the bindings as they were when it was opened.
    const auto bindings = midiLearn.getBindings();

    juce::PopupMenu mappings;
    for (const auto& binding : bindings)
    {
        const auto name = Param::table[static_cast<size_t>(binding.parameter)].name;
        juce::PopupMenu entry;
        // Each binding's submenu holds one item that forgets only that binding's parameter.
        entry.addItem("Forget", recorded(MappingStep::describe("Forget", binding.parameter, binding.controller),
                                         [parameter = binding.parameter](MidiLearn& live) { live.forget(parameter); }));
        mappings.addSubMenu("CC " + juce::String(binding.controller) + arrow() + name, entry);
    }
    // An empty list still shows a disabled line.
    if (bindings.empty())
        mappings.addItem("No controller is mapped", false, false, nullptr);
    mappings.addSeparator();
    // "Forget All" is disabled when there is nothing to forget.
    mappings.addItem("Forget All", !bindings.empty(), false,
                     recorded("Forget All MIDI Mappings", [](MidiLearn& live) { live.forgetAll(); }));

    menu.addSubMenu("MIDI Mappings", mappings);
}
