-- What the Ardour checks share (loaded by each with dofile): reporting, Nubo's tracks and
-- controls, MIDI played into a track as from a keyboard, and real-time recordings.
failures = 0

function say(...)
    local parts = {}
    for _, value in ipairs({...}) do parts[#parts + 1] = tostring(value) end
    io.stderr:write(table.concat(parts, " ") .. "\n")
end

function check(what, ok)
    if ok then say("check: " .. what) else failures = failures + 1; say("FAILED: " .. what) end
end

function nubo_plugins()
    local found = {}
    for info in ARDOUR.LuaAPI.list_plugins():iter() do
        if info.name == "Nubo" and info.creator == "Ostrel" then found[ARDOUR.PluginType.name(info.type)] = info end
    end
    return found
end

function add_track(name, info)
    local tracks = Session:new_midi_track(ARDOUR.ChanCount(ARDOUR.DataType("midi"), 1),
        ARDOUR.ChanCount(ARDOUR.DataType("audio"), 2), true, info, nil, nil, 1, name,
        ARDOUR.PresentationInfo.max_order, ARDOUR.TrackMode.Normal, true, false)
    return tracks:front()
end

function instrument(track_name)
    local processor = Session:route_by_name(track_name):nth_plugin(0)
    return processor, processor:to_insert():plugin(0)
end

-- The plug-in's automation controls as Ardour offers them to its users (its automatable
-- parameters: plug-in ports and LV2 properties alike), by the label Ardour shows, and
-- those of them that are LV2 properties (Ardour's parameter type 8).
function automation_controls(processor)
    local controls, properties = {}, {}
    local automatable = processor:to_automatable()
    for parameter in automatable:all_automatable_params():iter() do
        local control = automatable:automation_control(parameter, false)
        if not control:isnil() then
            controls[control:desc().label] = control
            if parameter:type() == 8 then properties[#properties + 1] = control end
        end
    end
    return controls, properties
end

-- A control's value at a part of its range, in the units Ardour keeps for it.
function value_at(control, part)
    local range = control:desc()
    return range.lower + part * (range.upper - range.lower)
end

-- An audio track that records the instrument track's output.
function add_take(name, source)
    local take = Session:new_audio_track(2, 2, nil, 1, name, ARDOUR.PresentationInfo.max_order,
        ARDOUR.TrackMode.Normal, true):front()
    take:input():disconnect_all(nil)
    for channel = 0, 1 do take:input():audio(channel):connect(source:output():audio(channel):name()) end
    take:rec_enable_control():set_value(1, PBD.GroupControlDisposition.NoGroup)
    return take
end

-- MIDI bytes played into the track's MIDI input at once, as from a keyboard.
function send_midi(track, bytes)
    local parser = ARDOUR.RawMidiParser()
    for _, byte in ipairs(bytes) do
        if parser:process_byte(byte) then
            track:to_track():to_midi_track():write_immediate_event(Evoral.EventType.MIDI_EVENT,
                parser:buffer_size(), parser:midi_buffer())
        end
    end
end

function wait_for(condition, seconds)
    for _ = 1, seconds * 100 do
        if condition() then return true end
        ARDOUR.LuaAPI.usleep(10000)
    end
    return condition()
end

-- The first channel of what the take recorded, by session sample (1-based table).
function recording(take)
    local samples = {}
    -- Ardour turns the capture into a region shortly after the transport stops.
    wait_for(function() return take:playlist():region_list():size() > 0 end, 5)
    local regions = take:playlist():region_list()
    if regions:size() ~= 1 then return samples end
    local region
    for each in regions:iter() do region = each:to_audioregion() end
    local readable, memory = region:to_readable(), ARDOUR.DSP.DspShm(8192)
    local start, position = region:position():samples(), 0
    repeat
        local read = readable:read(memory:to_float(0), position, 8192, 0)
        local data = memory:to_float(0):array()
        for i = 1, read do samples[start + position + i] = data[i] end
        position = position + read
    until read < 8192
    return samples
end

-- Says how the checks went and ends the interpreter with their status.
function finish()
    say(failures == 0 and "all Ardour checks passed" or (failures .. " Ardour check(s) failed"))
    os.exit(failures == 0 and 0 or 1)
end
