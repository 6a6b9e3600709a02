#!/usr/bin/env bash
# Runs a Windows executable under Wine in the build's private prefix with the locale pinned, so that
# the ANSI code page is 1252. Used by CTest as the cross-compiling emulator and by the scripts.
. "$(dirname "${BASH_SOURCE[0]}")/wine-env.sh"
exec wine "$@"
