#!/usr/bin/env bash
# Builds the program and runs it against the bundled test delivery server on loopback.
#   scripts/run.sh           run with the device folder of earlier runs (remembered pages survive)
#   scripts/run.sh --fresh   start from a new device folder
#   scripts/run.sh --sheet   no window: walk every screen of the demo and write them all, each
#                            under its page's name, into build/run/screens.png
# Where no display exists, the program runs on a virtual X display (Xvfb): the script waits until
# the main menu is drawn, saves a screenshot, ends the program and says where the picture is.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
cd "$here"

fresh=0
sheet=0
for arg in "$@"; do
  case "$arg" in
    --fresh) fresh=1 ;;
    --sheet) sheet=1 ;;
    *) echo "usage: scripts/run.sh [--fresh | --sheet]" >&2; exit 2 ;;
  esac
done

scripts/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null

if [ "$sheet" = 1 ]; then
  # The program runs inside the sheet tool on the headless display, with its own delivery server
  # on a free port and a fresh device folder of its own: nothing here is touched.
  cmake --build build -j "$(nproc)" --target zorv-screen-sheet
  mkdir -p build/run
  echo "run: walking every screen of the demo (nearly three thousand; up to twenty-five minutes) ..."
  build/bin/zorv-screen-sheet build/run/screens.png 2>build/run/screen-sheet.log | grep '^screen sheet:' || {
    echo "run: the screen sheet failed; see build/run/screen-sheet.log" >&2
    exit 1
  }
  echo "run: the sheet: $here/build/run/screens.png"
  exit 0
fi
cmake --build build -j "$(nproc)" --target ZorvTesra zorv-delivery-server zorv-xshot

port=2010
bin=build/bin
run_dir=build/run
device="$run_dir/device"
server_log="$run_dir/server.log"
image="$bin/device"

# The device folder: libraries and local pages from this build, the registry and the pictures of
# earlier runs kept. The local pages are the demo's: the host-city menu there offers no link to the
# test pages (the failure and border pages the tests reach).
if [ "$fresh" = 1 ]; then rm -rf "$device"; fi
mkdir -p "$device/Application Data/Zorv/Local PDU" "$device/Registry"
cp "$image/Application Data/Zorv/ZorvComManagerSA.dll" "$device/Application Data/Zorv/"
cp "$bin/demo/Local PDU/"*.pdu "$device/Application Data/Zorv/Local PDU/"
cp "$image/Registry/seed.reg" "$device/Registry/"

if (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then
  echo "run: port $port on 127.0.0.1 is taken by another program; the delivery server cannot start."
  echo "     End that program (or the earlier run) and try again."
  exit 1
fi

pids=()
cleanup() {
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
    kill "${pids[$i]}" 2>/dev/null || true
    wait "${pids[$i]}" 2>/dev/null || true
  done
}
trap cleanup EXIT INT TERM

"$bin/zorv-delivery-server" --port "$port" --site tests/fixtures/site >/dev/null 2>"$server_log" &
server=$!
pids+=("$server")
sleep 0.5
if ! kill -0 "$server" 2>/dev/null; then
  echo "run: the delivery server did not start on 127.0.0.1:$port:"
  cat "$server_log"
  exit 1
fi
echo "run: delivery server on 127.0.0.1:$port serving tests/fixtures/site"
echo "     its request log: $server_log"
echo "     device folder:   $device (scripts/run.sh --fresh starts a new one)"

export ZORV_DEVICE_ROOT="$here/$device"

if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  cat <<'TEXT'
run: the program opens a 480 x 800 window.
     The mouse is the finger: click to tap, drag to scroll and flick.
     The bar at the bottom: home (main menu), back, reload, one level up, the pages you visited.
     Closing the window ends the program.
TEXT
  ZORV_BACKEND=sdl "$bin/ZorvTesra"
  exit $?
fi

# No display: a virtual one.
display_number=99
while [ -e "/tmp/.X11-unix/X$display_number" ] || [ -e "/tmp/.X$display_number-lock" ]; do
  display_number=$((display_number + 1))
done
Xvfb ":$display_number" -screen 0 480x800x24 -nolisten tcp >/dev/null 2>&1 &
pids+=("$!")
for _ in $(seq 50); do
  [ -e "/tmp/.X11-unix/X$display_number" ] && break
  sleep 0.1
done
export DISPLAY=":$display_number"
shot="$run_dir/main-menu.png"
echo "run: no display here; running the program on the virtual display $DISPLAY"
ZORV_BACKEND=sdl "$bin/ZorvTesra" &
program=$!
pids+=("$program")
if "$bin/zorv-xshot" --name ZorvTesra --out "$shot" --seconds 30 --close; then
  status=0
  wait "$program" || status=$?
  echo "run: the main menu was drawn; screenshot: $here/$shot"
  echo "     the program ended with exit code $status"
  exit "$status"
fi
echo "run: the main menu did not appear within 30 s"
exit 1
