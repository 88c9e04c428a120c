#!/usr/bin/env bash
# Runs a command on the current X display with a light window manager, which JUCE windows need.
# The command starts once openbox has taken the display over: a window mapped before then would
# be adopted later, unfocused and where the X server put it.
set -euo pipefail
ready=$(mktemp -u)
openbox --startup "touch $ready" >/dev/null 2>&1 &
wm=$!
trap 'kill $wm 2>/dev/null || true; rm -f "$ready"' EXIT

until [ -e "$ready" ]; do
    # It ends at once where the display has a window manager already, which then serves.
    if ! kill -0 $wm 2>/dev/null; then
        echo "with-window-manager.sh: openbox did not start; running with the display as it is" >&2
        break
    fi
    sleep 0.05
done

"$@"
