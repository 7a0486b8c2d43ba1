#!/usr/bin/env bash
# Real X input reaches the game's input step: xdotool holds keys and moves
# and clicks the mouse on a real GLFW window (e2e_input_probe), and the
# probe's status shows the fixed slots of Keyv, the action values and
# pointer 0 in virtual coordinates, without and with overscan. F4 ends the
# probe through the quit slot.
#
#   tests/e2e/input.sh BUILD_DIR
set -euo pipefail
build=$(cd "${1:?usage: input.sh BUILD_DIR}" && pwd)
probe="$build/e2e_input_probe"

# An X server of its own: keys pressed here cannot reach another run.
source "$(dirname "$0")/lib/xserver.bash"
start_x
command -v xdotool >/dev/null || { echo "xdotool is not installed"; exit 1; }

work=$(mktemp -d)
probe_pid=
cleanup() {
  if [[ -n "$probe_pid" ]] && kill -0 "$probe_pid" 2>/dev/null; then
    kill "$probe_pid" 2>/dev/null || true
  fi
  stop_x
  rm -rf "$work"
}
trap cleanup EXIT

failures=0
status_file=

# wait_for WHAT REGEX...: waits up to 10 s until the probe's status line
# matches every REGEX (fields are separated by blanks).
wait_for() {
  local what=$1; shift
  local line=
  for _ in $(seq 1 200); do
    line=$(cat "$status_file" 2>/dev/null || true)
    local ok=1
    for re in "$@"; do
      [[ " $line" =~ [[:space:]]$re([[:space:]]|$) ]] || { ok=0; break; }
    done
    if ((ok)); then echo "ok   - $what"; return 0; fi
    sleep 0.05
  done
  echo "FAIL - $what: wanted $*"
  echo "       status: $line"
  failures=$((failures + 1))
  return 0
}

run_probe() {
  local overscan=$1 mx=$2 my=$3
  echo "# overscan $overscan"
  status_file="$work/status_$overscan"
  "$probe" "$status_file" "$overscan" &
  probe_pid=$!
  local wid
  wid=$(timeout 10 xdotool search --sync --name '^Input Probe$' | head -n 1)
  [[ -n "$wid" ]] || { echo "FAIL - the probe window never appeared"; failures=$((failures + 1)); return; }
  xdotool windowfocus --sync "$wid"
  wait_for "window focused" 'focus=1'
  wait_for "nothing held" 'keyv5=0' 'keyv10=0' 'right=0.000' 'down=0'

  xdotool keydown Right
  wait_for "Right holds slot 5 and action Right" 'keyv5=1' 'right=1.000'
  xdotool keyup Right
  wait_for "Right released" 'keyv5=0' 'right=0.000'

  xdotool keydown Return
  wait_for "Return holds button 1, confirm and action Button 1" 'keyv10=1' 'keyv98=1' 'button1=1.000'
  xdotool keydown space
  wait_for "Space with Return still one button 1" 'keyv10=1' 'keyv98=1'
  xdotool keyup Return
  wait_for "Space alone: button 1 without confirm" 'keyv10=1' 'keyv98=0' 'button1=1.000'
  xdotool keyup space
  wait_for "both released" 'keyv10=0' 'button1=0.000'

  xdotool keydown Escape
  wait_for "Escape holds cancel and action Start" 'keyv99=1' 'start=1.000'
  xdotool keyup Escape
  xdotool keydown w
  wait_for "W holds up and action Up" 'keyv0=1' 'up=1.000' 'keyv99=0'
  xdotool keyup w
  xdotool keydown x
  wait_for "X holds action Button 2" 'button2=1.000'
  xdotool keyup x

  xdotool mousemove --window "$wid" 400 300
  wait_for "window centre is the virtual centre" 'mx=400.0' 'my=300.0'
  xdotool mousemove --window "$wid" 600 450
  wait_for "cursor maps to virtual ($mx, $my)" "mx=$mx" "my=$my" 'down=0' 'held=0'
  xdotool mousedown 1
  wait_for "left button down on pointer 0" 'down=1' "mx=$mx" 'held=[1-9][0-9]*'
  xdotool mouseup 1
  wait_for "left button released" 'down=0' 'held=0'
  xdotool mousedown 3
  wait_for "right button is the secondary" 'alt=1' 'down=0'
  xdotool mouseup 3

  # The hot keys: F1 and F2 flip their modes once per press, F9 and F10
  # act while held, F11 asks for the full-screen flip, Q with 1 for the
  # 4:3 window on the 1280 x 1024 screen.
  xdotool keydown F1
  wait_for "F1 turns the debug line off" 'debug=0'
  sleep 0.2
  wait_for "F1 held does not flip it again" 'debug=0'
  xdotool keyup F1
  xdotool key --delay 100 F1
  wait_for "F1 again turns it back on" 'debug=1'
  xdotool key --delay 100 F2
  wait_for "F2 turns screenshot mode on" 'shots=1'
  xdotool keydown F9 F10 F11
  wait_for "F9, F10, F11 held" 'wire=1' 'keyv66=1' 'flip=1'
  xdotool keyup F9 F10 F11
  wait_for "F9, F10, F11 released" 'wire=0' 'keyv66=0' 'flip=0'
  xdotool keydown q 1
  wait_for "Q with 1 asks for a 4:3 window" 'preset=1194x896'
  xdotool keyup q 1
  wait_for "preset request ends with the keys" 'preset=0x0'

  xdotool keydown F4
  wait_for "F4 asks to quit" 'keyv100=1' 'gamebreak=1'
  xdotool keyup F4
  local rc=0
  wait "$probe_pid" || rc=$?
  probe_pid=
  if ((rc == 0)); then echo "ok   - probe ended through the quit request"; else
    echo "FAIL - probe exit status $rc"; failures=$((failures + 1)); fi
}

# Overscan 0.2 in an 800 x 600 window: the cursor scales out from the centre
# by 1 / (1 - 0.1) across and 1 / (1 - 4/3 x 0.1) down.
run_probe 0 600.0 450.0
run_probe 0.2 622.2 473.1

if ((failures > 0)); then
  echo "$failures check(s) failed"
  exit 1
fi
echo "all input checks passed"
