#!/usr/bin/env bash
# The runner's command-line contract: exit codes, stdout/stderr, repeatable output.
set -u
sim="$1"
scenarios="$2"
fail=0
check() { if ! eval "$2"; then echo "FAILED: $1"; fail=1; else echo "ok: $1"; fi; }

out=$("$sim" --seed 7 --players 4 2>/dev/null); code=$?
check "bot match exits 0" '[ $code -eq 0 ]'
check "bot match ends with one player alive" '[ "$(printf %s "$out" | grep -o "\"alive\":true" | wc -l)" -eq 1 ]'
check "bot match has stopped running" 'printf %s "$out" | grep -q "^{\"time\":[0-9.e-]*,\"running\":false"'

a=$("$sim" "$scenarios/capture_hold.json"); b=$("$sim" "$scenarios/capture_hold.json")
check "a scenario prints byte-identical output twice" '[ -n "$a" ] && [ "$a" = "$b" ]'

tmp=$(mktemp -d); trap 'rm -rf "$tmp"' EXIT
printf '{"seed": 1, "players": 2, "until": "soon"}' > "$tmp/bad.json"
"$sim" "$tmp/bad.json" >"$tmp/out" 2>"$tmp/err"; code=$?
check "malformed scenario exits 2" '[ $code -eq 2 ]'
check "malformed scenario prints nothing on stdout" '[ ! -s "$tmp/out" ]'
check "malformed scenario names the key" 'grep -q "until: expected a number" "$tmp/err"'
"$sim" "$tmp/missing.json" >/dev/null 2>"$tmp/err"; code=$?
check "missing file exits 2" '[ $code -eq 2 ] && grep -q "cannot read" "$tmp/err"'
"$sim" --seed 1 --players 12 >/dev/null 2>"$tmp/err"; code=$?
check "bad switch value exits 2" '[ $code -eq 2 ] && grep -q "players takes 1 to 8" "$tmp/err"'
out=$("$sim" --seed 5 --players 3 --until 2 --dt 0.5)
check "--until and --dt bound the run" 'printf %s "$out" | grep -Eq "^\{\"time\":2(\.0)?,\"running\":true"'
# A run is counted in frames: 10 s at 0.02 is 500 of them (the sum of 500 single-precision
# steps, just under 10), never 501 (10.02).
out=$("$sim" --seed 5 --players 3 --until 10 --dt 0.02)
check "--until 10 at --dt 0.02 runs 500 frames" 'printf %s "$out" | grep -Eq "^\{\"time\":9\.99999"'
exit $fail
