# interrupts.asm - interrupt-driven keyboard and timer with registered handlers.
#
# Type into the console window; a full stop ends the program, which then
# says how many timer ticks (one every 50 ms) it counted meanwhile.
#
# Service 24 registers a handler for an interrupt line ($a0 handler, $a1
# line) and unmasks that line: line 6 for the timers, line 2 for the
# keyboard. A handler is called like a function between two instructions of
# the interrupted program and returns with jr $ra; it runs in kernel mode
# with further interrupts held back, so it may use the device registers
# directly. It must leave every register as it found it ($ra excepted): it
# uses only $k0 and $k1, or saves what else it needs on the stack.
#
# A timer requests its interrupt at every expiry; reading its period
# register acknowledges it. The keyboard requests its interrupt only when
# the program writes the keyboard's status word while an enabled character
# waits, so the timer handler does that at each tick.

TIMER1: .equ 0xA0000054               # timer 1's period in ms
KEYENABLE: .equ 0xA0000001

        .data
prompt: .asciiz "Type, and end with a full stop:\n"
ticktext:
        .asciiz "\ntimer ticks counted: "
ticks:  .word 0                       # incremented by the timer handler
head:   .word 0                       # keys stored by the keyboard handler
tail:   .word 0                       # keys taken by main
ring:   .space 64                     # the last 64 keys typed
        .word 0

        .text
        .globl main
main:
        addiu $sp, $sp, -4
        sw   $ra, 0($sp)
        la   $a0, prompt
        li   $v0, $print_string
        syscall

        la   $a0, keyhandler
        li   $a1, 2
        syscall $set_handler
        la   $a0, timerhandler
        li   $a1, 6
        syscall $set_handler
        li   $a0, KEYENABLE           # enable interrupts for characters
        li   $a1, 1
        li   $a2, 1
        syscall $write_device
        li   $a0, TIMER1              # start timer 1
        li   $a1, 4
        li   $a2, 50
        syscall $write_device

wait:
        lw   $t0, head
        lw   $t1, tail
        beq  $t0, $t1, wait           # nothing new: the handlers do the work
        la   $t2, ring
        andi $t3, $t1, 63
        addu $t2, $t2, $t3
        lbu  $a0, 0($t2)
        addiu $t1, $t1, 1
        sw   $t1, tail
        li   $t0, '.
        beq  $a0, $t0, finish
        li   $v0, $print_char
        syscall
        b    wait

finish:
        li   $a0, TIMER1              # stop the timer: period 0
        li   $a1, 4
        li   $a2, 0
        syscall $write_device
        la   $a0, ticktext
        li   $v0, $print_string
        syscall
        lw   $a0, ticks
        li   $v0, $print_int
        syscall
        li   $a0, 10
        li   $v0, $print_char
        syscall
        lw   $ra, 0($sp)
        addiu $sp, $sp, 4
        jr   $ra

# Line 6: count the tick and let a waiting character raise line 2.
timerhandler:
        lui  $k0, 0xA000
        lw   $k1, 0x54($k0)           # acknowledge timer 1
        lw   $k1, 0($k0)              # keyboard status and enable bytes
        sw   $k1, 0($k0)              # written back: requests line 2 if a key waits
        la   $k0, ticks               # la uses only its own register
        lw   $k1, 0($k0)
        addiu $k1, $k1, 1
        sw   $k1, 0($k0)
        jr   $ra

# Line 2: take the character into the ring buffer.
keyhandler:
        addiu $sp, $sp, -8
        sw   $t0, 0($sp)
        sw   $t1, 4($sp)
        lui  $k0, 0xA000
        lhu  $k1, 4($k0)              # the character; reading acknowledges it
        la   $k0, head
        lw   $t0, 0($k0)
        andi $t1, $t0, 63
        addiu $t0, $t0, 1
        sw   $t0, 0($k0)
        la   $k0, ring
        addu $k0, $k0, $t1
        sb   $k1, 0($k0)
        lw   $t0, 0($sp)
        lw   $t1, 4($sp)
        addiu $sp, $sp, 8
        jr   $ra
