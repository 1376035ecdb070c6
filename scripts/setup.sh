#!/usr/bin/env bash
# Installs what the build and the tests need, only when it is missing.
set -euo pipefail

packages=(build-essential cmake pkg-config qt6-base-dev qt6-5compat-dev libgl-dev
          qt6-translations-l10n # Qt's own dialogs in Russian
          qt6-l10n-tools # lrelease: the translations compiled at build time; lupdate
          libgtest-dev libgmock-dev libbenchmark-dev libmseed-dev locales
          libsqlite3-dev libpq-dev # the archive's database: an SQLite file or PostgreSQL
          postgresql # the throw-away server of the tests (scripts/pg-test-server.sh)
          libfftw3-dev qt6-svg-dev # vantler: spectra, SVG export
          clang-format git # formatting check
          dpkg-dev file lintian desktop-file-utils appstream shared-mime-info # package test
          systemd # systemd-analyze verify of the packaged units (needs no running systemd)
          xvfb xauth x11-utils
          clang-14 libclang-rt-14-dev) # scripts/fuzz.sh
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -q
  apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

# Some tests run under a Russian locale, whose decimal separator is a comma.
if ! locale -a 2>/dev/null | grep -qi '^ru_RU\.utf-\?8$'; then
  echo "setup: generating ru_RU.UTF-8"
  sed -i 's/^# *\(ru_RU.UTF-8 UTF-8\)/\1/' /etc/locale.gen
  grep -q '^ru_RU.UTF-8 UTF-8' /etc/locale.gen || echo 'ru_RU.UTF-8 UTF-8' >> /etc/locale.gen
  locale-gen >/dev/null
fi
