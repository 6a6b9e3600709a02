#!/usr/bin/env bash
# Mounts (up) or removes (down) a 256 KiB volume at MOUNT_POINT and maps it as drive LETTER: in the build's
# Wine prefix, so that a test can fill a disk part-way. Without the right to mount (not root, or no tmpfs)
# "up" maps nothing and still succeeds: the test then skips the cases that need the volume.
# Usage: small_volume.sh up|down MOUNT_POINT LETTER
set -uo pipefail
action=$1 mount_point=$2 letter=$3
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
link=${WINEPREFIX:-$root/build/wineprefix}/dosdevices/$letter:

down() {
  # Only a link this script made (to the mount point) is removed.
  if [ "$(readlink "$link" 2>/dev/null)" = "$mount_point" ]; then rm -f "$link"; fi
  if mountpoint -q "$mount_point" 2>/dev/null; then umount "$mount_point"; fi
  rmdir "$mount_point" 2>/dev/null
  return 0
}

case $action in
  up)
    down
    if [ -e "$link" ] || [ -L "$link" ]; then
      echo "drive $letter: is taken in the Wine prefix; no small volume" >&2
      exit 0
    fi
    if [ "$(id -u)" -ne 0 ]; then
      echo "not root: no small volume, the full-disk cases are skipped"
      exit 0
    fi
    mkdir -p "$mount_point"
    if ! mount -t tmpfs -o size=256k,mode=0777 lumarix-small "$mount_point"; then
      echo "cannot mount a tmpfs here: the full-disk cases are skipped"
      rmdir "$mount_point"
      exit 0
    fi
    mkdir -p "$(dirname "$link")"
    ln -s "$mount_point" "$link"
    echo "256 KiB volume at $mount_point mapped as $letter:"
    ;;
  down) down ;;
  *) echo "usage: small_volume.sh up|down MOUNT_POINT LETTER" >&2; exit 2 ;;
esac
