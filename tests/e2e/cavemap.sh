#!/usr/bin/env bash
# The cave viewer: prints a 250 x 250 map and its summary line, draws a PNG,
# lists the hazard rows with --hazards, and refuses bad arguments.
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
# --hazards: the same map and summary, then one line per row, "row OFFSET
# SPEED": the offset a whole number from 0 to 50 cells of 32 pixels, the
# speed with 6 decimals, between 2 and the level's limit (path + 3 + level,
# at most 10) either way, hazards flying both ways.
for case in "1 1 5" "2 3 8" "1 7 10" "2 30 10"; do
  read -r p l limit <<<"$case"
  "$tool" "$p" "$l" --hazards >"$tmp/haz.txt"
  [[ $(wc -l <"$tmp/haz.txt") -eq 501 ]] || fail "$p $l --hazards: $(wc -l <"$tmp/haz.txt") lines, expected 501"
  cmp -s <(head -n 251 "$tmp/haz.txt") <("$tool" "$p" "$l") || fail "$p $l --hazards: map or summary differs"
  tail -n 250 "$tmp/haz.txt" | awk -v limit="$limit" '
    !/^row (0|[1-9][0-9]*) -?[0-9]+\.[0-9][0-9][0-9][0-9][0-9][0-9]$/ { print "bad line " NR ": " $0; bad = 1; next }
    { s = $3 < 0 ? -$3 : $3 }
    $2 > 1600 || s < 2 || s >= limit { print "out of range " NR ": " $0; bad = 1 }
    $3 < 0 { left++ } $3 > 0 { right++ }
    s > top { top = s }
    END { if (!left || !right) { print "hazards fly one way only"; bad = 1 }
          if (top < limit - 1) { print "fastest " top ", limit " limit; bad = 1 }
          exit bad }' || fail "$p $l --hazards: rows"
done
# The rows are those play moves: the same build gives the same rows.
[[ $("$tool" 3 4 --seed 99 --hazards | md5sum) == $("$tool" 3 4 --seed 99 --hazards | md5sum) ]] ||
  fail "--hazards not repeatable"

for args in "" "1" "4 1" "1 0" "1 x" "1 1 --seed 5" "1 1 --bogus" "3 1 --seed -1"; do
  set +e; "$tool" $args >/dev/null 2>&1; rc=$?; set -e
  [[ $rc -eq 2 ]] || fail "arguments '$args' gave exit $rc, expected 2"
done
echo "cavemap ok"
