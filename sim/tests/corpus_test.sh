#!/usr/bin/env bash
# The runner's output for a fixed corpus of matches, byte for byte: a change to the shape of the
# code must not change what any match does. After a deliberate change to the rules, regenerate
# with: corpus_test.sh SIM TESTDIR --update
set -u
sim="$1"
dir="$2"
update="${3:-}"
fail=0
while read -r name args; do
    case "$name" in ''|'#'*) continue ;; esac
    expected="$dir/corpus/expected/$name.json"
    # shellcheck disable=SC2086
    actual=$(cd "$dir" && "$sim" $args) || { echo "FAILED: $name exited $?"; fail=1; continue; }
    if [ "$update" = "--update" ]; then
        printf '%s\n' "$actual" > "$expected"
        echo "updated: $name"
    elif [ "$actual" = "$(cat "$expected")" ]; then
        echo "ok: $name"
    else
        echo "FAILED: $name differs from $expected"
        diff <(printf '%s\n' "$actual" | tr ',' '\n') <(tr ',' '\n' < "$expected") | head -20
        fail=1
    fi
done < "$dir/corpus/cases.txt"
exit $fail
