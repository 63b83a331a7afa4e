#!/usr/bin/env bash
# Every C++ file of the repository as .clang-format at its root lays it out.
# Skipped (77) where clang-format is not installed; scripts/install-deps
# installs it for scripts/test.
set -euo pipefail
root="$1"
command -v clang-format >/dev/null || { echo "clang-format is not installed"; exit 77; }
cd "$root"
git ls-files -z '*.h' '*.cpp' | xargs -0 clang-format --dry-run --Werror
echo ok
