#!/usr/bin/env bash
# The real game against the real score server on loopback: a player with a
# name submits at launch, a game on Path A that scores is a new best and is
# submitted too, and the title menu's score panel then shows "Top Online"
# with the player's name and score. The server's own leaderboard page must
# list the same. Screenshots are kept in $SHOTS when it is set.
source "$(dirname "$0")/lib/run.bash" "$@"
SERVER="$BUILD/quellor-scores"
FAIL_LOGS="$WORK/game.out $WORK/server.log"
# An X server of its own: keys pressed here cannot reach another run.
start_x
[ -f "$BUILD/Data/558/gfx.png" ] || fail "no game data in $BUILD/Data/558"
[ -x "$SERVER" ] || fail "no score server at $SERVER"

# ---- The score server on a free loopback port (it reports the one it got) ----
"$SERVER" --listen 127.0.0.1:0 --db "$WORK/scores.db" >"$WORK/server.log" 2>&1 &
SPID=$!
PORT=
for _ in $(seq 1 100); do
    PORT=$(sed -n 's/.*listening on 127\.0\.0\.1:\([0-9]*\),.*/\1/p' "$WORK/server.log" | head -1)
    [ -n "$PORT" ] && break
    kill -0 "$SPID" 2>/dev/null || break
    sleep 0.05
done
[ -n "$PORT" ] || fail "the score server did not start"
# Score records the server has accepted so far.
submissions() { grep -c " 200 GET /Scores.php?Game=0558&Score=" "$WORK/server.log"; }
# Score records the server has turned away so far.
refused() { grep -c " 400 GET /Scores.php" "$WORK/server.log"; }

# ---- A home of its own with a settings file naming the player "Tester" ----
named_settings Tester
start_game_copy QUELLOR_SCORE_SERVER="127.0.0.1:$PORT"

# ---- Launch: the settings are loaded and the scores sent at once ----
for _ in $(seq 1 100); do [ "$(submissions)" -ge 1 ] && break; sleep 0.05; done
[ "$(submissions)" -eq 1 ] || fail "expected one submission at launch, the server saw $(submissions)"
[ "$(refused)" -eq 0 ] || fail "the server refused the game's record"
echo "ok: submitted at launch"

# ---- A game on Path A that scores ----
# Level 1 of Path A around the start (100, 100): walking left the player
# drops at column 92 and, still pushing left, lands on a rock at (91, 105)
# against a wall. A step right drops him down column 92/93 to row 108,
# and walking left along it takes the pickup at (87, 108): 5 points.
# Then pause (Escape), move to the quit button on the left and confirm.
# After the end-of-play banner the game returns to the path list (Path A
# still chosen) and records the score.
play_once() {
    hold z 0.15
    sleep 1.0
    shot "level1_$1"
    hold Left 3.0
    hold Right 0.8
    hold Left 1.2
    sleep 0.3
    shot "walked_$1"
    hold Escape 0.15
    sleep 0.5
    shot "paused_$1"
    hold Left 0.15
    sleep 0.3
    hold z 0.15
}
# From the title row: Z opens the path list (Path B chosen), Up picks Path A.
wait_loaded "$WORK/game.out"
hold z 0.15
sleep 0.3
hold Up 0.1
sleep 0.3
# Only a game that scores is a new best, and where the player lands depends
# a little on how long the keys were really held (a busy machine): up to
# three games.
for game in 1 2 3; do
    play_once "$game"
    for _ in $(seq 1 120); do [ "$(submissions)" -ge 2 ] && break; sleep 0.05; done
    [ "$(submissions)" -ge 2 ] && break
    echo "note: game $game scored nothing, once more"
    sleep 0.5
done
[ "$(submissions)" -eq 2 ] || fail "no submission after a game with a new best ($(submissions) in all)"
[ "$(refused)" -eq 0 ] || fail "the server refused the game's record"
echo "ok: the new best was submitted"

# The server ranks it: its leaderboard page lists Tester with a score above 0.
page=$(curl -s "http://127.0.0.1:$PORT/")
echo "$page" | grep -q "Tester" || fail "the leaderboard page does not list Tester"
"$SERVER" --db "$WORK/scores.db" --count | grep -q "^players 1 " || fail "the server did not store one player"

# ---- The panel beside the path list: Button 4 (V) slides it out and the
# next page slides in. A press while it is out would send it out again, so
# each press waits for the panel to be back (its title lit). The online
# page has a name at the top left of the panel, where the local pages have
# none, and its title's "T" stands further left than "Top 5"'s. The pages
# come round every three presses; a press a busy machine misses costs one
# more, so up to eight go in.
online=
shots=0
for press in $(seq 1 8); do
    hold v 0.2
    for _ in $(seq 1 30); do
        sleep 0.4
        shots=$((shots + 1))
        shot "panel$shots"
        name=$(count "panel$shots" 70x18+620+151 'r+g+b>2.4')
        title=$(count "panel$shots" 16x20+638+120 'r+g+b>2.4')
        if [ "$name" -gt 30 ] && [ "$title" -gt 10 ]; then online=$shots; break 2; fi
        back=$(count "panel$shots" 120x24+630+118 'r+g+b>2.4')
        [ "$back" -gt 40 ] && break
    done
done
[ -n "$online" ] || fail "the panel never showed the online page"
# The first online score is the player's, in the panel's first score row.
first=$(count "panel$online" 100x24+690+178 'r+g+b>2.4')
[ "$first" -gt 40 ] || fail "no score in the first online row"
echo "ok: \"Top Online\" shows on the title menu (shot panel$online)"

quit_with_f4 0.15 5
[ "$(grep -c "Sending Highscores" "$WORK/game.out")" -eq 2 ] || fail "the game did not log two submissions"
echo "ok: two submissions logged, clean exit"
