#include "ui/MidiMappingsMenu.h"

namespace
{
juce::String arrow()
{
    return juce::String(juce::CharPointer_UTF8(" \xe2\x86\x92 "));
}
} // namespace

// The actions hold a weak reference: they run after the menu has closed, when the
// plug-in may be gone.
void addMidiMappingsSection(juce::PopupMenu& menu, MidiLearn& midiLearn)
{
    const juce::WeakReference<MidiLearn> learn(&midiLearn);
    const auto bindings = midiLearn.getBindings();

    juce::PopupMenu mappings;
    for (const auto& binding : bindings)
    {
        juce::PopupMenu entry;
        entry.addItem("Forget",
                      [learn, parameter = binding.parameter]
                      {
                          if (learn != nullptr)
                              learn->forget(parameter);
                      });
        mappings.addSubMenu("CC " + juce::String(binding.controller) + arrow() +
                                Param::table[static_cast<size_t>(binding.parameter)].name,
                            entry);
    }
    if (bindings.empty())
        mappings.addItem("No controller is mapped", false, false, nullptr);
    mappings.addSeparator();
    mappings.addItem("Forget All", !bindings.empty(), false,
                     [learn]
                     {
                         if (learn != nullptr)
                             learn->forgetAll();
                     });

    menu.addSubMenu("MIDI Mappings", mappings);
}
