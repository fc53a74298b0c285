#!/usr/bin/env bash
# Installs what building and running the programs needs, builds only the
# programs, and starts moundex in the folder it was called from (arguments are
# passed on), so that its run files, pictures and printouts land there.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-deps.sh" --programs
"$root/scripts/build.sh" --programs
exec "$root/build/moundex/moundex" "$@"
