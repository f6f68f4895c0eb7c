/*
 * A preset browser panel has a category list, a search field with a close button, the sound list
 * and a footer. Sounds and favourites are read once in the constructor. The caller's SoundFilter
 * holds the category and search text, and any change to either runs refilter, which rebuilds
 * shown, the rows SoundModel draws. Keys from the panel or its search field move, load and close.
 * Loading and closing go out through onLoad and onClose. A listener on the parameter tree repaints
 * the list after a load or restore, so the current sound's highlight follows.
 */
#include "ui/PresetBrowser.h"

#include "ui/Palette.h"

namespace
{
constexpr int padding = 8;
constexpr int categoryWidth = 150;
constexpr int searchHeight = 28;
constexpr int closeWidth = 70;
constexpr int footerHeight = 26;
constexpr int categoryRowHeight = 26;
constexpr int soundRowHeight = 24;
constexpr int nameWidth = 230;
constexpr int kindWidth = 110;
constexpr float rowFontHeight = 16.0f;
constexpr float footerFontHeight = 14.0f;
constexpr float cornerSize = 6.0f;

const juce::Colour listBackground = Palette::buttonOff;
const juce::Colour selectedRow = Palette::buttonOn.withAlpha(0.35f);
const juce::Colour dimText = Palette::caption.withAlpha(0.6f);
const juce::Colour starColour{ 0xffe8c547 };

juce::Path starShape(juce::Rectangle<float> area)
{
    juce::Path star;
    // The star's outer radius is 0.4 of the area's smaller side, and its inner radius is 0.45 of
    // that. A smaller side of 24 gives 9.6 and 4.32.
    const float radius = juce::jmin(area.getWidth(), area.getHeight()) * 0.4f;
    star.addStar(area.getCentre(), 5, radius * 0.45f, radius);
    return star;
}

void styleList(juce::ListBox& list, int rowHeight)
{
    list.setRowHeight(rowHeight);
    list.setColour(juce::ListBox::backgroundColourId, listBackground);
    list.setColour(juce::ListBox::outlineColourId, Palette::frame);
    list.setOutlineThickness(1);
    list.setWantsKeyboardFocus(true);
}
} // namespace

PresetBrowser::PresetBrowser(Service::PresetManager& manager, juce::AudioProcessorValueTreeState& state,
                             const SettingsFile& settings, SoundFilter& filter)
    : presetManager(manager), apvts(state), settingsFile(settings), soundFilter(filter)
{
    setWantsKeyboardFocus(true);
    sounds = listSounds(presetManager);
    favourites = settingsFile.getFavourites();
    categories = soundCategories(sounds);
    // A remembered category that no longer exists falls back to all sounds.
    if (!categories.contains(soundFilter.category))
        soundFilter.category = SoundFilter::all;

    // The text is set without notification; refilter at the end of the constructor builds the
    // first list.
    searchField.setText(soundFilter.search, false);
    searchField.setTextToShowWhenEmpty("Search names, categories and descriptions", dimText);
    searchField.setColour(juce::TextEditor::backgroundColourId, listBackground);
    searchField.setColour(juce::TextEditor::textColourId, Palette::caption);
    searchField.setColour(juce::TextEditor::outlineColourId, Palette::frame);
    searchField.setColour(juce::TextEditor::focusedOutlineColourId, Palette::buttonOn);
    searchField.setFont(rowFontHeight);
    // Escape and Return are not swallowed by the editor, and the key listener below sees them
    // first.
    searchField.setEscapeAndReturnKeysConsumed(false);
    searchField.addKeyListener(this);
    searchField.onTextChange = [this]
    {
        soundFilter.search = searchField.getText();
        refilter();
    };
    addAndMakeVisible(searchField);

    styleList(categoryList, categoryRowHeight);
    categoryList.setModel(&categoryModel);
    addAndMakeVisible(categoryList);
    styleList(soundList, soundRowHeight);
    soundList.setModel(&soundModel);
    addAndMakeVisible(soundList);

    closeButton.onClick = [this]
    {
        if (onClose)
            onClose();
    };
    addAndMakeVisible(closeButton);

    // The list is selected without scrolling it, with other rows cleared.
    categoryList.selectRow(categories.indexOf(soundFilter.category), true, true);
    refilter();
    // The tree listener is added last, after every member it can reach exists.
    apvts.state.addListener(this);
}

PresetBrowser::~PresetBrowser()
{
    // The listener and models are detached first, so neither the tree nor the lists call into a
    // browser that is being destroyed.
    apvts.state.removeListener(this);
    searchField.removeKeyListener(this);
    categoryList.setModel(nullptr);
    soundList.setModel(nullptr);
}

bool PresetBrowser::isCurrent(const Sound& sound) const
{
    // Sounds are matched to the current preset by name.
    return sound.name == presetManager.getCurrentPreset();
}

