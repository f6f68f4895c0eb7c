-- The session of the arpeggiator check (run by ardour-arpeggiator.sh through ardour7-lua):
-- a tempo other than 120 set in Ardour's tempo map, and a MIDI track with the LV2 and one
-- with the VST3, each holding a chord written into a MIDI region of its own that starts
-- between two steps of the grid, in the second bar, and lasts past the export's end. Saved
-- and closed, so that the plug-ins' state can be put into the saved session.
dofile(debug.getinfo(1, "S").source:match("^@(.*/)") .. "ardour-support.lua")
dofile(debug.getinfo(1, "S").source:match("^@(.*/)") .. "arpeggiator-setup.lua")

AudioEngine:set_backend("None (Dummy)", "", "")
create_session(os.getenv("NUBO_SESSION_FOLDER"), arp.session_name, arp.rate)

local map = Temporal.TempoMap.fetch_writable()
map:set_tempo(Temporal.Tempo(arp.tempo, arp.tempo, 4), Temporal.timepos_t(0))
Temporal.TempoMap.update(map)

-- A track's region: bounced from the empty track (the way to an empty MIDI region without
-- the editor), then the chord written into its model.
local function add_chord(track)
    local region = track:bounce_range(0, sample_at(arp.chord_end), ARDOUR.InterThreadInfo(), ARDOUR.LuaAPI.nil_proc(),
        false, "chord")
    local model = region:to_midiregion():midi_source(0):model()
    local command = model:new_note_diff_command("chord")
    for _, note in ipairs(arp.chord) do
        command:add(ARDOUR.LuaAPI.new_noteptr(1, beats(arp.chord_start), beats(arp.chord_end - arp.chord_start), note,
            100))
    end
    model:apply_command(Session, command)
    track:playlist():add_region(region, Temporal.timepos_t(0), 1, false)
    return ARDOUR.LuaAPI.note_list(model):size()
end

local plugins = nubo_plugins()
check("Ardour's tempo map is at " .. arp.tempo .. " BPM",
    math.abs(Temporal.TempoMap.read():quarters_per_minute_at(Temporal.timepos_t(0)) - arp.tempo) < 1e-3)
for _, format in ipairs(arp.formats) do
    local track = add_track("Nubo " .. format, plugins[format]):to_track()
    check("the " .. format .. "'s track holds the chord", add_chord(track) == #arp.chord)
end
Session:save_state("", false, false, false, false, false)
close_session()
finish()
