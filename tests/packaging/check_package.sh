#!/usr/bin/env bash
# Builds the Debian package from a built tree and checks it as a user meets it.
#
#   check_package.sh BUILD_DIR VERSION PROGRAM...
#
# PROGRAM is each program the tree builds, under its installed name. The package is made in a
# temporary folder (the build folder is only read), listed, unpacked and checked:
#   - bin/ holds exactly the programs, each with its manual page; the desktop programs have a
#     desktop entry, icons at every size and AppStream metainfo; the viewer the wfdisc MIME
#     type; every path has the mode a package installs (root-owned, 0755 or 0644);
#   - parvane-cli's serve, and its sync with a timer, have systemd units that systemd-analyze
#     verify accepts;
#   - it depends on what no binary links: the Qt platform plugins of the windows and Qt's own
#     translations for parvane;
#   - every program prints VERSION for --version and the options of its --help are in its
#     manual page; each calls itself by its installed name;
#   - desktop-file-validate accepts the desktop entries, which start a packaged program with a
#     packaged icon; lintian reports no error;
#   - the README's install section works as root on a fresh Debian 12 and installs this package.
# Exits 77 (skipped) with the reason when PARVANE_PACKAGING_SKIP is set or a tool is missing.
set -uo pipefail

build=$1
version=$2
shift 2
programs=("$@")

skip() {
  echo "packaging test skipped: $*"
  exit 77
}
[ -n "${PARVANE_PACKAGING_SKIP:-}" ] && skip "$PARVANE_PACKAGING_SKIP"
for tool in cpack dpkg-deb dpkg-shlibdeps lintian desktop-file-validate; do
  command -v "$tool" >/dev/null || skip "$tool is not installed (scripts/setup.sh installs it)"
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}
has() {
  local wanted=$1 p
  for p in "${programs[@]}"; do [ "$p" = "$wanted" ] && return 0; done
  return 1
}

# --- Build the package from the tree as it is (installing builds nothing).
if ! cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1; then
  cat "$work/cpack.log"
  echo "FAIL: cpack could not build the package"
  exit 1
fi
deb="$work/out/parvane_${version}_$(dpkg --print-architecture).deb"
if [ ! -f "$deb" ]; then
  ls "$work/out"
  echo "FAIL: no $(basename "$deb")"
  exit 1
fi
lintian --fail-on error "$deb" >"$work/lintian.log" 2>&1 &
lintian_pid=$!

# --- The listing: mode, owner and path of every entry.
dpkg-deb -c "$deb" | awk '{ print $1, $2, $6 }' >"$work/listing"
expect() { # expect MODE PATH
  grep -qxF -- "$1 root/root ./usr/$2" "$work/listing" || fail "package lacks $2 with mode $1"
}
exe=-rwxr-xr-x
doc=-rw-r--r--
for p in "${programs[@]}"; do
  expect $exe "bin/$p"
  expect $doc "share/man/man1/$p.1.gz"
done
for p in parvane vantler; do
  has "$p" || continue
  expect $doc "share/applications/$p.desktop"
  for size in 16 32 48 64 128 256; do
    expect $doc "share/icons/hicolor/${size}x${size}/apps/$p.png"
  done
  expect $doc "share/icons/hicolor/scalable/apps/$p.svg"
  expect $doc "share/metainfo/local.parvane.$p.metainfo.xml"
done
has vantler && expect $doc share/mime/packages/parvane-wfdisc.xml
units=()
has parvane-cli && units=(parvane-serve.service parvane-sync@.service parvane-sync@.timer)
for unit in "${units[@]}"; do expect $doc "lib/systemd/system/$unit"; done
expect $doc share/doc/parvane/copyright
expect $doc share/doc/parvane/changelog.gz

in_bin=$(awk '$3 ~ "^./usr/bin/." { sub("^./usr/bin/", "", $3); print $3 }' "$work/listing" | sort)
wanted=$(printf '%s\n' "${programs[@]}" | sort)
[ "$in_bin" = "$wanted" ] || fail "bin/ holds [$(echo $in_bin)], expected [$(echo $wanted)]"
# What no binary links but the programs need: the platform plugins of the windows, and Qt's
# own translations, which parvane loads for its dialogs in Russian.
depends=$(dpkg-deb -f "$deb" Depends)
wanted_depends=()
{ has parvane || has vantler; } && wanted_depends+=(qt6-qpa-plugins)
has parvane && wanted_depends+=(qt6-translations-l10n)
for d in "${wanted_depends[@]}"; do
  grep -qE "(^|, )$d(,| |\$)" <<<"$depends" || fail "the package does not depend on $d: $depends"
