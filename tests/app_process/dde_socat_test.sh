#!/bin/bash
# The real program on the offscreen platform, asked through its DDE socket "Tonvale" by socat:
# the exact reply bytes of "REQUEST Tracks", an execute through tonvale-dde, and a client of
# another user, which gets nothing. Usage: dde_socat_test.sh <program> <tonvale-dde>
set -u
program=$1
client=$2
# The whole test holds the lock of the tests that run JACK servers (tests/support/jack_server.h):
# JACK clients of one name opening on two servers at once take each other's socket.
if [ -z "${TONVALE_JACK_LOCKED:-}" ]; then
    TONVALE_JACK_LOCKED=1 exec flock -o /dev/shm/tonvale-test-jack.lock "$0" "$@"
fi
sf2=/usr/share/sounds/sf2/TimGM6mb.sf2
command -v socat >/dev/null || { echo "SKIP: socat is not installed"; exit 77; }
[ -f "$sf2" ] || { echo "SKIP: timgm6mb-soundfont is not installed"; exit 77; }

root=$(mktemp -d)
export HOME=$root/home XDG_CONFIG_HOME=$root/config XDG_DATA_HOME=$root/data \
       XDG_RUNTIME_DIR=$root/run TMPDIR=$root/tmp QT_QPA_PLATFORM=offscreen TONVALE_DEBUG=1
mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME/Tonvale" "$TMPDIR"
mkdir -m 700 "$XDG_RUNTIME_DIR"
socket=$XDG_RUNTIME_DIR/tonvale/Tonvale
program_pid=
jack_pid=
finish() {
    [ -n "$program_pid" ] && kill -KILL "$program_pid" 2>/dev/null
    [ -n "$jack_pid" ] && kill -TERM "$jack_pid" 2>/dev/null && wait "$jack_pid" 2>/dev/null
    rm -rf "$root"
}
trap finish EXIT
fail() {
    echo "FAIL: $*"
    echo "--- program log"
    cat "$root/program.log"
    exit 1
}

# An audio device (JACK's dummy), so the start shows no box of a machine without one.
if command -v jackd >/dev/null; then
    export JACK_DEFAULT_SERVER=tonvale_dde_$$ JACK_NO_AUDIO_RESERVATION=1
    jackd -n "$JACK_DEFAULT_SERVER" -d dummy -r 44100 -p 1024 >/dev/null 2>&1 &
    jack_pid=$!
    # Under load the server can take seconds to come up; without it the start shows that box.
    jack_wait -s "$JACK_DEFAULT_SERVER" -w -t 30 >/dev/null 2>&1 ||
        { echo "SKIP: the JACK server did not start"; exit 77; }
fi

printf '[Files]\nDefault SoundFont=%s\n[Options]\nStart with parameter=0\n' "$sf2" \
    >"$XDG_DATA_HOME/Tonvale/Tonvale.ini"
# Two tracks: "Piano" on channel 0 and "Drums" on channel 9.
song=$root/a.mid
printf 'MThd\0\0\0\6\0\1\0\2\1\340' >"$song"
printf 'MTrk\0\0\0\031\0\377\3\5Piano\0\300\0\0\220\074\144\207\100\200\074\0\0\377\057\0' >>"$song"
printf 'MTrk\0\0\0\026\0\377\3\5Drums\0\231\044\144\201\160\211\044\0\0\377\057\0' >>"$song"

"$program" "$song" >"$root/program.log" 2>&1 &
program_pid=$!

ask() { printf '%s\n' "$1" | socat -t 5 - "UNIX-CONNECT:$socket" 2>/dev/null; }
for _ in $(seq 1 300); do
    ask "REQUEST Tracks" >"$root/tracks.bin"
    grep -q Drums "$root/tracks.bin" && break
    kill -0 "$program_pid" 2>/dev/null || fail "the program ended"
    sleep 0.1
done
printf 'DATA 21\n2|0, Piano|9, Drums|\0' >"$root/expected.bin"
cmp "$root/tracks.bin" "$root/expected.bin" || fail "REQUEST Tracks: $(od -c "$root/tracks.bin")"

[ "$(ask 'CONNECT Tonvale Play')" = "TRUE" ] || fail "CONNECT"
[ "$(ask 'EXECUTE LoadMidiFile /no/such/file.mid')" = "NACK" ] || fail "missing file"
[ "$("$client" EXECUTE SetVolume 2:150)" = "FACK" ] || fail "tonvale-dde SetVolume"
[ "$("$client" REQUEST Playing)" = "N" ] || fail "tonvale-dde REQUEST Playing"

# Another user cannot reach the server.
if [ "$(id -u)" = 0 ] && command -v setpriv >/dev/null; then
    other=$(printf 'REQUEST Tracks\n' | setpriv --reuid=65534 --regid=65534 --clear-groups \
            socat -t 2 - "UNIX-CONNECT:$socket" 2>/dev/null)
    [ -z "$other" ] || fail "a client of another user was answered: $other"
fi

kill -TERM "$program_pid"
for _ in $(seq 1 200); do
    kill -0 "$program_pid" 2>/dev/null || break
    sleep 0.1
done
kill -0 "$program_pid" 2>/dev/null && fail "the program did not end"
wait "$program_pid"
program_pid=
[ -e "$socket" ] && fail "the socket is left behind"
echo "PASS"
