#!/usr/bin/env bash
# Runs a command with the services the tests need, each private to this run and ended after:
# an X server with a window manager, a PulseAudio server with a virtual microphone "virtmic",
# a D-Bus session with an unlocked Secret Service keyring and the accessibility bus. HOME and
# the XDG folders point at a temporary folder, so nothing touches the user's own settings,
# keyring or sound server.
set -uo pipefail

# Nested under another run (scripts/run-test.sh does this for a desktop test), none of the outer
# run's services may be taken for this one's.
unset PELKO_TEST_DISPLAY PELKO_TEST_PULSE PELKO_TEST_SECRET_SERVICE PELKO_TEST_ATSPI PELKO_TEST_TRAY \
    DBUS_SESSION_BUS_ADDRESS AT_SPI_BUS_ADDRESS PULSE_SERVER DISPLAY
scratch=$(mktemp -d /tmp/pelko-services-XXXXXX)
export HOME="$scratch/home" XDG_RUNTIME_DIR="$scratch/run"
export XDG_CONFIG_HOME="$HOME/.config" XDG_DATA_HOME="$HOME/.local/share"
export XDG_STATE_HOME="$HOME/.local/state" XDG_CACHE_HOME="$HOME/.cache"
mkdir -p "$HOME" && mkdir -m 700 -p "$XDG_RUNTIME_DIR"
export QT_QPA_PLATFORM=offscreen

pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$scratch"
}
trap cleanup EXIT

wait_for() { # seconds, command...
    local tries=$(( $1 * 10 )); shift
    until "$@" >/dev/null 2>&1; do
        tries=$((tries - 1)); [ $tries -le 0 ] && return 1; sleep 0.1
    done
}

if command -v Xvfb >/dev/null; then
    # The server takes the first free display number and writes it once it accepts clients:
    # runs side by side never pick the same one. -noreset: by default the server resets when its
    # last client leaves, and refuses connections meanwhile; the probe below is such a client.
    Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp -noreset 3>"$scratch/display" >/dev/null 2>&1 &
    pids+=($!)
    if wait_for 10 test -s "$scratch/display" && display_number=$(head -n 1 "$scratch/display") \
            && xdpyinfo -display ":$display_number" >/dev/null 2>&1; then
        export PELKO_TEST_DISPLAY=":$display_number"
    else
        echo "with-test-services: Xvfb did not start; tests that need a display will skip" >&2
    fi
fi

if command -v pulseaudio >/dev/null; then
    pulseaudio -D --exit-idle-time=-1 -n --load=module-native-protocol-unix \
        --load="module-null-sink sink_name=virtmic_sink" \
        --load="module-remap-source master=virtmic_sink.monitor source_name=virtmic" \
        --log-target=file:"$scratch/pulse.log" >/dev/null 2>&1
    if wait_for 10 pactl info; then
        pids+=("$(cat "$XDG_RUNTIME_DIR/pulse/pid")")
        # Output ducking: "speakers" is the default sink, so a lowered volume never reaches
        # the sink that feeds the virtual microphone; virtmic is the default source. Set up
        # before the feeder starts: done later, the first seconds of capture are lost again.
        pactl load-module module-null-sink sink_name=speakers \
            sink_properties=device.description=Speakers >/dev/null 2>&1
        pactl set-default-sink speakers >/dev/null 2>&1
        pactl set-default-source virtmic >/dev/null 2>&1
        # A silent feeder keeps the null sink warm; a cold one loses the first seconds of capture.
        pacat --playback -d virtmic_sink --latency-msec=20 /dev/zero >/dev/null 2>&1 &
        pids+=($!)
        # The first capture from a new server waits about two seconds for its first sound; the
        # captures after it do not. Awaited before the command starts, the other services start
        # meanwhile.
        (timeout 5 parec -d virtmic --latency-msec=20 --raw 2>/dev/null | head -c 4096 >/dev/null) &
        first_capture=$!
        export PELKO_TEST_PULSE=1
    else
        echo "with-test-services: PulseAudio did not start; capture tests will skip" >&2
    fi
fi

if command -v dbus-daemon >/dev/null; then
    read -r DBUS_SESSION_BUS_ADDRESS DBUS_PID < <(dbus-daemon --session --fork --print-address=1 --print-pid=1 | paste -s -d' ')
    export DBUS_SESSION_BUS_ADDRESS
    pids+=("$DBUS_PID")
