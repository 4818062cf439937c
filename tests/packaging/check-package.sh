#!/usr/bin/env bash
# Packages the built tree and checks the .deb: its files, its computed
# dependencies, lintian, desktop-file-validate and appstreamcli.
set -euo pipefail
BUILD=${1:?build folder}
SRC=$(cd "$(dirname "$0")/../.." && pwd)
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

DEB=$(bash "$SRC/scripts/package.sh" --no-build "$BUILD" "$WORK/out" | tail -n 1)
[ -f "$DEB" ] || fail "no package written"
VERSION=$(sed -n 's/^project(Modista VERSION \([0-9.]*\).*/\1/p' "$SRC/CMakeLists.txt")
[ "$(basename "$DEB")" = "modista_${VERSION}_amd64.deb" ] || fail "package named $(basename "$DEB")"

# the files a desktop program installs, where Debian looks for them
dpkg-deb --contents "$DEB" > "$WORK/contents"
for f in ./usr/bin/modista ./usr/bin/modista-setup ./usr/bin/gatepost \
         ./usr/share/applications/org.modista.Modista.desktop \
         ./usr/share/icons/hicolor/scalable/apps/modista.svg \
         ./usr/share/metainfo/org.modista.Modista.metainfo.xml \
         ./usr/share/man/man1/modista.1.gz ./usr/share/man/man1/modista-setup.1.gz ./usr/share/man/man1/gatepost.1.gz \
         ./usr/share/modista/Server.ini.example \
         ./usr/share/doc/modista/copyright ./usr/share/doc/modista/changelog.gz; do
  grep -q " $f\$" "$WORK/contents" || fail "$f is not in the package"
done
for f in modista modista-setup gatepost; do
  grep -E "^-rwxr-xr-x root/root .* \./usr/bin/$f\$" "$WORK/contents" >/dev/null || fail "/usr/bin/$f is not root's 0755"
done
if grep -E " \./(usr/local|home|tmp|root)/" "$WORK/contents"; then fail "files outside /usr"; fi
if grep -E "_tests$|modista-bench|fake_modista|probe" "$WORK/contents"; then fail "test or bench programs packaged"; fi

# Depends comes from the binaries, with the plugins Qt loads by name
DEPENDS=$(dpkg-deb -f "$DEB" Depends)
for d in libqt6widgets6 libqt6sql6 libsodium libc6 libqt6sql6-sqlite libqt6sql6-psql qt6-qpa-plugins; do
  case "$DEPENDS" in *"$d"*) ;; *) fail "Depends lacks $d: $DEPENDS" ;; esac
done

for tool in lintian desktop-file-validate appstreamcli groff; do
  command -v "$tool" >/dev/null || fail "$tool is missing: bash scripts/install-deps.sh"
done
lintian --tag-display-limit 0 "$DEB" > "$WORK/lintian" 2>&1 || true
cat "$WORK/lintian"
if grep -E "^E: " "$WORK/lintian"; then fail "lintian reports errors"; fi

dpkg-deb -x "$DEB" "$WORK/root"
desktop-file-validate "$WORK/root/usr/share/applications/org.modista.Modista.desktop" || fail "desktop-file-validate"
grep -q "^Name\[zh_CN\]=服装生产管理系统$" "$WORK/root/usr/share/applications/org.modista.Modista.desktop" || fail "no Chinese name"
appstreamcli validate --no-net "$WORK/root/usr/share/metainfo/org.modista.Modista.metainfo.xml" || fail "appstreamcli validate"
for page in modista modista-setup gatepost; do
  warnings=$(zcat "$WORK/root/usr/share/man/man1/$page.1.gz" | groff -man -Tutf8 -ww -z 2>&1)
  [ -z "$warnings" ] || fail "man page $page: $warnings"
done
# the packaged programs know they are installed: --help answers without a display
QT_QPA_PLATFORM=offscreen "$WORK/root/usr/bin/modista-setup" --help | grep -q -- "--demo" || fail "modista-setup --help"
echo "package ok: $DEB"
