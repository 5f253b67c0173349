#!/usr/bin/env bash
# Runs dmconsole against simulated headsets: installs what is missing, builds the
# console and the demo host, and starts the console on this terminal.
#
#   bash scripts/demo.sh                  start the demo (type "help" at the ">> " prompt)
#   bash scripts/demo.sh press talk       from a second terminal: press a headset button
#   bash scripts/demo.sh undock | dock | doff | don | unplug | plug | list
#
# With real headsets attached, run build-demo/console/dmconsole by itself instead.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
build="$root/build-demo"
socket="$build/demo.sock"

if [ $# -gt 0 ]; then
  exec "$build/tests/console/dm_demo_host" send "$socket" "$@"
fi

packages=(cmake ninja-build g++ pkg-config libboost-dev libudev-dev
          googletest libgtest-dev libgmock-dev umockdev libumockdev-dev)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "== installing: ${missing[*]}"
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

echo "== building dmconsole and the demo host"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDM_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" --target dmconsole dm_demo_host -j "$(nproc 2>/dev/null || echo 2)" >/dev/null

cat <<EOT
== dmconsole on simulated headsets
   Type "help" for the commands and "quit" to leave. From a second terminal:
     bash scripts/demo.sh press talk      (buttons: volup voldown flash talk play pause reject)
     bash scripts/demo.sh undock          (dock, doff, don, unplug, plug; "list" shows every device)
     bash scripts/demo.sh doff headset    (the HID-2.0 headset behind the base; "unplug headset")
EOT
exec env LD_PRELOAD=libumockdev-preload.so.0 "$build/tests/console/dm_demo_host" serve "$socket" \
  "$build/console/dmconsole"
