/*
 * Runs the preset bar: it builds the preset box's menu from the preset manager's list, loads
 * presets through the edit history, and keeps a modified flag that it shows as a marker and stores
 * on the state tree's root. Tree listeners feed parameter changes into isModification, which
 * compares them with the manager's reference tree, and they hop to the message thread before
 * touching the box. Saving and deleting go through asynchronous dialogs, one at a time, whose
 * callbacks are guarded by SafePointers so they do nothing once the panel or dialog is gone.
 */
#include "ui/PresetPanel.h"

#include "parameters/NumberText.h"
#include "presets/PresetProperties.h"
#include "state/EditSteps.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr int buttonWidth = 50;
constexpr int buttonHeight = 20;
constexpr int buttonGap = 5;
constexpr int stepButtonWidth = 30;
// A section's menu starts a new column after every 17th item it holds.
constexpr int itemsPerColumn = 17;
// One byte less than the size of Preset::name. Length is checked in UTF-8 bytes, so names with
// multi-byte characters reach the limit with fewer characters than the message states.
constexpr size_t maxNameBytes = sizeof(Preset::name) - 1;

const juce::String presetFolderHint = "Check that the preset folder exists and can be written to:\n";

juce::String quoted(const juce::String& name)
{
    return "\"" + name + "\"";
}

// Only words the reason for a name that isValidPresetName has already refused: empty first, then
// too long, else the general rule on characters.
juce::String describeInvalidName(const juce::String& name)
{
    if (name.isEmpty())
        return "Please enter a name for the preset.";
    if (name.getNumBytesAsUTF8() > maxNameBytes)
        return "Preset names can be at most " + juce::String(maxNameBytes) + " characters long.";
    return quoted(name) + " can't be used as a preset name. Names can't contain / \\ : * ? \" < > |, "
                          "control characters or \"..\", and can't start with a point.";
}

// Climbs parents until one has none, so the flag lands on the root even when the change came from
// a parameter's child tree.
juce::ValueTree rootOf(juce::ValueTree tree)
{
    while (tree.getParent().isValid())
        tree = tree.getParent();
    return tree;
}
} // namespace

void PresetBox::showPopup()
{
    // Without a handler the ordinary drop-down list opens.
    if (onOpen == nullptr)
    {
        juce::ComboBox::showPopup();
        return;
    }
    hidePopup(); // the box counts the click as an open list until told otherwise
    onOpen();
}

PresetPanel::PresetPanel(Service::PresetManager& manager, juce::AudioProcessorValueTreeState& state,
                         EditHistory& editHistory)
    : presetManager(manager), apvts(state), history(editHistory)
{
    configureButton(saveButton, "Save");
    configureButton(deleteButton, "Delete");
    configureButton(previousPresetButton, "<");
    configureButton(nextPresetButton, ">");

    presetList.setTextWhenNothingSelected("-- No Preset Selected --");
    presetList.setMouseCursor(juce::MouseCursor::PointingHandCursor);
    presetList.setWantsKeyboardFocus(false);
    addAndMakeVisible(presetList);
    presetList.addListener(this);

    // Listening to the whole state lets parameter changes in child trees reach
    // valueTreePropertyChanged.
    apvts.state.addListener(this);

    // Reads the flag the state already holds, so a panel built for changed state shows the marker
    // at once; only the value 1 counts as modified.
    presetModified = parseInteger(apvts.state[PresetProperty::presetParamsDidChange].toString()) == 1;
    rebuildPresetList();
}

PresetPanel::~PresetPanel()
{
    // A dialog still open is deleted with the panel; if it has already gone, the SafePointer
    // yields null and nothing is deleted.
    delete openDialog.getComponent();
    for (auto* button : { &saveButton, &deleteButton, &previousPresetButton, &nextPresetButton })
        button->removeListener(this);
    presetList.removeListener(this);
    apvts.state.removeListener(this);
}

