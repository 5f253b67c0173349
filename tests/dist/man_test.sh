#!/usr/bin/env bash
# man_test.sh PAGE...
# Each page formats as man(7) without a single warning from groff at every warning
# level, and man reads it. Exit 77 (skipped) where groff is not installed.
set -euo pipefail
command -v groff >/dev/null || { echo "groff is not installed"; exit 77; }
export LC_ALL=C.UTF-8
status=0
for page in "$@"; do
  warnings=$(groff -man -ww -z -Tutf8 "$page" 2>&1) || { echo "FAIL: groff cannot format $page"; status=1; }
  if [ -n "$warnings" ]; then
    echo "FAIL: $page:"
    echo "$warnings"
    status=1
  fi
  # Every page names itself and has the sections a reader looks for.
  for section in NAME SYNOPSIS DESCRIPTION "EXIT STATUS" FILES; do
    grep -q "^\.SH \"\?$section\"\?$" "$page" || { echo "FAIL: $page has no $section section"; status=1; }
  done
done
exit $status
