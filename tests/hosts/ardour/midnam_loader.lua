-- require ("midnam_loader") (): waits until Ardour's MIDNAM loader has finished.
-- Ardour parses its MIDI patch name files on a thread of its own, started with the program. While
-- that thread runs, building or closing a session, or the program's end, can corrupt the heap
-- ("corrupted double-linked list" right after a patch file reports "Document is empty"), so the
-- scripts wait for it before they do anything else.
return function ()
    local stat = io.open ("/proc/self/stat")
    local pid = stat:read ("*n")
    stat:close ()
    local deadline = ARDOUR.LuaAPI.monotonic_time () + 60 * 1000000

    while true do
        local threads = io.popen ("cat /proc/" .. pid .. "/task/*/comm 2>/dev/null")
        local names = threads:read ("*a")
        threads:close ()

        if not names:find ("MIDNAMLoader", 1, true) then
            return
        end

        assert (ARDOUR.LuaAPI.monotonic_time () < deadline, "Ardour's MIDNAM loader did not finish within a minute")
        ARDOUR.LuaAPI.usleep (20000)
    end
end
