# lib/session.sh: start and stop the headless GNOME stack (sourced after lib/common.sh; needs
# tb_use_work to have run). Everything runs as the invoking user: as root (CI) or not.
#
# Processes started here: dbus-daemon (private session bus), pipewire, wireplumber,
# mutter --headless, lib/pointerd.py. D-Bus activation then starts, on first use,
# xdg-desktop-portal, xdg-desktop-portal-gnome, xdg-desktop-portal-gtk, xdg-permission-store,
# at-spi-bus-launcher (with its own dbus-daemon) and dconf-service. All of them carry the
# session marker (see tb_session_pids), which is how tb_stop finds them and nothing else.

TB_SOCKET=${WAYLAND_TESTBED_SOCKET:-wayland-testbed-0}
TB_SIZE=${WAYLAND_TESTBED_SIZE:-1280x1024}
# WAYLAND_TESTBED_MONITORS: the sizes of several virtual monitors, side by side from the left
# (for example "1280x1024 800x600"); one of TB_SIZE unless given.
TB_MONITORS=${WAYLAND_TESTBED_MONITORS:-$TB_SIZE}

# The environment the session's own processes get (and, through dbus-daemon, the activated ones).
tb_daemon_env() {
    TB_DENV=(
        WAYLAND_TESTBED_SESSION="$WORK" WAYLAND_TESTBED_WORK="$WORK"
        XDG_RUNTIME_DIR="$TB_RUN" DBUS_SESSION_BUS_ADDRESS="unix:path=$TB_RUN/bus"
        WAYLAND_DISPLAY="$TB_SOCKET" XDG_CURRENT_DESKTOP=GNOME XDG_SESSION_TYPE=wayland
        GDK_BACKEND=wayland QT_QPA_PLATFORM=wayland
        HOME="$TB_HOME" XDG_CONFIG_HOME="$TB_HOME/.config" XDG_DATA_HOME="$TB_HOME/.local/share"
        XDG_CACHE_HOME="$TB_HOME/.cache" XDG_STATE_HOME="$TB_HOME/.local/state"
    )
}

