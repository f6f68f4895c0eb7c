/*
 * Turns a right-click on a knob, fader or toggle into a menu for its parameter and carries out the
 * chosen item. attach stores the control by its parameter index and replaces its onPopupMenu. show
 * builds the menu and handles the result asynchronously, only while the control still exists.
 * Value changes and mappings become history steps. As a MidiLearn listener it moves the learn
 * highlight, and when learning ends with a new controller it records the mapping and shows a
 * bubble. At most one EditorDialog is open at a time; opening another deletes the previous one.
 */
#include "ui/ControlMenu.h"

#include "parameters/NumberText.h"
#include "parameters/ParameterLayout.h"
#include "parameters/TypedValue.h"
#include "state/EditSteps.h"
#include "ui/MenuPlacement.h"
#include "ui/Palette.h"

namespace
{
constexpr int messageMilliseconds = 3000;
constexpr float messageFontHeight = 15.0f;

// Indexes by the enum's numeric value, the same position used for parameters, controls and
// sections.
const Param::Spec& specOf(Param::Index parameter)
{
    return Param::table[static_cast<size_t>(parameter)];
}

const juce::String enterValueTitle{ "Enter Value" };

juce::String enterValueItemText()
{
    // The menu item is the dialog title with one character appended; the dialog itself uses the
    // bare title.
    return enterValueTitle + juce::String(juce::CharPointer_UTF8("\xe2\x80\xa6"));
}
} // namespace

ControlMenu::ControlMenu(juce::Component& shownIn, juce::AudioProcessorValueTreeState& parameterTree, MidiLearn& learn,
                         EditHistory& editHistory)
    : view(shownIn), midiLearn(learn), history(editHistory)
{
    // Resolved once by ID, in the order of allParameterIDs, so each parameter's slot matches its
    // Param::Index.
    for (size_t i = 0; i < parameters.size(); ++i)
        parameters[i] = parameterTree.getParameter(allParameterIDs[i].getParamID());

    // Escape pressed over the highlighted control cancels learning.
    highlight.onEscape = [this] { midiLearn.stopLearning(); };
    bubble.setColour(juce::BubbleComponent::backgroundColourId, Palette::buttonOff);
    bubble.setColour(juce::BubbleComponent::outlineColourId, Palette::buttonOn);
    bubble.setAlwaysOnTop(true);
    // From here on, midiLearnChanged and controllerRefused run for every learning change, until
    // the destructor removes this listener.
    midiLearn.addListener(this);
}

// Learning belongs to the open editor: closing it cancels.
ControlMenu::~ControlMenu()
{
    // The listener is removed before learning stops, so that stop cannot reach midiLearnChanged,
    // and no step or bubble comes from closing.
    midiLearn.removeListener(this);
    midiLearn.stopLearning();
    // The dialog belongs to its host's modal state, not to this object. The SafePointer is null if
    // the dialog is already gone, and deleting null does nothing.
    delete openDialog.getComponent();
}

void ControlMenu::attach(RotaryKnob& knob, Param::Index parameter)
{
    attach(knob, knob.slider.onPopupMenu, parameter);
}

void ControlMenu::attach(VerticalSlider& fader, Param::Index parameter)
{
    attach(fader, fader.slider.onPopupMenu, parameter);
}

void ControlMenu::attach(ToggleButton& toggle, Param::Index parameter)
{
    attach(toggle, toggle.button.onPopupMenu, parameter);
}

void ControlMenu::attach(juce::Component& control, std::function<void()>& onPopupMenu, Param::Index parameter)
{
    controls[static_cast<size_t>(parameter)] = &control;
    onPopupMenu = [this, parameter] { show(parameter); };
}

void ControlMenu::addSection(Param::Index parameter, Section section)
{
    sections[static_cast<size_t>(parameter)] = std::move(section);
}

juce::PopupMenu ControlMenu::buildMenu(Param::Index parameter) const
{
    juce::PopupMenu menu;
    // The item is ticked while this parameter is learning, so choosing it again cancels learning
    // (see toggleLearning).
    menu.addItem(learnItem, "Learn MIDI CC", true, midiLearn.getLearningParameter() == parameter);
    if (const int controller = midiLearn.getController(parameter); controller != ControllerMap::none)
        menu.addItem(forgetItem, "Forget CC " + juce::String(controller));
    menu.addSeparator();
    menu.addItem(defaultValueItem, "Default Value");
    menu.addItem(enterValueItem, enterValueItemText());
    // A parameter without a section has an empty std::function and gets no extra separator.
    if (const auto& section = sections[static_cast<size_t>(parameter)])
    {
        menu.addSeparator();
        section(menu);
    }
    addHostItems(menu, parameter);
    return menu;
}

