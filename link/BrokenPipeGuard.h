#pragma once

// A send that races a peer's close raises SIGPIPE, whose default action would kill the host.
// Sets it to be ignored, once per process, unless the host has chosen a handler of its own.
void ignoreBrokenPipeSignals();