# tb_env: shell lines that give a command this session (what `session start` prints)
tb_env() {
    local v
    for v in WAYLAND_TESTBED_WORK="$WORK" WAYLAND_TESTBED_SESSION="$WORK" \
             WAYLAND_TESTBED_BIN="$TB_BIN" WAYLAND_TESTBED_LOG="$TB_LOG" \
             WAYLAND_TESTBED_POINTER="$TB_RUN/wayland-testbed-pointer.sock" \
             XDG_RUNTIME_DIR="$TB_RUN" WAYLAND_DISPLAY="$TB_SOCKET" \
             DBUS_SESSION_BUS_ADDRESS="unix:path=$TB_RUN/bus" \
             XDG_CURRENT_DESKTOP=GNOME XDG_SESSION_TYPE=wayland GDK_BACKEND=wayland QT_QPA_PLATFORM=wayland; do
        printf 'export %s=%q\n' "${v%%=*}" "${v#*=}"
    done
    if ((${#TB_XENV[@]})); then
        for v in "${TB_XENV[@]}"; do printf 'export %s=%q\n' "${v%%=*}" "${v#*=}"; done
        echo 'unset WAYLAND_SOCKET'
    else
        echo 'unset DISPLAY WAYLAND_SOCKET'
    fi
}

# tb_spawn NAME CMD...: start CMD in its own session (setsid), stdin from /dev/null, output to
# $TB_LOG/NAME.log, with the session environment; record "PID NAME" in $WORK/session.pids
tb_spawn() {
    local n=$1; shift
    env -u DISPLAY -u WAYLAND_SOCKET "${TB_DENV[@]}" setsid "$@" </dev/null >"$TB_LOG/$n.log" 2>&1 &
    echo "$! $n" >> "$WORK/session.pids"
}

# tb_alive PID: running and carrying this session's marker (a recorded PID may have been reused)
tb_alive() { tb_running "$1" && grep -qzxF "WAYLAND_TESTBED_SESSION=$WORK" "/proc/$1/environ" 2>/dev/null; }

tb_py_bus() { env "${TB_DENV[@]}" "$TB_PY" "$TB_KIT/lib/dbusutil.py" "$@"; }

# tb_session_active: a session started in $WORK is still running
tb_session_active() {
    local p
    [ -s "$WORK/session.pids" ] || return 1
    for p in $(awk '{print $1}' "$WORK/session.pids"); do tb_alive "$p" && return 0; done
    return 1
}

tb_start() {
    local p
    tb_session_active && { tb_say "wayland-testbed: a session is already running in $WORK (session stop first)"; return 2; }
    : > "$WORK/session.pids"
    mkdir -p "$TB_RUN" "$TB_LOG" "$TB_HOME/.config" "$TB_HOME/.local/share" \
             "$TB_HOME/.cache" "$TB_HOME/.local/state" || { tb_say "cannot create directories in $WORK"; return 1; }
    chmod 700 "$TB_RUN"
    tb_build
    tb_daemon_env

    # Private session bus. Our service directory comes first, so its files win: it disables the
    # document portal, which as root would FUSE-mount $XDG_RUNTIME_DIR/doc (unused here).
    mkdir -p "$WORK/dbus/services"
    printf '[D-BUS Service]\nName=org.freedesktop.portal.Documents\nExec=/bin/false\n' \
        > "$WORK/dbus/services/org.freedesktop.portal.Documents.service"
    cat > "$WORK/dbus/session.conf" <<EOF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <keep_umask/>
  <listen>unix:path=$TB_RUN/bus</listen>
  <servicedir>$WORK/dbus/services</servicedir>
  <standard_session_servicedirs/>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
EOF
    tb_say "session: work dir $WORK"
    tb_spawn dbus dbus-daemon --nofork --config-file="$WORK/dbus/session.conf"
    tb_waitfor "$patience_s" "the session bus" tb_py_bus ping || { tb_stop; return 1; }

    tb_spawn pipewire pipewire
    tb_waitfor "$patience_s" "pipewire's socket" test -S "$TB_RUN/pipewire-0" || { tb_stop; return 1; }
    tb_spawn wireplumber wireplumber
    # wireplumber is up once its export client is registered with PipeWire
    tb_waitfor "$patience_s" "wireplumber" tb_pw_has_client "WirePlumber [export]" || { tb_stop; return 1; }

    local monitors=() m
    for m in $TB_MONITORS; do monitors+=(--virtual-monitor "$m"); done
    # WAYLAND_TESTBED_XWAYLAND=1: with Xwayland, for X11 clients (DISPLAY is then set for CMD).
    local x11=(--no-x11)
    [ "${WAYLAND_TESTBED_XWAYLAND:-0}" = 1 ] && x11=()
    tb_spawn mutter mutter --headless --wayland "${x11[@]}" "${monitors[@]}" --wayland-display "$TB_SOCKET"
    tb_waitfor "$patience_s" "mutter's Wayland socket" test -S "$TB_RUN/$TB_SOCKET" &&
        tb_waitfor "$patience_s" "mutter's D-Bus APIs" tb_py_bus wait-names 0 org.gnome.Mutter.ScreenCast org.gnome.Mutter.RemoteDesktop ||
        { sed 's/^/  mutter: /' "$TB_LOG/mutter.log" >&2; tb_stop; return 1; }

    TB_XENV=()
    if [ "${WAYLAND_TESTBED_XWAYLAND:-0}" = 1 ]; then
        # Xwayland's display and its key, for CMD and for what the session bus starts: the
        # portal's backend places its dialog over an X11 window through it, as GTK may open
        # Xwayland beside Wayland in a GNOME session.
        local display auth
        display=$(sed -n 's/.*Using public X11 display \(:[0-9]*\).*/\1/p' "$TB_LOG/mutter.log" | head -n1)
        auth=$(ls "$TB_RUN"/.mutter-Xwaylandauth.* 2>/dev/null | head -n1)
        [ -n "$display" ] && [ -n "$auth" ] || { tb_say "mutter started no Xwayland"; tb_stop; return 1; }
        TB_XENV=(DISPLAY="$display" XAUTHORITY="$auth")
        env "${TB_DENV[@]}" dbus-update-activation-environment "${TB_XENV[@]}" GDK_BACKEND=wayland,x11
    fi

    tb_spawn pointerd "$TB_PY" "$TB_KIT/lib/pointerd.py" "$TB_RUN/wayland-testbed-pointer.sock"
    tb_waitfor "$patience_s" "the pointer daemon" grep -q '^pointerd ready' "$TB_LOG/pointerd.log" ||
        { cat "$TB_LOG/pointerd.log" >&2; tb_stop; return 1; }

    for p in $(awk '{print $1 ":" $2}' "$WORK/session.pids"); do
        tb_alive "${p%%:*}" || { tb_say "${p#*:} exited early; its log:"; cat "$TB_LOG/${p#*:}.log" >&2; tb_stop; return 1; }
    done
    if [ "${WAYLAND_TESTBED_PORTAL:-1}" != 0 ]; then
        # Activate the portal now, so a broken one shows here and not in the first test.
        tb_py_bus portal-props > "$TB_LOG/portal-props.txt" 2>&1 ||
            { tb_say "the ScreenCast portal did not come up:"; cat "$TB_LOG/portal-props.txt" "$TB_LOG/dbus.log" >&2; tb_stop; return 1; }
    fi
    tb_env > "$WORK/env"
    tb_say "session: up ($(grep -o 'using mutter [0-9.]*' "$TB_LOG/mutter.log"), $TB_MONITORS, WAYLAND_DISPLAY=$TB_SOCKET)"
}

tb_pw_has_client() {
    env "${TB_DENV[@]}" pw-cli ls Client 2>/dev/null | grep -qF "application.name = \"$1\""
}

# tb_stop: end this session's processes (only those with its marker), unmount anything under the
# runtime dir, remove the runtime dir. Logs stay in $WORK/log.
tb_stop() {
    local core=() rest=() p n i
    if [ -s "$WORK/session.pids" ]; then
        while read -r p n; do
            # a recorded PID counts only while it still carries the marker (PIDs get reused)
            grep -qzxF "WAYLAND_TESTBED_SESSION=$WORK" "/proc/$p/environ" 2>/dev/null && core=("$p" "${core[@]}")
        done < "$WORK/session.pids"
    fi
    for p in $(tb_session_pids); do
        case " ${core[*]} " in *" $p "*) ;; *) rest+=("$p") ;; esac
    done
    tb_end "${rest[@]}"                  # clients, portals and other activated services first
    for p in "${core[@]}"; do tb_end "$p"; done   # then pointerd, mutter, wireplumber, pipewire, dbus
    rest=($(tb_session_pids)); tb_end "${rest[@]}"
    if [ -d "$TB_RUN" ]; then
        for i in 1 2 3; do
            n=$(awk -v r="$TB_RUN/" 'index($2, r) == 1 {print $2}' /proc/mounts)
            [ -z "$n" ] && break
            for p in $n; do fusermount3 -u "$p" 2>/dev/null || umount -l "$p" 2>/dev/null; done; sleep 0.2
        done
        rm -rf "$TB_RUN"
    fi
    rm -f "$WORK/session.pids" "$WORK/env"
}
