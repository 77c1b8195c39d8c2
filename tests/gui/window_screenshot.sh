#!/usr/bin/env bash
# Starts Velmar under a virtual X server on a small program that was built
# beforehand, takes a screenshot of the screen and checks that the window
# painted (a blank screen has a single colour).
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
for program in Velmar2/gui/bin/Velmar Velmar2/asm/Assembler; do
    [[ -x "$build/$program" ]] || { echo "missing $build/$program: build it first"; exit 1; }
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
if [[ -f "$build/Velmar2/asm/Mips1.adf" ]]; then
    cp "$build/Velmar2/asm/Mips1.adf" "$asm/"
else
    # Enough of the instruction set for the program below.
    cat > "$asm/Mips1.adf" <<'ADF'
  comment #
  label :
PC define 4194304
$0 define 0
$zero define 0
$t0 define 8
$t1 define 9
$ra define 31
R format 6,5,5,5,5,6
I format 6,5,5,16
.text pseudo section,0,text,0x00400000
.globl pseudo external
addi opcode I,3,rt,rs,imm 8 rs rt imm # add immediate
jr opcode R,1,rs 0 rs 0 0 0 8 # jump register
ADF
fi
if [[ -f "$build/Velmar2/asm/Mips2.adf" ]]; then
    cp "$build/Velmar2/asm/Mips2.adf" "$asm/"
else
    cp "$asm/Mips1.adf" "$asm/Mips2.adf"
fi

cat > "$work/src/sum.asm" <<'SRC'
# Adds two small numbers and returns.
	.text
	.globl main
main:	addi $t0,$zero,5	# first number
	addi $t1,$t0,7		# plus seven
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
