#!/usr/bin/env bash
# cmake --install into a temporary prefix: every file a desktop install needs is there, and
# each passes its validator where the validator is installed (a missing one is named and
# skipped, not failed).
set -euo pipefail
build=$1

prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null

failed=0
fail() { echo "FAIL: $*"; failed=1; }
skip() { echo "SKIP: $*"; }

expected=(
  bin/quiddex
  bin/quiddex-cli
  libexec/quiddex/quiddex-pdf
  share/quiddex/quiddex.txt
  share/quiddex/quiddex-defaults.ini
  share/quiddex/quidxtechnotes.txt
  share/quiddex/pictures/intro.svg
  share/quiddex/pictures/about.svg
  share/quiddex/pictures/logo.svg
  share/applications/org.quiddex.Quiddex.desktop
  share/icons/hicolor/scalable/apps/quiddex.svg
  share/metainfo/org.quiddex.Quiddex.metainfo.xml
  share/mime/packages/quiddex.xml
  share/man/man1/quiddex-cli.1.gz
)
for f in "${expected[@]}"; do
  [ -s "$prefix/$f" ] || fail "$f is not installed"
done
for f in bin/quiddex bin/quiddex-cli libexec/quiddex/quiddex-pdf; do
  [ -x "$prefix/$f" ] || fail "$f is not executable"
done
[ "$failed" -eq 0 ] || exit 1

desktop=$prefix/share/applications/org.quiddex.Quiddex.desktop
# The entry starts the installed program by name, with the file it is given, under its icon,
# and claims the card-file type the shared-mime-info entry defines.
grep -qx 'Exec=quiddex %f' "$desktop" || fail "the desktop entry does not run 'quiddex %f'"
grep -qx 'Icon=quiddex' "$desktop" || fail "the desktop entry does not name the icon"
grep -qx 'MimeType=application/x-quiddex-cardfile;' "$desktop" || fail "the desktop entry claims no card-file type"

if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$desktop" || fail "desktop-file-validate"
else
  skip "desktop-file-validate is not installed (desktop-file-utils)"
fi

if command -v appstreamcli >/dev/null; then
  appstreamcli validate --no-net "$prefix/share/metainfo/org.quiddex.Quiddex.metainfo.xml" >/dev/null ||
    fail "appstreamcli validate: $(appstreamcli validate --no-net "$prefix/share/metainfo/org.quiddex.Quiddex.metainfo.xml" 2>&1)"
else
  skip "appstreamcli is not installed (appstream)"
fi

if command -v update-mime-database >/dev/null; then
  # The database built from the installed entry maps both extensions to the card-file type.
  update-mime-database "$prefix/share/mime" >/dev/null 2>&1 || fail "update-mime-database"
  for ext in quidx quodx; do
    grep -q "application/x-quiddex-cardfile:\*\.$ext\$" "$prefix/share/mime/globs" 2>/dev/null ||
      fail "*.$ext does not map to the card-file type"
  done
else
  skip "update-mime-database is not installed (shared-mime-info)"
fi

if command -v groff >/dev/null; then
  warnings=$(gzip -dc "$prefix/share/man/man1/quiddex-cli.1.gz" | groff -man -ww -z 2>&1)
  [ -z "$warnings" ] || fail "the manual page: $warnings"
else
  skip "groff is not installed"
fi

# The installed tool runs from its new place, and finds its PDF painter there.
"$prefix/bin/quiddex-cli" help | grep '^usage: quiddex-cli' >/dev/null || fail "the installed quiddex-cli does not run"
"$prefix/bin/quiddex-cli" add "$prefix/print.quidx" "Bob" "12 Elm Street" >/dev/null &&
  "$prefix/bin/quiddex-cli" print "$prefix/print.quidx" --pdf "$prefix/print.pdf" &&
  [ "$(head -c 5 "$prefix/print.pdf")" = "%PDF-" ] || fail "the installed quiddex-cli print --pdf makes no PDF"

exit "$failed"
