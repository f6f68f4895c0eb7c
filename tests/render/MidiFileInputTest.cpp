/*
 * Checks readMidiFile, which turns a MIDI file into a Performance of messages stamped in seconds.
 * It merges tracks and channels, applies the tempo map, and releases held notes and the pedal at
 * the end. notesOf reduces a performance to note on/off events for comparison. writeMidiFile
 * writes a built juce::MidiFile in a chosen format for the reader to load.
 */
#include "RenderTestSupport.h"

#include "tools/MidiFileInput.h"

#include <gtest/gtest.h>

namespace
{
struct NoteEvent
{
    bool on;
    int note;
    double time;

    // Times match within 1e-9 s, so rounding in the tick-to-second conversion can't fail events
    // that are equal.
    bool operator==(const NoteEvent& other) const
    {
        return on == other.on && note == other.note && std::abs(time - other.time) < 1.0e-9;
    }
};

std::ostream& operator<<(std::ostream& stream, const NoteEvent& event)
{
    return stream << (event.on ? "on " : "off ") << event.note << " at " << event.time;
}

std::vector<NoteEvent> notesOf(const Performance& performance)
{
    std::vector<NoteEvent> notes;
    for (const auto& message : performance)
        if (message.isNoteOnOrOff())
            notes.push_back({ message.isNoteOn(), message.getNoteNumber(), message.getTimeStamp() });
    return notes;
}

juce::File writeMidiFile(const juce::File& file, const juce::MidiFile& midi, int format)
{
    // FileOutputStream appends to an existing file, so the old one is deleted first and the file
    // is written from empty.
    file.deleteFile();
    juce::FileOutputStream stream(file);
    midi.writeTo(stream, format);
    return file;
}
} // namespace

TEST(MidiFileInput, MergesTracksAndChannelsAndFollowsTheTempoMap)
{
    // Four notes of 0.25 s each, starting at 0, 1, 3 and 5 s once the tempo map is applied.
    const std::vector<NoteEvent> expected{ { true, 69, 0.0 },   { false, 69, 0.25 }, { true, 76, 1.0 },
                                           { false, 76, 1.25 }, { true, 57, 3.0 },   { false, 57, 3.25 },
                                           { true, 64, 5.0 },   { false, 64, 5.25 } };
    EXPECT_EQ(notesOf(readMidiFile(notesFixture())), expected);
}

TEST(MidiFileInput, AFormatZeroFileReadsLikeItsFormatOneOriginal)
{
    juce::MidiFile original;
    juce::FileInputStream stream(notesFixture());
    ASSERT_TRUE(original.readFrom(stream));

    juce::MidiFile singleTrack;
    // Keeps the original's time format so that tick positions mean the same after the tracks are
    // merged.
    singleTrack.setTicksPerQuarterNote(original.getTimeFormat());
    juce::MidiMessageSequence merged;
    for (int track = 0; track < original.getNumTracks(); ++track)
        merged.addSequence(*original.getTrack(track), 0.0);
    singleTrack.addTrack(merged);

    const juce::TemporaryFile file(".mid");
    writeMidiFile(file.getFile(), singleTrack, 0);
    EXPECT_EQ(notesOf(readMidiFile(file.getFile())), notesOf(readMidiFile(notesFixture())));
}

TEST(MidiFileInput, NotesAndThePedalStillDownAtTheEndAreReleasedThere)
{
    juce::MidiMessageSequence track;
    // At 480 ticks per quarter with no tempo event, the default 120 BPM puts tick 960 at 1.0 s,
    // where the file ends. Note 60 on channel 3 is never released, and the sustain pedal stays
    // down.
    track.addEvent(juce::MidiMessage::controllerEvent(1, 64, 127), 0.0);
    track.addEvent(juce::MidiMessage::noteOn(3, 60, 0.8f), 0.0);
    track.addEvent(juce::MidiMessage::noteOn(1, 67, 0.8f), 480.0);
    track.addEvent(juce::MidiMessage::noteOff(1, 67), 960.0);
    juce::MidiFile midi;
    midi.setTicksPerQuarterNote(480);
    midi.addTrack(track);

    const juce::TemporaryFile file(".mid");
    const auto performance = readMidiFile(writeMidiFile(file.getFile(), midi, 1));

    ASSERT_GE(performance.size(), 2u);
    // The reader must append the missing note-off and then the pedal release, both at the file's
    // end time of 1.0 s.
    const auto& noteOff = performance[performance.size() - 2];
    const auto& pedalUp = performance.back();
    EXPECT_TRUE(noteOff.isNoteOff());
    EXPECT_EQ(noteOff.getNoteNumber(), 60);
    EXPECT_DOUBLE_EQ(noteOff.getTimeStamp(), 1.0);
    EXPECT_TRUE(pedalUp.isSustainPedalOff());
    EXPECT_DOUBLE_EQ(pedalUp.getTimeStamp(), 1.0);
}