fi

if [ -n "${DBUS_SESSION_BUS_ADDRESS:-}" ] && command -v gnome-keyring-daemon >/dev/null; then
    printf '%s' pelko-test | gnome-keyring-daemon --foreground --unlock --components=secrets >/dev/null 2>&1 &
    pids+=($!)
    if wait_for 10 sh -c "dbus-send --session --print-reply --dest=org.freedesktop.DBus / \
            org.freedesktop.DBus.NameHasOwner string:org.freedesktop.secrets | grep -q true"; then
        export PELKO_TEST_SECRET_SERVICE=1
    else
        echo "with-test-services: no Secret Service; keychain tests will skip" >&2
    fi
fi

# A window manager on the test display, so windows get _NET_ACTIVE_WINDOW and focus as on a desktop.
if [ -n "${PELKO_TEST_DISPLAY:-}" ] && command -v openbox >/dev/null; then
    DISPLAY="$PELKO_TEST_DISPLAY" openbox >/dev/null 2>&1 &
    pids+=($!)
    if ! wait_for 10 sh -c "xprop -display $PELKO_TEST_DISPLAY -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id'"; then
        echo "with-test-services: openbox did not start; desktop tests see no window manager" >&2
    fi
fi

# The accessibility bus, switched on before any test application starts: toolkits expose their
# tree only when org.a11y.Status IsEnabled was true at their start.
# A tray host for the program's tray icon, where none runs on the test display yet.
if [ -n "${PELKO_TEST_DISPLAY:-}" ] && command -v trayer >/dev/null \
        && ! DISPLAY="$PELKO_TEST_DISPLAY" xdotool search --class trayer >/dev/null 2>&1; then
    DISPLAY="$PELKO_TEST_DISPLAY" trayer --edge top --align right --widthtype request --height 24 \
        --SetDockType true --expand true >/dev/null 2>&1 &
    pids+=($!)
    if wait_for 10 sh -c "DISPLAY=$PELKO_TEST_DISPLAY xdotool search --class trayer"; then
        export PELKO_TEST_TRAY=1
    else
        echo "with-test-services: trayer did not start; tray tests will skip" >&2
    fi
fi

if [ -n "${DBUS_SESSION_BUS_ADDRESS:-}" ] && [ -n "${PELKO_TEST_DISPLAY:-}" ]; then
    a11y_address=$(dbus-send --session --print-reply=literal --reply-timeout=10000 --dest=org.a11y.Bus \
        /org/a11y/bus org.a11y.Bus.GetAddress 2>/dev/null | tr -d ' ')
    if [ -n "$a11y_address" ]; then
        launcher_pid=$(dbus-send --session --print-reply=literal --dest=org.freedesktop.DBus / \
            org.freedesktop.DBus.GetConnectionUnixProcessID string:org.a11y.Bus 2>/dev/null | awk '{print $2}')
        # The launcher and the bus daemon it started end before the session bus does.
        if [ -n "$launcher_pid" ]; then
            for child in $(pgrep -P "$launcher_pid"); do pids=("$child" "${pids[@]}"); done
            pids=("$launcher_pid" "${pids[@]}")
        fi
        dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus \
            org.freedesktop.DBus.Properties.Set string:org.a11y.Status string:IsEnabled variant:boolean:true >/dev/null 2>&1
        if wait_for 10 dbus-send --bus="$a11y_address" --print-reply --dest=org.a11y.atspi.Registry \
                /org/a11y/atspi/accessible/root org.a11y.atspi.Accessible.GetChildren; then
            registry_pid=$(dbus-send --bus="$a11y_address" --print-reply=literal --dest=org.freedesktop.DBus / \
                org.freedesktop.DBus.GetConnectionUnixProcessID string:org.a11y.atspi.Registry 2>/dev/null | awk '{print $2}')
            [ -n "$registry_pid" ] && pids=("$registry_pid" "${pids[@]}")
            export PELKO_TEST_ATSPI=1
        else
            echo "with-test-services: the accessibility registry does not answer; AT-SPI tests will skip" >&2
        fi
    else
        echo "with-test-services: no accessibility bus; AT-SPI tests will skip" >&2
    fi
fi

[ -n "${first_capture:-}" ] && wait "$first_capture"
"$@"
