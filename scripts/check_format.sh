#!/usr/bin/env bash
# Checks that every C++ file tracked by git is laid out as .clang-format says.
#   scripts/check_format.sh         fails, naming the files, if any would change
#   scripts/check_format.sh --fix   reformats them in place, naming those it changed
# text/gb18030_table.cpp is left out: scripts/generate_gb18030_table.py writes it, in columns of
# its own, and its --check test keeps the file byte for byte as the generator writes it.
set -euo pipefail
cd "$(dirname "$0")/.."

fix=false
case "${1:-}" in
    "") ;;
    --fix) fix=true ;;
    *)
        echo "usage: scripts/check_format.sh [--fix]" >&2
        exit 2
        ;;
esac

files=()
while IFS= read -r -d '' file; do
    [ "$file" = text/gb18030_table.cpp ] || files+=("$file")
done < <(git ls-files -z -- '*.cpp' '*.h' '*.h.in')

if $fix; then
    # The files clang-format changed are those whose bytes differ afterwards.
    before=$(sha256sum -- "${files[@]}")
    clang-format -i --style=file "${files[@]}"
    changed=$(diff <(echo "$before") <(sha256sum -- "${files[@]}") | sed -n 's/^> [0-9a-f]*  //p' || true)
    if [ -n "$changed" ]; then
        echo "$changed" | sed 's/^/reformatted: /'
    fi
    echo "check_format.sh: reformatted $(grep -c . <<<"$changed" || true) of ${#files[@]} files"
    exit 0
fi

if ! clang-format --dry-run -Werror --style=file "${files[@]}"; then
    echo "check_format.sh: the files above are not laid out as .clang-format says;" \
        "run scripts/check_format.sh --fix to reformat them in place" >&2
    exit 1
fi
echo "check_format.sh: ${#files[@]} files laid out as .clang-format says"