void PresetPanel::configureButton(juce::Button& button, const juce::String& text)
{
    button.setButtonText(text);
    button.setMouseCursor(juce::MouseCursor::PointingHandCursor);
    button.setWantsKeyboardFocus(false); // no typing here: the keys stay with the host
    addAndMakeVisible(button);
    button.addListener(this);
}

void PresetPanel::paint(juce::Graphics& g)
{
    g.fillAll(getLookAndFeel().findColour(juce::ResizableWindow::backgroundColourId));
    g.setFont(17.0f);
    g.setColour(juce::Colours::whitesmoke);

    // Rebuilt on every paint; "VST3" is appended only when the host loaded the VST3 wrapper.
    versionText = " v." + juce::String(JucePlugin_VersionString) + "  ";
    if (juce::PluginHostType::getPluginLoadedAs() == juce::AudioProcessor::wrapperType_VST3)
        versionText << "VST3";
    g.drawText(versionText, 0, 0, getWidth(), versionLineHeight, juce::Justification::right, true);
}

// The box spans the bar under the version line; "<" and ">" sit at the bottom left,
// "Delete" and "Save" at the bottom right.
void PresetPanel::resized()
{
    const int w = getWidth();
    const int h = getHeight();
    // Buttons sit 30 px above the bottom and are 20 px high. With a width of 400, Save starts at x
    // 350 and Delete at 295, while "<" starts at 0 and ">" at 35.
    const int buttonY = h - 30;
    presetList.setBounds(0, versionLineHeight, w, h / 2);
    saveButton.setBounds(w - buttonWidth, buttonY, buttonWidth, buttonHeight);
    deleteButton.setBounds(saveButton.getX() - buttonWidth - buttonGap, buttonY, buttonWidth, buttonHeight);
    previousPresetButton.setBounds(0, buttonY, stepButtonWidth, buttonHeight);
    nextPresetButton.setBounds(stepButtonWidth + buttonGap, buttonY, stepButtonWidth, buttonHeight);
}

// Lists the factory presets, the library by category, then the user preset files, each
// kind in its own sub-menu; item IDs are list positions plus one. Selects the current
// preset (the last entry of that name, else the first entry) and shows the modified
// marker when it is set.
void PresetPanel::rebuildPresetList()
{
    // Cleared without notification, so emptying the box loads nothing.
    presetList.clear(juce::dontSendNotification);

    struct Section
    {
        juce::PopupMenu menu;
        int items = 0;
    };
    using Kind = Service::PresetManager::Kind;
    const auto& categories = SoundLibrary::categories();
    Section factory, user;
    std::vector<Section> library(static_cast<size_t>(categories.size()));
    // Library entries whose category isn't listed fall into the first category, because indexOf
    // gives -1 and max lifts it to 0.
    const auto sectionOf = [&](const Service::PresetManager::Entry& entry) -> Section&
    {
        if (entry.kind == Kind::library)
            return library[static_cast<size_t>(std::max(0, categories.indexOf(entry.category)))];
        return entry.kind == Kind::factory ? factory : user;
    };

    const auto entries = presetManager.getPresetList();
    const auto current = presetManager.getCurrentPreset();
    int selected = 0;
    presetList.getRootMenu()->addSectionHeader("Presets");
    for (size_t position = 0; position < entries.size(); ++position)
    {
        auto& section = sectionOf(entries[position]);
        juce::PopupMenu::Item item(entries[position].name);
        // ComboBox item IDs must not be 0, so list position 0 gets ID 1.
        item.itemID = static_cast<int>(position) + 1;
        // The count is per section: with 20 factory presets a break follows the 17th item and the
        // last three form a second column.
        item.shouldBreakAfter = ++section.items % itemsPerColumn == 0;
        section.menu.addItem(std::move(item));
        // A later match overwrites an earlier one; with no match, position 0 stays selected.
        if (entries[position].name == current)
            selected = static_cast<int>(position);
    }

    juce::PopupMenu libraryMenu;
    // Categories without presets get no sub-menu.
    for (size_t category = 0; category < library.size(); ++category)
        if (library[category].items > 0)
            libraryMenu.addSubMenu(categories[static_cast<int>(category)], library[category].menu, true);
    presetList.getRootMenu()->addSubMenu("Factory", factory.menu, true);
    presetList.getRootMenu()->addSubMenu("Library", libraryMenu, true);
    presetList.getRootMenu()->addSubMenu("User", user.menu, true);

    selectPosition(selected);
    // selectPosition showed the plain item text; when modified, the text is replaced by the name
    // with the marker.
    if (presetModified)
        presetList.setText(current + modifiedMarker, juce::dontSendNotification);
}

