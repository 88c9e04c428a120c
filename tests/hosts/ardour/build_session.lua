-- ardour7-lua build_session.lua SESSION_FOLDER SESSION_NAME EXPORT_FOLDER AZIMUTH
-- Builds a session with Halvane on a stereo track fed by the Dummy backend's sine wave, sets
-- the azimuth (normalised), exports three seconds of the plug-in's four output channels as
-- they leave it, and saves the session. Prints "halvane-azimuth <value>" as Ardour reads it.

local sessionFolder, sessionName, exportFolder, azimuth = arg[1], arg[2], arg[3], tonumber (arg[4])
local sampleRate = 48000

require ("midnam_loader") ()

assert (not AudioEngine:set_backend ("None (Dummy)", "", ""):isnil (), "no Dummy backend")
assert (AudioEngine:set_device_name ("Sine Wave") == 0, "no Sine Wave device")
assert (create_session (sessionFolder, sessionName, sampleRate), "cannot create the session")

local track = Session:new_audio_track (2, 2, nil, 1, "Source", -1, ARDOUR.TrackMode.Normal, true, false):front ()
local plugin = ARDOUR.LuaAPI.new_plugin (Session, "Halvane", ARDOUR.PluginType.VST3, "")
assert (not plugin:isnil (), "Ardour does not know Halvane")
assert (track:add_processor_by_index (plugin, 0, nil, true) == 0, "cannot insert Halvane")
assert (track:n_outputs ():n_audio () == 4, "the track did not take Halvane's four outputs")

local halvane = track:nth_plugin (0)
assert (ARDOUR.LuaAPI.set_processor_param (halvane, 0, azimuth), "cannot set the azimuth")

-- The panners would mix the four channels down to two: bypass them and give each channel
-- its own master input and output.
track:panner_shell ():set_bypassed (true)
local master = Session:master_out ()
master:panner_shell ():set_bypassed (true)
local audio = ARDOUR.DataType ("audio")

while master:n_inputs ():n_audio () < 4 do
    master:input ():add_port ("", nil, audio)
end

while master:n_outputs ():n_audio () < 4 do
    master:output ():add_port ("", nil, audio)
end

track:output ():disconnect_all (nil)

for channel = 0, 3 do
    local from, to = track:output ():audio (channel), master:input ():audio (channel)
    assert (track:output ():connect (from, to:name (), nil) == 0, "cannot connect channel " .. channel)
end

-- Nothing is recorded, so the track must play its input, the backend's test signal.
track:monitoring_control ():set_value (ARDOUR.MonitorChoice.MonitorInput, PBD.GroupControlDisposition.NoGroup)

local export = Session:simple_export ()
export:set_name ("halvane")
export:set_folder (exportFolder)
export:set_range (0, 3 * sampleRate)
-- 16-bit WAV at the session's rate, not normalised (the default preset normalises and resamples)
assert (export:set_preset ("75969a1c-3133-4694-864b-a1fa50e43348"), "no raw WAV export preset")
assert (export:run_export (), "the export failed")

print ("halvane-azimuth " .. ARDOUR.LuaAPI.get_processor_param (halvane, 0, true))
assert (Session:save_state ("", false, false, false, false, false) == 0, "cannot save the session")

-- Ardour's objects held here would outlive the session and read it, deleted, at Lua's shutdown.
track, plugin, halvane, master, audio, export = nil, nil, nil, nil, nil, nil
collectgarbage ()
close_session ()
