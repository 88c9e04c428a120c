#!/usr/bin/env bash
# Runs a command on the current X display with a light window manager, which JUCE windows need.
set -euo pipefail
openbox >/dev/null 2>&1 &
wm=$!
trap 'kill $wm 2>/dev/null || true' EXIT
sleep 0.5
"$@"
