#!/usr/bin/env bash
# Tries the Debian package on a fresh Debian 12: installs it with apt into a minimal Debian 12
# root made by debootstrap, then checks that quiddex-cli works and that quiddex starts (on Qt's
# offscreen platform; a program still up after 5 seconds has started). Runs as root.
#
#   tools/check-deb.sh PACKAGE.deb [ROOT]     (ROOT: /var/tmp/quiddex-deb12 by default; made
#                                              when missing, kept for the next run)
set -euo pipefail
deb=$(realpath "$1")
root=${2:-/var/tmp/quiddex-deb12}
[ "$(id -u)" -eq 0 ] || { echo "run as root (debootstrap and chroot need it)" >&2; exit 1; }
command -v debootstrap >/dev/null || { echo "missing debootstrap (apt-get install debootstrap)" >&2; exit 1; }

if [ ! -x "$root/usr/bin/apt-get" ]; then
  debootstrap --variant=minbase bookworm "$root"  # from debootstrap's own default mirror
fi
cp /etc/resolv.conf "$root/etc/resolv.conf"
cp "$deb" "$root/tmp/"
mount -t proc proc "$root/proc"
trap 'umount "$root/proc"' EXIT

chroot "$root" /bin/bash -euo pipefail -s "$(basename "$deb")" <<'INSIDE'
export DEBIAN_FRONTEND=noninteractive
cd /tmp
apt-get update -q
apt-get install -y -q "./$1"
echo "== quiddex-cli"
rm -f check.quidx
quiddex-cli add check.quidx "Archer, Ann" "555-0101"
quiddex-cli list check.quidx
echo "== quiddex"
export HOME=/tmp/check-home
rm -rf "$HOME" && mkdir -p "$HOME"
status=0
QT_QPA_PLATFORM=offscreen timeout 5 quiddex check.quidx || status=$?
[ "$status" -eq 124 ] || { echo "quiddex ended by itself, status $status"; exit 1; }
grep -qx "PrevFile1=/tmp/check.quidx" "$HOME/.config/quiddex/settings.ini" ||
  { echo "quiddex did not open the card file"; exit 1; }
echo "quiddex started and opened the card file"
INSIDE