void PresetPanel::selectPosition(int position)
{
    // Without notification, so selecting doesn't reach comboBoxChanged and load a second time.
    presetList.setSelectedId(presetList.getItemId(position), juce::dontSendNotification);
}

// Read from the tree itself: while the tree is being replaced, this panel may hear of it
// before the preset manager has followed to the new tree.
void PresetPanel::showCurrentPreset()
{
    const auto name = apvts.state[PresetProperty::presetName].toString();
    presetList.setText(presetModified ? name + modifiedMarker : name, juce::dontSendNotification);
}

void PresetPanel::buttonClicked(juce::Button* button)
{
    if (button == &previousPresetButton)
        step(-1);
    if (button == &nextPresetButton)
        step(1);
    if (button == &saveButton)
        askForNameAndSave();
    if (button == &deleteButton)
        confirmAndDelete();
}

void PresetPanel::step(int direction)
{
    // No stepList, or one that returns nullopt, means stepping through the manager's full list;
    // the position the manager returns then selects the box entry.
    const auto list = stepList ? stepList() : std::nullopt;
    if (!list)
    {
        load([this, direction]
             { selectPosition(direction > 0 ? presetManager.loadNextPreset() : presetManager.loadPreviousPreset()); });
        return;
    }
    // When neighbourOf returns null, nothing is loaded.
    if (const auto* sound = neighbourOf(*list, presetManager.getCurrentPreset(), direction))
        loadPreset(sound->name, sound->position);
}

void PresetPanel::loadPreset(const juce::String& name, int position)
{
    // Cleared before the load, so the loaded preset starts without the marker.
    presetModified = false;
    load(
        [this, name, position]
        {
            presetManager.loadPreset(name, position);
            selectPosition(position);
        });
}

void PresetPanel::load(const std::function<void()>& loadPreset)
{
    // Every load passes through here, so PresetStep::record can turn it into a history step.
    PresetStep::record(history, presetManager, apvts, loadPreset);
}

void PresetPanel::comboBoxChanged(juce::ComboBox* box)
{
    presetModified = false;
    // A shown text that differs from the selected item, such as "Pad*" against "Pad", gives index
    // -1, and the manager then gets an empty name and position -1.
    int index = presetList.getSelectedItemIndex();
    if (presetList.getText() != presetList.getItemText(index))
        index = -1;
    // The ID is read before loading and restored quietly afterwards, so the box shows the chosen
    // entry again without a second change notification.
    const int selectedId = presetList.getSelectedId();

    if (box == &presetList)
    {
        load([this, index]
             { presetManager.loadPreset(index >= 0 ? presetList.getItemText(index) : juce::String(), index); });
        presetList.setSelectedId(selectedId, juce::dontSendNotification);
    }
}

// The tree can be replaced on the host's thread (a state restore); the box is only
// touched on the message thread.
void PresetPanel::onMessageThread(std::function<void()> action)
{
    if (juce::MessageManager::existsAndIsCurrentThread())
    {
        // Already on the message thread, the action runs at once, in step with the change.
        action();
        return;
    }
    juce::MessageManager::callAsync(
        [self = juce::Component::SafePointer<PresetPanel>(this), action]
        {
            if (self != nullptr)
                action();
        });
}