done
awk '$2 != "root/root" || ($1 != "drwxr-xr-x" && $1 != "'$exe'" && $1 != "'$doc'")' \
  "$work/listing" >"$work/odd"
[ -s "$work/odd" ] && fail "entries with an unexpected mode or owner: $(cat "$work/odd")"

# --- The programs, run from an unpacked copy.
root="$work/root"
dpkg-deb -x "$deb" "$root"
# The options a help text names, such as --host, one per line.
options_of() { grep -oE -- '--[a-z][a-z-]*' | sort -u; }
# The text of a manual page with roff's escaped hyphens made plain.
manual_of() { zcat "$root/usr/share/man/man1/$1.1.gz" | sed 's/\\-/-/g'; }
# Runs an unpacked program; a window program that does not know an option would otherwise
# open its window and never return.
run() {
  local program=$1
  shift
  timeout 20 "$root/usr/bin/$program" "$@"
}
for p in "${programs[@]}"; do
  out=$(run "$p" --version 2>&1) || fail "$p --version exits with $?: $out"
  grep -qE "(^| )${version//./\\.}\$" <<<"$out" || fail "$p --version prints '$out', not $version"
  help=$(run "$p" --help 2>&1) || fail "$p --help exits with $?: $help"
  if [ "$p" = parvane-cli ]; then
    # Each command has its own --help; the command names are the indented words of the usage.
    commands=$(sed -n 's/^  \([a-z]\+\)  .*/\1/p' <<<"$help")
    [ -n "$commands" ] || fail "$p --help names no command"
    for command in $commands; do
      help+=$'\n'$(run "$p" "$command" --help 2>&1) ||
        fail "$p $command --help exits with $?"
    done
  fi
  # Read whole before searching: grep -q leaving early would break the pipe under pipefail.
  manual=$(manual_of "$p")
  for option in $(options_of <<<"$help"); do
    grep -qF -- "$option" <<<"$manual" || fail "$p: $option of --help is not in $p(1)"
  done
done

# Each program calls itself by its installed name: --version and the usage (also the one for a
# wrong option) name it so, and the simulator, built as nrts-sim, never by its build name.
for p in "${programs[@]}"; do
  version_name=$(run "$p" --version 2>&1 | awk '{ print $1; exit }')
  [ "$version_name" = "$p" ] || fail "$p --version calls it '$version_name'"
  usage_name=$(run "$p" --help 2>&1 | awk 'tolower($1) == "usage:" { print $2; exit }')
  [ "$usage_name" = "$p" ] || fail "$p --help shows the usage of '$usage_name'"
done
if has parvane-nrts-sim; then
  said=$(run parvane-nrts-sim --help 2>&1; run parvane-nrts-sim --version 2>&1
    run parvane-nrts-sim --no-such-option 2>&1)
  grep -E '(^|[^-])nrts-sim' <<<"$said" && fail "parvane-nrts-sim calls itself nrts-sim"
fi

