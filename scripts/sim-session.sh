# SPDX-License-Identifier: MIT
# Sourced by run.sh and the tour test: starts xq520sim linked as COM $1 in the ports folder and
# stops it (removing its link) when the calling shell exits.
# Needs: $SIM (the simulator binary). Sets: SIM_PID, SIM_DEVICE.

sim_start() { # com-number, extra simulator options...
    local com=$1
    shift
    local folder="${XDG_CONFIG_HOME:-$HOME/.config}"
    [[ $folder == /* ]] || folder="$HOME/.config"
    local link="$folder/xq520dbg/ports/COM$com"
    local log
    log=$(mktemp)
    "$SIM" --com "$com" "$@" </dev/null >"$log" 2>&1 &
    SIM_PID=$!
    trap 'sim_stop' EXIT
    # The simulator is ready once its link names its terminal.
    for _ in $(seq 1 100); do
        SIM_DEVICE=$(readlink "$link" 2>/dev/null || true)
        if [[ $SIM_DEVICE == /dev/pts/* ]] && [ -e "$SIM_DEVICE" ]; then
            rm -f "$log"
            return 0
        fi
        if ! kill -0 "$SIM_PID" 2>/dev/null; then
            echo "xq520sim did not start:" >&2
            cat "$log" >&2
            rm -f "$log"
            return 1
        fi
        sleep 0.1
    done
    echo "xq520sim did not link COM$com in time" >&2
    rm -f "$log"
    return 1
}

sim_stop() {
    if [ -n "${SIM_PID:-}" ] && kill -0 "$SIM_PID" 2>/dev/null; then
        kill -TERM "$SIM_PID" 2>/dev/null || true
        wait "$SIM_PID" 2>/dev/null || true
    fi
    SIM_PID=
}
