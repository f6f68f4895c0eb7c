-- Loads a factory preset of Nubo's VST3 through Ardour's own preset call, as its preset
-- menu does (run by ardour-check.sh through ardour7-lua, under a time limit). Prints
-- "loaded" when the call returns.
AudioEngine:set_backend("None (Dummy)", "", "")
create_session(os.getenv("NUBO_SESSION_FOLDER"), "preset", 48000)
local vst3
for info in ARDOUR.LuaAPI.list_plugins():iter() do
    if info.name == "Nubo" and ARDOUR.PluginType.name(info.type) == "VST3" then vst3 = info end
end
local track = Session:new_midi_track(ARDOUR.ChanCount(ARDOUR.DataType("midi"), 1),
    ARDOUR.ChanCount(ARDOUR.DataType("audio"), 2), true, vst3, nil, nil, 1, "Nubo VST3",
    ARDOUR.PresentationInfo.max_order, ARDOUR.TrackMode.Normal, true, false):front()
local plugin = track:nth_plugin(0):to_insert():plugin(0)
io.stderr:write("loading \"Brassy\"\n")
plugin:load_preset(plugin:preset_by_label("Brassy"))
io.stderr:write("loaded\n")
close_session()