# --- The systemd units: systemd-analyze verify accepts each as it is (a template as an
# instance), its command and manual page found in the unpacked package; a service that waits
# for the network also pulls it in; the sync service runs as a user and may write its archive.
if [ ${#units[@]} -gt 0 ] && command -v systemd-analyze >/dev/null; then
  mkdir -p "$work/units"
  for unit in "${units[@]}"; do
    sed "s|/usr/bin/|$root/usr/bin/|g" "$root/usr/lib/systemd/system/$unit" >"$work/units/$unit"
  done
  for unit in "${units[@]}"; do
    report=$(cd "$work/units" && MANPATH="$root/usr/share/man" systemd-analyze verify "$unit" 2>&1)
    status=$?
    [ "$status" -eq 0 ] && [ -z "$report" ] ||
      fail "systemd-analyze verify $unit (status $status): $report"
  done
elif [ ${#units[@]} -gt 0 ]; then
  fail "systemd-analyze is missing (scripts/setup.sh installs systemd)"
fi
unit_key() { sed -n "s/^$2=//p" "$root/usr/lib/systemd/system/$1"; }
for unit in "${units[@]}"; do
  [[ $unit == *.service ]] || continue
  if unit_key "$unit" After | grep -qw network-online.target; then
    unit_key "$unit" Wants | grep -qw network-online.target ||
      fail "$unit waits for network-online.target without Wants= of it"
  fi
done
if has parvane-cli; then
  sync_unit=parvane-sync@.service
  [ -n "$(unit_key $sync_unit User)" ] && [ -n "$(unit_key $sync_unit Group)" ] ||
    fail "$sync_unit names no User= and Group="
  archive=$(unit_key $sync_unit ExecStart | sed -n 's/.*--archive \([^ ]*\).*/\1/p')
  [ -n "$archive" ] && unit_key $sync_unit ReadWritePaths | grep -qw -- "$archive" ||
    fail "$sync_unit may not write its archive '$archive'"
fi

# --- Desktop entries, MIME type and metainfo.
for entry in "$root"/usr/share/applications/*.desktop; do
  [ -e "$entry" ] || continue
  name=$(basename "$entry")
  report=$(desktop-file-validate "$entry" 2>&1) || fail "desktop-file-validate rejects $name"
  grep -E 'error:|warning:' <<<"$report" && fail "desktop-file-validate complains about $name"
  exec_program=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$entry")
  has "$exec_program" || fail "$name starts '$exec_program', which is not in the package"
  icon=$(sed -n 's/^Icon=//p' "$entry")
  [ -f "$root/usr/share/icons/hicolor/48x48/apps/$icon.png" ] || fail "$name: no icon '$icon'"
done
if has vantler; then
  grep -qx 'MimeType=text/x-wfdisc;' "$root/usr/share/applications/vantler.desktop" ||
    fail "vantler.desktop does not open text/x-wfdisc"
  if command -v update-mime-database >/dev/null; then
    update-mime-database "$root/usr/share/mime" >/dev/null 2>&1
    grep -qx 'text/x-wfdisc:\*.wfdisc' "$root/usr/share/mime/globs" ||
      fail "the MIME database does not map *.wfdisc to text/x-wfdisc"
  fi
fi
if command -v appstreamcli >/dev/null; then
  for metainfo in "$root"/usr/share/metainfo/*.xml; do
    [ -e "$metainfo" ] || continue
    appstreamcli validate --no-net "$metainfo" >"$work/appstream.log" 2>&1 ||
      { cat "$work/appstream.log"; fail "appstreamcli rejects $(basename "$metainfo")"; }
  done
fi

# --- The README's install section, as a root user on a fresh Debian 12 pastes it: no sudo, the
# build tools installed before they are used, and the package under the name cpack gives it
# (on amd64, the architecture the README names).
readme="$(dirname "${BASH_SOURCE[0]}")/../../README.md"
# The commands of the shell blocks of the README section headed "## TITLE...", one a line.
commands_of() {
  awk -v title="## $1" '
    /^## / { inside = index($0, title) == 1 }
    inside && /^```/ { block = !block && ($0 == "```sh"); next }
    inside && block' "$readme" | sed 's/[[:space:]]*#.*//; /^$/d'
}
install_commands=$(commands_of Install)
[ -n "$install_commands" ] || fail "README.md: the Install section has no shell block"
grep -nw sudo <<<"$install_commands" && fail "README.md: the Install section uses sudo"
first_build=$(grep -nE '(^|[ (])(cmake|cpack)( |$)' <<<"$install_commands" | head -1 | cut -d: -f1)
first_setup=$(grep -nE 'scripts/setup\.sh|apt-get install .*cmake' <<<"$install_commands" |
  head -1 | cut -d: -f1)
[ -n "$first_setup" ] && [ "${first_build:-0}" -gt "$first_setup" ] ||
  fail "README.md: the Install section builds before it installs the build tools"
deb_named="build/plain/$(basename "$deb" | sed "s/_$(dpkg --print-architecture)\.deb\$/_amd64.deb/")"
grep -qxF "apt-get install ./$deb_named" <<<"$install_commands" ||
  fail "README.md: the Install section does not install ./$deb_named with apt-get"
# The systemd section as root types it: it enables shipped units and writes the configuration
# files they read.
service_commands=$(commands_of "System services")
[ -n "$service_commands" ] || fail "README.md: the System services section has no shell block"
grep -nw sudo <<<"$service_commands" && fail "README.md: the System services section uses sudo"
for unit in $(sed -n 's/^systemctl enable --now //p' <<<"$service_commands"); do
  shipped=$(sed 's/@[^.]*\./@./' <<<"$unit")
  [ -f "$root/usr/lib/systemd/system/$shipped" ] || fail "README.md enables $unit, not shipped"
done
for unit in "${units[@]}"; do
  for file in $(grep -ohE '/etc/parvane/[a-z%-]+\.conf' "$root/usr/lib/systemd/system/$unit" | sort -u); do
    pattern=$(sed 's/%i/[a-z0-9]+/' <<<"$file")
    grep -qE ">$pattern\$" <<<"$service_commands" ||
      fail "README.md does not write $file, which $unit reads"
  done
done

# --- lintian: errors fail, the rest is shown.
wait "$lintian_pid" || fail "lintian reports errors"
grep -v 'running with root privileges' "$work/lintian.log"

echo "package $(basename "$deb"): ${programs[*]}; $failures failure(s)"
[ "$failures" -eq 0 ]
