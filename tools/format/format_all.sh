#!/usr/bin/env bash
# Formats every tracked C and C++ file in place as .clang-format says.
#   format_all.sh [ROOT]
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "${1:-$here/../..}" && pwd)"
# shellcheck source=tools/format/sources.sh
. "$here/sources.sh"

command -v clang-format >/dev/null || { echo "clang-format is not installed (./setup.sh deps installs it)" >&2; exit 1; }
cd "$root"
format_sources "$root" | xargs -0 -P "$(nproc)" -n 40 clang-format -i
