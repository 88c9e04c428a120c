-- ardour7-lua read_session.lua SESSION_FOLDER SESSION_NAME
-- Loads a session made by build_session.lua and prints "halvane-azimuth <value>" as the
-- reloaded plug-in reports it.

local sessionFolder, sessionName = arg[1], arg[2]

require ("midnam_loader") ()

assert (not AudioEngine:set_backend ("None (Dummy)", "", ""):isnil (), "no Dummy backend")
assert (AudioEngine:set_device_name ("Sine Wave") == 0, "no Sine Wave device")
assert (load_session (sessionFolder, sessionName), "cannot load the session")

local track = Session:route_by_name ("Source")
assert (not track:isnil (), "the session has no track Source")
local halvane = track:nth_plugin (0)
assert (not halvane:isnil () and halvane:name () == "Halvane", "Halvane is not on the track")

print ("halvane-azimuth " .. ARDOUR.LuaAPI.get_processor_param (halvane, 0, true))

-- Ardour's objects held here would outlive the session and read it, deleted, at Lua's shutdown.
track, halvane = nil, nil
collectgarbage ()
close_session ()