void PresetPanel::valueTreeRedirected(juce::ValueTree&)
{
    onMessageThread(
        [this]
        {
            // A replaced tree starts unmodified, and the name shown is read from the new tree.
            presetModified = false;
            showCurrentPreset();
        });
}

void PresetPanel::valueTreePropertyChanged(juce::ValueTree& tree, const juce::Identifier& property)
{
    onMessageThread(
        [this, tree, property]
        {
            if (isModification(tree, property))
                markModified(tree);
        });
}

// A change is a modification unless the loaded factory preset holds a value within
// changeTolerance for the same parameter. Root properties have no "id" and always count.
bool PresetPanel::isModification(const juce::ValueTree& tree, const juce::Identifier& property) const
{
    // Once marked, further changes need no comparison.
    if (presetModified)
        return false;

    const auto& reference = presetManager.referenceTree;
    // Without a reference tree, every change counts.
    if (!reference.isValid())
        return true;

    const auto id = tree[PresetEntry::id].toString();
    for (const auto& child : reference)
    {
        if (child[PresetEntry::id].toString() != id)
            continue;
        // Both values are parsed from text and compared as floats: reference "0.5" against new
        // "0.500004" differs by about 4e-6, under changeTolerance of 1e-5, so it doesn't count.
        const auto referenceValue = static_cast<float>(child[PresetEntry::value].toString().getDoubleValue());
        const auto newValue = static_cast<float>(tree[property].toString().getDoubleValue());
        return std::abs(referenceValue - newValue) >= changeTolerance;
    }
    // A parameter missing from the reference counts as a change.
    return true;
}

void PresetPanel::markModified(juce::ValueTree tree)
{
    presetModified = true;
    showCurrentPreset();
    // Excluding this listener keeps the flag's own change from coming back through
    // valueTreePropertyChanged; it is written to the root, where the constructor reads it.
    rootOf(tree).setPropertyExcludingListener(this, PresetProperty::presetParamsDidChange, 1, nullptr);
}

void PresetPanel::setRootProperty(const juce::Identifier& property, const juce::var& value)
{
    // The same exclusion keeps the name and flag written here from being taken for parameter
    // changes.
    apvts.state.setPropertyExcludingListener(this, property, value, nullptr);
}

bool PresetPanel::isCurrentPresetAUserPreset() const
{
    const auto name = presetManager.getCurrentPreset();
    // A user preset needs a name that isn't built in and a file on disk; a name whose file has
    // been deleted fails the last check.
    return name.isNotEmpty() && !presetManager.isBuiltInPresetName(name) &&
           presetManager.getPresetFile(name).existsAsFile();
}

PresetPanel::SaveResult PresetPanel::savePreset(const juce::String& name, bool replaceExisting)
{
    // Checks run in order and the first failure returns, so no file is written unless every check
    // passes.
    if (!Service::PresetManager::isValidPresetName(name))
        return SaveResult::invalidName;
    if (presetManager.isBuiltInPresetName(name))
        return SaveResult::factoryName;
    // The existence check is skipped when replacing, which is how the Replace answer overwrites.
    if (!replaceExisting && presetManager.getPresetFile(name).exists())
        return SaveResult::alreadyExists;
    if (!presetManager.savePreset(name))
        return SaveResult::writeFailed;

    // The tree and flag are updated before rebuilding, since rebuildPresetList reads
    // presetModified to decide on the marker.
    setRootProperty(PresetProperty::presetName, name);
    setRootProperty(PresetProperty::presetParamsDidChange, 0);
    presetModified = false;
    rebuildPresetList();
    return SaveResult::saved;
}

