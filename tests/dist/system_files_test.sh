#!/usr/bin/env bash
# system_files_test.sh SOURCE_DIR BUILD_DIR CMAKE VERSION
# The udev rule, the sysusers.d file and the systemd unit are installed only with
# DM_INSTALL_SYSTEM_FILES: BUILD_DIR, configured without it, installs none; a tree
# configured with it and the prefix /usr puts them where a package does, the sysusers.d
# file creating the rule's group and the unit starting the installed daemon, and the
# manual pages below share/man with the project's VERSION and its release date from the
# changelog. Only files are installed: nothing is built.
set -euo pipefail
source=$1 build=$2 cmake=$3 version=$4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

"$cmake" --install "$build" --component dm_system_files --prefix "$work/default" >/dev/null
[ -z "$(find "$work/default" -type f 2>/dev/null)" ] || fail "installed without being asked: $(find "$work/default" -type f)"

"$cmake" -S "$source" -B "$work/build" -DCMAKE_INSTALL_PREFIX=/usr -DDM_INSTALL_SYSTEM_FILES=ON \
    -DDM_BUILD_TESTS=OFF -DDM_BUILD_EXAMPLES=OFF -DDM_BUILD_BENCH=OFF >"$work/configure.log" 2>&1 \
    || { cat "$work/configure.log"; fail "configure"; }
for component in dm_system_files dm_manuals; do
  DESTDIR="$work/root" "$cmake" --install "$work/build" --component "$component" >/dev/null || fail "install $component"
done
for file in usr/lib/udev/rules.d/70-headsets.rules usr/lib/sysusers.d/devicemanager.conf \
            usr/lib/systemd/system/mox4g.service \
            usr/share/man/man1/dmconsole.1 usr/share/man/man8/MOX4G.8; do
  [ -f "$work/root/$file" ] || fail "nothing installed as /$file: $(cd "$work/root" && find . -type f)"
done
grep -qx "ExecStart=/usr/sbin/MOX4G" "$work/root/usr/lib/systemd/system/mox4g.service" \
    || fail "the unit does not start /usr/sbin/MOX4G: $(grep ExecStart "$work/root/usr/lib/systemd/system/mox4g.service")"
# The group that the rule gives the nodes to is the one the sysusers.d file creates.
group=$(sed -n 's/.*GROUP="\([^"]*\)".*/\1/p' "$work/root/usr/lib/udev/rules.d/70-headsets.rules")
[ "$group" = headset ] || fail "the udev rule names the group '$group'"
grep -Eqx "g[[:space:]]+${group}[[:space:]]+-[[:space:]]+-" "$work/root/usr/lib/sysusers.d/devicemanager.conf" \
    || fail "the sysusers.d file does not create the group $group: $(grep -v '^#' "$work/root/usr/lib/sysusers.d/devicemanager.conf")"
if command -v systemd-sysusers >/dev/null; then
  sysusers=$(systemd-sysusers --root="$work/root" --dry-run 2>&1) || fail "systemd-sysusers: $sysusers"
  grep -q "group '\?$group'\?" <<<"$sysusers" || fail "systemd-sysusers does not create $group from the file: $sysusers"
fi
date=$(sed -n "s/^## ${version//./[.]} - \([0-9-]*\)\$/\1/p" "$source/CHANGELOG.md")
for page in usr/share/man/man1/dmconsole.1 usr/share/man/man8/MOX4G.8; do
  grep -q " \"$date\" \"devicemanager $version\" " <<<"$(head -1 "$work/root/$page")" \
      || fail "/$page does not carry the release $version of $date: $(head -1 "$work/root/$page")"
done
echo "system files: installed only when asked, where a package puts them"