// The host's items keep their own actions and come back with no result of ours.
void ControlMenu::addHostItems(juce::PopupMenu& menu, Param::Index parameter) const
{
    // If view has no enclosing plug-in editor, or the editor has no host context, the menu gets no
    // host items.
    auto* editor = view.findParentComponentOfClass<juce::AudioProcessorEditor>();
    auto* context = editor != nullptr ? editor->getHostContext() : nullptr;
    if (context == nullptr)
        return;
    const auto hostMenu = context->getContextMenuForParameter(parameters[static_cast<size_t>(parameter)]);
    if (hostMenu == nullptr)
        return;
    const auto hostItems = hostMenu->getEquivalentPopupMenu();
    if (hostItems.getNumItems() == 0)
        return;

    menu.addSeparator();
    for (juce::PopupMenu::MenuItemIterator it(hostItems); it.next();)
        menu.addItem(it.getItem());
}

void ControlMenu::show(Param::Index parameter)
{
    auto* control = controls[static_cast<size_t>(parameter)];
    // The SafePointer guards against the control being deleted while the menu is open. A dismissed
    // menu reports 0, which choose ignores.
    buildMenu(parameter).showMenuAsync(
        MenuPlacement::atMouse(*control),
        [this, target = juce::Component::SafePointer<juce::Component>(control), parameter](int item)
        {
            if (target != nullptr)
                choose(parameter, item);
        });
}

void ControlMenu::choose(Param::Index parameter, int item)
{
    auto& value = *parameters[static_cast<size_t>(parameter)];
    switch (item)
    {
        case learnItem: toggleLearning(parameter); break;
        case forgetItem: forget(parameter); break;
        // The default is normalized, so it is turned into the plain value that setValue expects,
        // and setValue turns it back.
        case defaultValueItem: setValue(parameter, value.convertFrom0to1(value.getDefaultValue())); break;
        case enterValueItem: askForValue(parameter); break;
        default: break;
    }
}

void ControlMenu::toggleLearning(Param::Index parameter)
{
    if (midiLearn.getLearningParameter() == parameter)
        midiLearn.stopLearning();
    else
        midiLearn.startLearning(parameter);
}

void ControlMenu::forget(Param::Index parameter)
{
    // The forget runs inside MappingStep::record, so it is captured as one history step, named
    // after the controller it removes.
    MappingStep::record(history, midiLearn,
                        MappingStep::describe("Forget", parameter, midiLearn.getController(parameter)),
                        [this, parameter] { midiLearn.forget(parameter); });
}

void ControlMenu::setValue(Param::Index parameter, float plainValue)
{
    auto& value = *parameters[static_cast<size_t>(parameter)];
    const float before = value.getValue();
    // The step is added only if the normalized value really moved. Choosing Default Value on a
    // parameter already at its default records nothing.
    ParameterStep::setAsGesture(value, value.convertTo0to1(plainValue));
    if (!juce::approximatelyEqual(before, value.getValue()))
        history.add(std::make_unique<ParameterStep>(value, parameter, before, value.getValue()));
}

void ControlMenu::askForValue(Param::Index parameter)
{
    const auto& value = *parameters[static_cast<size_t>(parameter)];
    const float plain = value.convertFrom0to1(value.getValue());
    const auto* choice = dynamic_cast<const juce::AudioParameterChoice*>(&value);
    // A choice parameter shows its current choice name; any other shows its plain value as
    // formatted text.
    const auto current = choice != nullptr ? choice->getCurrentChoiceName() : formatNumber(plain);

    auto dialog = EditorDialog::textInput(
        enterValueTitle, juce::String(specOf(parameter).name) + ": " + valuesTaken(parameter) + ":", current, "Set");
    // The dialog may be deleted before it reports, by a later showDialog or by the destructor. The
    // SafePointer then makes the callback skip reading the field.
    juce::Component::SafePointer<EditorDialog> window(dialog.get());
    showDialog(parameter, std::move(dialog),
               [this, parameter, window](int result)
               {
                   // 1 is the confirm ("Set") result of a textInput dialog; Cancel and Escape give
                   // 0.
                   if (result == 1 && window != nullptr)
                       takeTypedValue(parameter, window->getFieldText());
               });
}

