#!/bin/sh
# Runs a fuzz target once over its inputs, in a temporary folder of its own given as TMPDIR:
# the run fails when the target fails or leaves a file there.
# run_once.sh <target> [arguments and input folders...]
set -u
target=$1
shift
work=$(mktemp -d)
TMPDIR=$work "$target" "$@"
status=$?
if [ -n "$(ls -A "$work")" ]; then
  echo "left in TMPDIR by $(basename "$target"):" && ls -A "$work"
  [ "$status" -eq 0 ] && status=1
fi
rm -rf "$work"
exit "$status"
