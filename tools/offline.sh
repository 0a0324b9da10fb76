#!/usr/bin/env bash
# offline.sh CMD [ARG...]: runs CMD in a network namespace of its own that has only the
# loopback interface, so that a test which reaches past this machine fails instead of
# depending on the network. Needs root (CI runs as root); elsewhere, or with
# TOVEX_OFFLINE=0, CMD runs as it is (the tests still point every program they start at
# 127.0.0.1).
set -euo pipefail
if [ "${TOVEX_OFFLINE:-1}" != 0 ] && [ "$(id -u)" -eq 0 ] && command -v unshare >/dev/null &&
    command -v ip >/dev/null; then
    exec unshare --net -- bash -c 'ip link set lo up && exec "$@"' offline "$@"
fi
exec "$@"
