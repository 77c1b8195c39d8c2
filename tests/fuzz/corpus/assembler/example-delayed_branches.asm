# delayed_branches.asm - branch delay slots.
#
# On a real R2000 the instruction after a branch or jump (its delay slot)
# runs before the branch takes effect. The simulator works that way only for
# programs that say .delay; other programs branch at once.
#
# With .delay, a jal saves the address two instructions on (after the delay
# slot), and the pseudo-instructions that contain branches fill their own
# delay slots. Here every delay slot is written out and commented.

        .delay

        .data
counting:
        .asciiz "counting down:"
space:  .asciiz " "
slot:   .asciiz "\nthe delay slot ran "
times:  .asciiz " times\n"
called: .asciiz "in the function\n"
back:   .asciiz "back after the delay slot of jal\n"

        .text
        .globl main
main:
        move $s7, $ra
        la   $a0, counting
        li   $v0, $print_string
        syscall

        li   $s0, 5                   # counter
        li   $s1, 0                   # how often the delay slot ran
loop:
        li   $a0, 32                  # a blank
        li   $v0, $print_char
        syscall
        move $a0, $s0
        li   $v0, $print_int
        syscall
        addiu $s0, $s0, -1
        bne  $s0, $zero, loop
        addiu $s1, $s1, 1             # delay slot: runs whether or not the branch is taken

        la   $a0, slot
        li   $v0, $print_string
        syscall
        move $a0, $s1
        li   $v0, $print_int
        syscall
        la   $a0, times
        li   $v0, $print_string
        syscall

        jal  function
        li   $v0, $print_string       # delay slot of the call: runs before the function
        la   $a0, back
        syscall

        move $ra, $s7
        jr   $ra
        nop                           # the delay slot of jr: nothing to do

# function: prints a line; $v0 was set in its caller's delay slot.
function:
        la   $a0, called
        syscall
        jr   $ra
        nop
