#!/usr/bin/env bash
# The cave viewer: prints a 250 x 250 map and its summary line, draws a PNG,
# and refuses bad arguments.
set -euo pipefail
build=${1:?build directory}
tool="$build/quellor-cavemap"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

"$tool" 1 1 --png "$tmp/cave.png" >"$tmp/out.txt"
[[ $(wc -l <"$tmp/out.txt") -eq 251 ]] || fail "expected 251 lines"
head -n 250 "$tmp/out.txt" | awk 'length($0) != 250 { bad = 1 } END { exit bad }' || fail "a map line is not 250 wide"
head -n 250 "$tmp/out.txt" | grep -q '[^#=.123456*]' && fail "unexpected map character"
[[ $(tail -n 1 "$tmp/out.txt") == "seed 123493 maxdist 128 reached 1530 hue 306.224" ]] || fail "summary: $(tail -n 1 "$tmp/out.txt")"
# The exit of Path A level 1 is at row 146, column 82; gem 1 at (101, 79).
[[ $(sed -n 147p "$tmp/out.txt" | cut -c83) == 6 ]] || fail "exit not at (146, 82)"
[[ $(sed -n 102p "$tmp/out.txt" | cut -c80) == 1 ]] || fail "gem 1 not at (101, 79)"
for k in 1 2 3 4 5 6; do
  [[ $(head -n 250 "$tmp/out.txt" | tr -cd "$k" | wc -c) -eq 1 ]] || fail "item $k not placed once"
done
[[ $(head -n 250 "$tmp/out.txt" | tr -cd '*' | wc -c) -eq 25 ]] || fail "expected 25 pickups"
[[ $(head -c 8 "$tmp/cave.png" | od -An -tx1 | tr -d ' \n') == 89504e470d0a1a0a ]] || fail "not a PNG"

"$tool" 2 1 | tail -n 1 | grep -q '^seed 246949 maxdist 101 reached 1758 ' || fail "path 2 summary"
# Path 3 replays a given seed exactly; the same seed on path 1 is refused.
a=$("$tool" 3 2 --seed 4242 | md5sum)
b=$("$tool" 3 2 --seed 4242 | md5sum)
[[ "$a" == "$b" ]] || fail "path 3 with a seed is not repeatable"
"$tool" 3 2 --seed 4242 | tail -n 1 | grep -q '^seed 4242 ' || fail "seed not used"
for args in "" "1" "4 1" "1 0" "1 x" "1 1 --seed 5" "1 1 --bogus" "3 1 --seed -1"; do
  set +e; "$tool" $args >/dev/null 2>&1; rc=$?; set -e
  [[ $rc -eq 2 ]] || fail "arguments '$args' gave exit $rc, expected 2"
done
echo "cavemap ok"
