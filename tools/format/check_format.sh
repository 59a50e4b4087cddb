#!/usr/bin/env bash
# Whether every tracked C and C++ file is laid out as .clang-format says. Names each file that is not.
#   check_format.sh [ROOT]   exit 0 when all are, 1 when some are not, 77 (skipped) without clang-format
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "${1:-$here/../..}" && pwd)"
# shellcheck source=tools/format/sources.sh
. "$here/sources.sh"

if ! command -v clang-format >/dev/null; then
  echo "clang-format is not installed (./setup.sh deps installs it): the format check is skipped"
  exit 77
fi

cd "$root"
clang-format --style=file --dump-config >/dev/null  # a style file it cannot read fails here, by name
status=0
report="$(format_sources "$root" | xargs -0 -P "$(nproc)" -n 40 clang-format --dry-run --Werror 2>&1 >/dev/null)" ||
  status=$?
files="$(printf '%s\n' "$report" | sed -n 's/^\(.*\):[0-9]*:[0-9]*: error: .*\[-Wclang-format-violations\]$/\1/p' | sort -u)"
if [ -n "$files" ]; then
  printf '%s\n' "$files"
  echo "$(printf '%s\n' "$files" | wc -l) files differ from .clang-format (clang-format $(clang-format --version |
    sed 's/.*version \([0-9.]*\).*/\1/')); tools/format/format_all.sh formats them"
  exit 1
fi
if [ "$status" -ne 0 ]; then
  printf '%s\n' "$report" >&2
  exit 1
fi
echo "every tracked C and C++ file follows .clang-format"
