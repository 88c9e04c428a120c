#!/bin/sh
# Runs a command in a network namespace of its own, with only a loopback that is up, so that what
# it binds there (the link's port 2037) is private to it: a Halvane session running on this
# computer neither fails the command nor gets joined by its instances, and several such commands
# never meet. Root makes the namespace; otherwise a user namespace, where the kernel allows it.
# Where neither can be made, the command runs on the computer's own loopback, and a test that
# finds the port held says so.
set -eu

for namespace in "--net" "--net --map-root-user"; do
    # shellcheck disable=SC2086 # the options are two words on purpose
    if unshare $namespace ip link set lo up 2>/dev/null; then
        exec unshare $namespace sh -c 'ip link set lo up && exec "$@"' sh "$@"
    fi
done

echo "in-private-network.sh: no network namespace can be made here (needs root or user namespaces);" \
    "running on this computer's own loopback" >&2
exec "$@"
