#pragma once

#include "state/SettingsFile.h"
#include "presets/SoundList.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>

// The sound browser, drawn inside the editor over its controls: a column of categories,
// a search field that filters as you type, and the list of sounds with their category
// and description, a favourite star on each and the current sound highlighted. Up and
// Down move through the list (also while typing), Left and Right through the categories,
// Return or a double-click loads the selected sound, Escape closes the browser. The
// filter belongs to whoever opens the browser, so it outlives the browser.
class PresetBrowser : public juce::Component,
                      private juce::KeyListener,
                      private juce::ValueTree::Listener,
                      private juce::AsyncUpdater
{
public:
    PresetBrowser(Service::PresetManager& manager, juce::AudioProcessorValueTreeState& state,
                  const SettingsFile& settings, SoundFilter& filter);
    ~PresetBrowser() override;

    // Loads a sound as the preset bar does; set by the owner.
    std::function<void(const Sound&)> onLoad;
    // Asks the owner to close (delete) the browser.
    std::function<void()> onClose;

    // The sounds the list shows now, and the row selected among them (-1 for none).
    const std::vector<Sound>& getShownSounds() const { return shown; }
    int getSelectedRow() const { return soundList.getSelectedRow(); }
    const juce::StringArray& getCategories() const { return categories; }

    void showCategory(const juce::String& category);
    void selectRow(int row);
    void loadSelectedSound();
    // Stars an unstarred sound and unstars a starred one, in the settings file.
    void toggleFavourite(int row);
    bool isFavourite(const Sound& sound) const { return favourites.contains(sound.name); }
    bool isCurrent(const Sound& sound) const;

    void paint(juce::Graphics& g) override;
    void resized() override;
    bool keyPressed(const juce::KeyPress& key) override;
    bool keyStateChanged(bool) override { return true; }
    void visibilityChanged() override;

    juce::TextEditor searchField;
    juce::ListBox categoryList;
    juce::ListBox soundList;
    juce::TextButton closeButton{ "Close" };

    static constexpr int starWidth = 28;

private:
    class CategoryModel : public juce::ListBoxModel
    {
    public:
        explicit CategoryModel(PresetBrowser& owner) : browser(owner) {}
        int getNumRows() override;
        void paintListBoxItem(int row, juce::Graphics& g, int width, int height, bool selected) override;
        void selectedRowsChanged(int lastRowSelected) override;

    private:
        PresetBrowser& browser;
    };

    class SoundModel : public juce::ListBoxModel
    {
    public:
        explicit SoundModel(PresetBrowser& owner) : browser(owner) {}
        int getNumRows() override;
        void paintListBoxItem(int row, juce::Graphics& g, int width, int height, bool selected) override;
        void listBoxItemClicked(int row, const juce::MouseEvent& event) override;
        void listBoxItemDoubleClicked(int row, const juce::MouseEvent& event) override;
        void returnKeyPressed(int row) override;

    private:
        PresetBrowser& browser;
    };

    bool keyPressed(const juce::KeyPress& key, juce::Component* origin) override;
    using juce::KeyListener::keyStateChanged;
    void valueTreeRedirected(juce::ValueTree&) override;
    void handleAsyncUpdate() override;

    void refilter();
    void moveSelection(int rows);
    void moveCategory(int steps);
    void paintSound(juce::Graphics& g, const Sound& sound, int width, int height, bool selected);

    Service::PresetManager& presetManager;
    juce::AudioProcessorValueTreeState& apvts;
    const SettingsFile& settingsFile;
    SoundFilter& soundFilter;

    std::vector<Sound> sounds;
    std::vector<Sound> shown;
    juce::StringArray favourites;
    juce::StringArray categories;

    CategoryModel categoryModel{ *this };
    SoundModel soundModel{ *this };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(PresetBrowser)
};
