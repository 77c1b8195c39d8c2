#!/usr/bin/env bash
# Starts Velmar under a virtual X server on a small program that was built
# beforehand, takes a screenshot of the screen and checks that the window
# painted (a blank screen has a single colour). With xdotool at hand it then
# steps twice (F10), brings the source to the front and rests the mouse on a
# mnemonic, so that the final screenshot shows the register tabs with changed
# values, the memory panel, the highlighted source and the mnemonic's tooltip.
#
# Usage: window_screenshot.sh BUILD_DIR [OUTPUT.png]
# Exits 77 (skipped) when the X server or the screenshot tools are missing.
set -euo pipefail

build="$(cd "${1:?usage: $0 BUILD_DIR [OUTPUT.png]}" && pwd)"
out="${2:-$build/velmar-window.png}"

for tool in Xvfb import identify; do
    if ! command -v "$tool" >/dev/null; then
        echo "skipped: $tool is not installed"
        exit 77
    fi
done
for program in Velmar2/gui/bin/Velmar Velmar2/asm/Assembler Velmar2/asm/Mips1.adf \
    Velmar2/asm/Mips2.adf; do
    [[ -e "$build/$program" ]] || { echo "missing $build/$program: build it first"; exit 1; }
done

work="$(mktemp -d)"
server=""
velmar=""
cleanup() {
    [[ -n "$velmar" ]] && kill "$velmar" 2>/dev/null || true
    [[ -n "$server" ]] && kill "$server" 2>/dev/null || true
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

# A private installation laid out like the build tree, so that nothing in the
# build tree or the user's home is touched.
mkdir -p "$work/Velmar2/gui/bin" "$work/Velmar2/asm" "$work/home/data/Velmar" "$work/src"
cp "$build/Velmar2/gui/bin/Velmar" "$work/Velmar2/gui/bin/"
cp "$build/Velmar2/asm/Assembler" "$work/Velmar2/asm/"
asm="$work/Velmar2/asm"
# The shipped architecture files: the program below uses more of the
# instruction set than a small stand-in would know.
cp "$build/Velmar2/asm/Mips1.adf" "$build/Velmar2/asm/Mips2.adf" "$asm/"

cat > "$work/src/sum.asm" <<'SRC'
# Adds two small numbers, prints the sum and returns.
	.data
title:	.asciiz "sum = "
	.text
	.globl main
main:	addi $t0,$zero,5	# first number
	add $t1,$t0,0x7		# plus seven
	add $a0,$t0,$t1
	li $v0,1		# print the integer
	syscall
	jr $ra
SRC
(cd "$work/src" && "$asm/Assembler" -W "$work/src/sum.asm" >/dev/null 2>&1) || true
[[ -f "$work/src/sum.obj" ]] || { echo "the assembler did not build the example"; exit 1; }

# Every pane shown at start-up.
cat > "$work/home/data/Velmar/prefs.json" <<'JSON'
{"show_messages_on_startup": true, "show_memory_on_startup": true,
 "show_registers_on_startup": true, "check_for_new_versions": false}
JSON

exec 3> "$work/display"
Xvfb -displayfd 3 -screen 0 1280x900x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
server=$!
exec 3>&-
for _ in $(seq 50); do
    [[ -s "$work/display" ]] && break
    sleep 0.1
done
display=":$(head -n1 "$work/display")"
[[ "$display" != ":" ]] || { echo "Xvfb did not start"; cat "$work/xvfb.log"; exit 1; }

HOME="$work/home" XDG_DATA_HOME="$work/home/data" XDG_CONFIG_HOME="$work/home/config" \
    XDG_RUNTIME_DIR="$work/home" DISPLAY="$display" QT_QPA_PLATFORM=xcb \
    "$work/Velmar2/gui/bin/Velmar" "$work/src/sum.obj" >"$work/velmar.log" 2>&1 &
velmar=$!

# Wait for the window to paint: the empty screen is one colour.
colours=0
for _ in $(seq 120); do
    sleep 0.25
    kill -0 "$velmar" 2>/dev/null || { echo "Velmar ended early"; cat "$work/velmar.log"; exit 1; }
    import -display "$display" -window root "$out" 2>/dev/null || continue
    colours="$(identify -format '%k' "$out")"
    ((colours > 50)) && break
done
echo "screenshot: $out ($colours colours)"
if ((colours <= 50)); then
    echo "the window did not paint"
    cat "$work/velmar.log"
    exit 1
fi

# The interactive part needs xdotool; without it the first screenshot stands.
if ! command -v xdotool >/dev/null; then
    echo "xdotool is not installed: no steps and no tooltip in the screenshot"
    exit 0
fi
export DISPLAY="$display"
window="$(xdotool search --onlyvisible --pid "$velmar" | head -n1)"
[[ -n "$window" ]] || { echo "no visible Velmar window"; exit 1; }
xdotool windowfocus --sync "$window"
# Two steps: the first instructions change $t0 and $t1, shown in red.
xdotool key F10
sleep 0.5
xdotool key F10
sleep 0.5
# An Edit command brings the source in front of the listing; undo with
# nothing to undo changes nothing else.
xdotool key ctrl+z
sleep 0.5

# Rest the mouse on the "add" of line 7 until its tooltip appears. The window
# sits at the top left of a screen without window manager; the offsets follow
# the layout at the default font size.
read -r wx wy < <(xdotool getwindowgeometry --shell "$window" |
    awk -F= '$1=="X"{x=$2} $1=="Y"{y=$2} END{print x, y}')
tooltip=0
for attempt in $(seq 10); do
    xdotool mousemove $((wx + 120 + attempt)) $((wy + 192))
    sleep 0.2
    xdotool mousemove $((wx + 130)) $((wy + 193))
    sleep 0.8
    if (($(xdotool search --onlyvisible --pid "$velmar" | wc -l) > 1)); then
        tooltip=1
        break
    fi
done
import -display "$display" -window root "$out"
echo "screenshot after two steps: $out (tooltip shown: $tooltip)"
if ((tooltip == 0)); then
    echo "no tooltip appeared over the source"
    exit 1
fi