// Bad text changes nothing and says what the parameter takes.
void ControlMenu::takeTypedValue(Param::Index parameter, const juce::String& text)
{
    const auto typed = TypedValue::read(*parameters[static_cast<size_t>(parameter)], text);
    if (typed.problem == TypedValue::Problem::none)
    {
        setValue(parameter, typed.value);
        return;
    }

    // The message reads, for example, "7x" is not a value for <name>. It takes <range>.; an
    // out-of-range entry quotes the trimmed text without quotation marks.
    const auto what = typed.problem == TypedValue::Problem::outOfRange ? text.trim() + " is out of range for "
                                                                       : "\"" + text + "\" is not a value for ";
    showDialog(parameter,
               EditorDialog::message("Value Not Set",
                                     what + specOf(parameter).name + ". It takes " + valuesTaken(parameter) + "."),
               [](int) {});
}

// What the parameter takes, in its own units: "0 to 100 %", "Off, Legato, Always or 0 to 2".
juce::String ControlMenu::valuesTaken(Param::Index parameter) const
{
    const juce::String label(specOf(parameter).label);
    // The unit label is appended with a space only when the spec has one.
    return describeRange(*parameters[static_cast<size_t>(parameter)]) + (label.isEmpty() ? "" : " " + label);
}

void ControlMenu::showDialog(Param::Index parameter, std::unique_ptr<EditorDialog> dialog,
                             std::function<void(int)> onResult)
{
    // Deleting the old dialog makes it report 0, so its callback takes no action.
    delete openDialog.getComponent();
    auto* control = controls[static_cast<size_t>(parameter)];
    openDialog =
        EditorDialog::show(*control, std::move(dialog),
                           [target = juce::Component::SafePointer<juce::Component>(control), onResult](int result)
                           {
                               if (target != nullptr)
                                   onResult(result);
                           });
}

// A short note beside the control, in the editor's canvas so it shares its scale.
void ControlMenu::tell(juce::Component& control, const juce::String& message)
{
    // The bubble is re-parented into the control's canvas on each call. With no canvas found, it
    // stays where it was.
    if (auto* canvas = MenuPlacement::canvasOf(control))
        canvas->addChildComponent(bubble);

    juce::AttributedString text;
    text.append(message, juce::Font(messageFontHeight), Palette::caption);
    bubble.showAt(&control, text, messageMilliseconds, true, false);
}

void ControlMenu::midiLearnChanged()
{
    const auto learning = midiLearn.getLearningParameter();
    // -1 stands for no parameter learning, the same encoding as shownLearning.
    const int nowLearning = learning ? static_cast<int>(*learning) : -1;
    // Notifications that leave the same parameter learning, or none learning, change nothing
    // shown.
    if (nowLearning == shownLearning)
        return;

    // finished is the parameter whose learning just ended. previousController is the controller it
    // had when its learning began, and the newly learning parameter's current controller is stored
    // for later. For example, parameter 3 starts learning with no CC; CC 20 binds it; learning
    // stops; finished is 3, previousController is none, and a step from none to 20 is recorded.
    const int finished = std::exchange(shownLearning, nowLearning);
    const int previousController =
        std::exchange(controllerBeforeLearning, learning ? midiLearn.getController(*learning) : ControllerMap::none);
    highlight.showOver(learning ? controls[static_cast<size_t>(*learning)] : nullptr);

    // Nothing was learning before, or that parameter has no attached control, so no step or bubble
    // is shown.
    if (finished < 0 || controls[static_cast<size_t>(finished)] == nullptr)
        return;
    const auto parameter = static_cast<Param::Index>(finished);
    const int controller = midiLearn.getController(parameter);
    // Cancelling, or binding the controller it already had, records nothing.
    if (controller == ControllerMap::none || controller == previousController)
        return;
    history.add(std::make_unique<MappingStep>(
        midiLearn, MappingStep::describe("Learn", parameter, controller),
        std::vector<MappingStep::Change>{ { parameter, previousController, controller } }));
    tell(*controls[static_cast<size_t>(finished)],
         "CC " + juce::String(controller) + " moves " + specOf(parameter).name);
}

void ControlMenu::controllerRefused(int controller)
{
    // A refused controller is reported only beside a control that is currently learning.
    if (shownLearning >= 0 && controls[static_cast<size_t>(shownLearning)] != nullptr)
        tell(*controls[static_cast<size_t>(shownLearning)],
             "CC " + juce::String(controller) + " has a fixed meaning and can't be learned");
}