PresetPanel::DeleteResult PresetPanel::deleteCurrentPreset()
{
    if (!isCurrentPresetAUserPreset())
        return DeleteResult::notAUserPreset;
    if (!presetManager.deletePreset(presetManager.getCurrentPreset()))
        return DeleteResult::deleteFailed;

    // markModified sets the flag, redraws the current name with "*" and writes 1 to the root
    // property.
    markModified(apvts.state);
    rebuildPresetList();
    return DeleteResult::deleted;
}

void PresetPanel::askForNameAndSave()
{
    const auto current = presetManager.getCurrentPreset();
    // Built-in names aren't suggested, since saving under one returns factoryName.
    const auto suggestion = presetManager.isBuiltInPresetName(current) ? juce::String() : current;
    auto dialog = EditorDialog::textInput("Save Preset", "Name of the user preset:", suggestion, "Save");
    // Lets the result callback read the field only if the dialog still exists.
    juce::Component::SafePointer<EditorDialog> window(dialog.get());
    showDialog(std::move(dialog),
               [this, window](int result)
               {
                   if (result == 1 && window != nullptr)
                       saveWithName(window->getFieldText().trim(), false);
               });
}

void PresetPanel::saveWithName(const juce::String& name, bool replaceExisting)
{
    switch (savePreset(name, replaceExisting))
    {
        case SaveResult::saved: break;
        case SaveResult::invalidName: tell("Preset Not Saved", describeInvalidName(name)); break;
        case SaveResult::factoryName:
            tell("Preset Not Saved", quoted(name) + " is a factory preset and can't be overwritten. "
                                                    "Please choose another name.");
            break;
        case SaveResult::alreadyExists:
            // A Replace answer (result 1) calls this again with replaceExisting set; any other
            // answer leaves the file as it is.
            showDialog(EditorDialog::question("Replace Preset?",
                                              "A user preset named " + quoted(name) +
                                                  " already exists. Do you want to replace it?",
                                              "Replace"),
                       [this, name](int result)
                       {
                           if (result == 1)
                               saveWithName(name, true);
                       });
            break;
        case SaveResult::writeFailed:
            tell("Preset Not Saved", "The preset " + quoted(name) +
                                         " couldn't be saved: neither the shared preset folder " +
                                         presetManager.folders.shared.getFullPathName() + " nor your own, " +
                                         presetManager.folders.personal.getFullPathName() + ", can be written to.");
            break;
    }
}

void PresetPanel::confirmAndDelete()
{
    const auto name = presetManager.getCurrentPreset();
    if (!isCurrentPresetAUserPreset())
    {
        tell("Preset Not Deleted", presetManager.isBuiltInPresetName(name)
                                       ? "Factory presets can't be deleted."
                                       : "There is no saved user preset to delete.");
        return;
    }

    showDialog(EditorDialog::question("Delete Preset?",
                                      "Delete the user preset " + quoted(name) + "? This can't be undone.", "Delete"),
               [this, name](int result)
               {
                   // The dialog is asynchronous, so the current preset may have changed while it
                   // was open; in that case nothing is deleted.
                   if (result != 1 || presetManager.getCurrentPreset() != name)
                       return;
                   if (deleteCurrentPreset() == DeleteResult::deleteFailed)
                       tell("Preset Not Deleted",
                            "The preset file of " + quoted(name) + " couldn't be deleted. " + presetFolderHint +
                                presetManager.getPresetFile(name).getParentDirectory().getFullPathName());
               });
}

void PresetPanel::showDialog(std::unique_ptr<EditorDialog> dialog, std::function<void(int)> onResult)
{
    // At most one dialog is open: any earlier one is deleted before the next is shown.
    delete openDialog.getComponent();
    openDialog = EditorDialog::show(*this, std::move(dialog),
                                    [self = juce::Component::SafePointer<PresetPanel>(this), onResult](int result)
                                    {
                                        if (self != nullptr)
                                            onResult(result);
                                    });
}

void PresetPanel::tell(const juce::String& title, const juce::String& message)
{
    // A message offers no choice, so its result is ignored.
    showDialog(EditorDialog::message(title, message), [](int) {});
}
