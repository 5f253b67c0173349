#!/usr/bin/env bash
# release_date_test.sh SOURCE_DIR CMAKE
# The manual pages' date is the one of the version's own heading in the changelog: not
# the first heading's, nor that of a version that merely starts or ends the same, and a
# version without a dated heading stops the configure with a message that names it.
set -euo pipefail
source=$1 cmake=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cat >"$work/read.cmake" <<CMAKE
include("$source/cmake/DmReleaseDate.cmake")
dm_release_date("\${CHANGELOG}" "\${VERSION}" date)
message(STATUS "date=\${date}")
CMAKE

status=0
# version | changelog headings (\n between lines) | the date, or "error"
while IFS='|' read -r version headings expected; do
  printf '# Changelog\n\n%b\n\nSome entry.\n' "$headings" >"$work/CHANGELOG.md"
  if output=$("$cmake" -DCHANGELOG="$work/CHANGELOG.md" -DVERSION="$version" -P "$work/read.cmake" 2>&1); then
    got=$(sed -n 's/^-- date=//p' <<<"$output")
  else
    got=error
    grep -q "## $version - YYYY-MM-DD" <<<"$output" || { echo "FAIL: $version: the error does not name the heading it wants: $output"; status=1; }
  fi
  [ "$got" = "$expected" ] || { echo "FAIL: $version in \"$headings\": $got, expected $expected"; status=1; }
done <<'CASES'
1.0.0|## 1.0.0 - 2026-12-18|2026-12-18
1.0.0|## 1.1.0 - 2027-03-01\n\n## 1.0.0 - 2026-12-18|2026-12-18
1.0.0|## 11.0.0 - 2030-01-01\n## 1.0.0 - 2026-12-18\n## 1.0.00 - 2026-01-01|2026-12-18
1.0.0|## 1.0.0 - 2026-12-18\r|2026-12-18
1.0.0|## 1.0.0|error
1.0.0|## 1.0.0 - soon|error
1.0.0|## 1x0x0 - 2026-12-18|error
1.0.0|## 11.0.0 - 2026-12-18\n## 1.0.01 - 2026-12-18|error
1.0.0|### 1.0.0 - 2026-12-18|error
2.0.0|## 1.0.0 - 2026-12-18|error
CASES
[ $status -ne 0 ] || echo "release date: the version's own heading, or a configure error"
exit $status