// Keeps the selected sound when it is still shown, else selects the current sound,
// else the first one.
void PresetBrowser::refilter()
{
    // The selected row is remembered by its sound's position, not its row index, because filtering
    // moves rows. A sound at position 17 shown on row 3 may land on row 0.
    const int selected = soundList.getSelectedRow();
    const auto previous = juce::isPositiveAndBelow(selected, static_cast<int>(shown.size()))
                              ? shown[static_cast<size_t>(selected)].position
                              : -1;
    shown = soundFilter.apply(sounds, favourites);
    soundList.updateContent();

    int row = -1;
    for (size_t i = 0; i < shown.size() && row < 0; ++i)
        if (shown[i].position == previous)
            row = static_cast<int>(i);
    for (size_t i = 0; i < shown.size() && row < 0; ++i)
        if (isCurrent(shown[i]))
            row = static_cast<int>(i);
    // If neither pass found a row, the first row is selected. With no rows at all, the selection
    // is cleared.
    selectRow(shown.empty() ? -1 : juce::jmax(0, row));
    repaint();
}

void PresetBrowser::showCategory(const juce::String& category)
{
    const int row = categories.indexOf(category);
    // An unknown category is ignored.
    if (row >= 0)
        categoryList.selectRow(row);
}

void PresetBrowser::selectRow(int row)
{
    if (row < 0)
    {
        soundList.deselectAllRows();
        return;
    }
    soundList.selectRow(row);
    soundList.scrollToEnsureRowIsOnscreen(row);
}

void PresetBrowser::moveSelection(int rows)
{
    if (shown.empty())
        return;
    const int last = static_cast<int>(shown.size()) - 1;
    // The new row is clamped to the list. With nothing selected (-1), Down lands on row 0; Page
    // Down from row 95 of 100 stops at 99.
    selectRow(juce::jlimit(0, last, soundList.getSelectedRow() + rows));
}

void PresetBrowser::moveCategory(int steps)
{
    // Left on the first category, or Right on the last, stays put.
    const int row = juce::jlimit(0, categories.size() - 1, categoryList.getSelectedRow() + steps);
    categoryList.selectRow(row);
}

void PresetBrowser::loadSelectedSound()
{
    const int row = soundList.getSelectedRow();
    // Nothing loads without a valid selected row and a handler.
    if (juce::isPositiveAndBelow(row, static_cast<int>(shown.size())) && onLoad)
        onLoad(shown[static_cast<size_t>(row)]);
}

void PresetBrowser::toggleFavourite(int row)
{
    if (!juce::isPositiveAndBelow(row, static_cast<int>(shown.size())))
        return;
    const auto name = shown[static_cast<size_t>(row)].name;
    // The flag is flipped in the settings file, then read back, so favourites matches what was
    // saved. Refilter follows because the filter takes favourites into account.
    settingsFile.setFavourite(name, !favourites.contains(name));
    favourites = settingsFile.getFavourites();
    refilter();
}

void PresetBrowser::visibilityChanged()
{
    // Focus goes to the search field each time the panel appears, so typing searches at once.
    if (isShowing())
        searchField.grabKeyboardFocus();
}

bool PresetBrowser::keyPressed(const juce::KeyPress& key)
{
    if (key == juce::KeyPress::escapeKey)
    {
        if (onClose)
            onClose();
        return true;
    }
    if (key == juce::KeyPress::returnKey)
    {
        loadSelectedSound();
        return true;
    }
    // Page keys move ten rows at a time.
    const std::pair<int, int> moves[] = { { juce::KeyPress::upKey, -1 },
                                          { juce::KeyPress::downKey, 1 },
                                          { juce::KeyPress::pageUpKey, -10 },
                                          { juce::KeyPress::pageDownKey, 10 } };
    for (const auto& [code, rows] : moves)
        if (key.getKeyCode() == code)
        {
            moveSelection(rows);
            return true;
        }
    if (key.getKeyCode() == juce::KeyPress::leftKey || key.getKeyCode() == juce::KeyPress::rightKey)
    {
        moveCategory(key.getKeyCode() == juce::KeyPress::leftKey ? -1 : 1);
        return true;
    }
    // Every other key stays with the browser: none reaches a keyboard that plays notes.
    return true;
}

// The search field keeps its own keys except those that move, load and close.
bool PresetBrowser::keyPressed(const juce::KeyPress& key, juce::Component*)
{
    const int code = key.getKeyCode();
    // Returning false leaves Left and Right to the search field, where they move the caret.
    if (code == juce::KeyPress::leftKey || code == juce::KeyPress::rightKey)
        return false;
    for (const int browserKey : { juce::KeyPress::escapeKey, juce::KeyPress::returnKey, juce::KeyPress::upKey,
                                  juce::KeyPress::downKey, juce::KeyPress::pageUpKey, juce::KeyPress::pageDownKey })
        if (code == browserKey)
            return keyPressed(key);
    return false;
}

// A load or a restored state may come from another thread; the list repaints on ours.
void PresetBrowser::valueTreeRedirected(juce::ValueTree&)
{
    // Requests coalesce into one repaint on the message thread.
    triggerAsyncUpdate();
}

void PresetBrowser::handleAsyncUpdate()
{
    soundList.repaint();
}

