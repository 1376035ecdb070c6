#!/bin/bash
# Gathers the texts of every program (tr() and QCoreApplication::translate() calls) into the
# translation files translations/parvane_<language>.ts with Qt's lupdate (Debian's
# qt6-l10n-tools). New texts arrive unfinished (shown in English until translated: edit the file
# with Qt Linguist or by hand); texts gone from the code are dropped. The build only reads these
# files (lrelease), so run this after changing texts and commit the result.
#   scripts/update-translations.sh              every language present
#   scripts/update-translations.sh de           start or update translations/parvane_de.ts
set -euo pipefail
cd "$(dirname "$0")/.."
lupdate=$(command -v lupdate || true)
[ -n "$lupdate" ] || lupdate=/usr/lib/qt6/bin/lupdate
folders=(app archive cli config catalogue jobs output ui vantler)
if [ $# -gt 0 ]; then
  files=()
  for language in "$@"; do files+=("translations/parvane_${language}.ts"); done
else
  files=(translations/parvane_*.ts)
fi
for ts in "${files[@]}"; do
  language=$(basename "$ts" .ts)
  language=${language#parvane_}
  "$lupdate" -silent -locations none -no-obsolete -target-language "$language" \
    -extensions cpp,h -I . "${folders[@]}" -ts "$ts"
done