void PresetBrowser::paint(juce::Graphics& g)
{
    // The half-pixel inset puts the one-pixel frame on whole pixels.
    const auto bounds = getLocalBounds().toFloat().reduced(0.5f);
    g.setColour(Palette::background);
    g.fillRoundedRectangle(bounds, cornerSize);
    g.setColour(Palette::frame);
    g.drawRoundedRectangle(bounds, cornerSize, 1.0f);

    // The footer sits under the sound list, right of the category column.
    const auto footer =
        getLocalBounds().reduced(padding).removeFromBottom(footerHeight).withTrimmedLeft(categoryWidth + padding);
    g.setFont(footerFontHeight);
    g.setColour(dimText);
    const auto count = juce::String(shown.size()) + (shown.size() == 1 ? " sound" : " sounds");
    g.drawText(count, footer, juce::Justification::centredLeft, true);
    g.drawText("Up and Down move, Return loads, Escape closes; click a star to keep a favourite", footer,
               juce::Justification::centredRight, true);
}

void PresetBrowser::resized()
{
    auto area = getLocalBounds().reduced(padding);
    categoryList.setBounds(area.removeFromLeft(categoryWidth));
    area.removeFromLeft(padding);
    auto top = area.removeFromTop(searchHeight);
    closeButton.setBounds(top.removeFromRight(closeWidth));
    top.removeFromRight(padding);
    searchField.setBounds(top);
    area.removeFromTop(padding);
    area.removeFromBottom(footerHeight);
    soundList.setBounds(area);
}

int PresetBrowser::CategoryModel::getNumRows()
{
    return browser.categories.size();
}

void PresetBrowser::CategoryModel::paintListBoxItem(int row, juce::Graphics& g, int width, int height, bool selected)
{
    if (selected)
    {
        g.setColour(Palette::buttonOn);
        g.fillRect(0, 0, width, height);
    }
    g.setColour(selected ? Palette::buttonTextOn : Palette::caption);
    g.setFont(rowFontHeight);
    // Text is inset by padding on both sides.
    g.drawText(browser.categories[row], padding, 0, width - 2 * padding, height, juce::Justification::centredLeft,
               true);
}

void PresetBrowser::CategoryModel::selectedRowsChanged(int lastRowSelected)
{
    // A deselection (-1) leaves the filter's category unchanged.
    if (lastRowSelected < 0)
        return;
    browser.soundFilter.category = browser.categories[lastRowSelected];
    browser.refilter();
}

int PresetBrowser::SoundModel::getNumRows()
{
    return static_cast<int>(browser.shown.size());
}

void PresetBrowser::SoundModel::paintListBoxItem(int row, juce::Graphics& g, int width, int height, bool selected)
{
    if (juce::isPositiveAndBelow(row, static_cast<int>(browser.shown.size())))
        browser.paintSound(g, browser.shown[static_cast<size_t>(row)], width, height, selected);
}

// The current sound is drawn like the preset display (amber, dark text); the selected
// row is tinted; the star is filled for a favourite.
void PresetBrowser::paintSound(juce::Graphics& g, const Sound& sound, int width, int height, bool selected)
{
    const bool current = isCurrent(sound);
    if (current)
    {
        g.setColour(Palette::presetBox);
        g.fillRect(0, 0, width, height);
    }
    if (selected)
    {
        // A selected current row gets an outline instead of the tint, so its amber fill stays
        // visible.
        g.setColour(current ? Palette::buttonOn : selectedRow);
        if (current)
            g.drawRect(0, 0, width, height, 2);
        else
            g.fillRect(0, 0, width, height);
    }

    const auto star =
        starShape(juce::Rectangle<float>(0.0f, 0.0f, static_cast<float>(starWidth), static_cast<float>(height)));
    g.setColour(current ? Palette::presetText : starColour);
    if (isFavourite(sound))
        g.fillPath(star);
    else
        g.strokePath(star, juce::PathStrokeType(1.0f));

    const auto text = current ? Palette::presetText : Palette::caption;
    g.setFont(rowFontHeight);
    int x = starWidth;
    g.setColour(text);
    g.drawText(sound.name, x, 0, nameWidth - padding, height, juce::Justification::centredLeft, true);
    x += nameWidth;
    g.setColour(current ? text : dimText);
    g.drawText(sound.category, x, 0, kindWidth - padding, height, juce::Justification::centredLeft, true);
    x += kindWidth;
    // User sounds show where they are stored; other sounds show their description.
    const auto detail = sound.kind == Sound::Kind::user ? "in " + sound.location : sound.description;
    g.drawText(detail, x, 0, width - x - padding, height, juce::Justification::centredLeft, true);
}

void PresetBrowser::SoundModel::listBoxItemClicked(int row, const juce::MouseEvent& event)
{
    // A click in the star column toggles the favourite without changing what is loaded.
    if (event.x < starWidth)
        browser.toggleFavourite(row);
}

void PresetBrowser::SoundModel::listBoxItemDoubleClicked(int row, const juce::MouseEvent& event)
{
    // Double clicks on the star column are ignored, so quickly toggling a star never loads the
    // sound.
    if (event.x >= starWidth)
    {
        browser.selectRow(row);
        browser.loadSelectedSound();
    }
}

void PresetBrowser::SoundModel::returnKeyPressed(int)
{
    browser.loadSelectedSound();
}
