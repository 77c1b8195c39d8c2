# macros.asm - macros (pseudo-instructions) and local labels.
#
# Many instructions written here are macros of the architecture file: the
# assembler replaces each by one or more real instructions, using $at as its
# scratch register. The listing (.lst beside the source) shows every
# expansion under its line. A few used below:
#   li, la, move           load a constant, an address, copy a register
#   blt, bge, ble, beqz    compare and branch (slt + beq/bne)
#   mul, rem               multiply, remainder (rem stops at a break 7
#                          when the divisor is 0)
#   abs, neg, seq, sne     absolute value, negate, set if equal / not equal
#
# Local labels are one or two digits. They may be defined again and again;
# 1b means the nearest 1: before the line and 1f the nearest 1: after it, so
# small loops need no names of their own.

        .data
primes: .asciiz "primes below 50:"
gcdtext:
        .asciiz "\ngcd(1071, 462) = "
abstext:
        .asciiz "\nabs(-17) = "
eqtext: .asciiz "\n7 == 7 gives "
netext: .asciiz ", 7 != 7 gives "
space:  .asciiz " "
newline:
        .asciiz "\n"

        .text
        .globl main
main:
        la   $a0, primes
        li   $v0, $print_string
        syscall

        li   $s0, 2                   # candidate
1:      li   $s1, 2                   # divisor
2:      mul  $t0, $s1, $s1
        bgt  $t0, $s0, 3f             # divisor squared past the candidate: prime
        rem  $t1, $s0, $s1
        beqz $t1, 4f                  # divides: not prime
        addiu $s1, $s1, 1
        b    2b
3:      la   $a0, space
        li   $v0, $print_string
        syscall
        move $a0, $s0
        li   $v0, $print_int
        syscall
4:      addiu $s0, $s0, 1
        blt  $s0, 50, 1b

        # Euclid: gcd(a, b) = gcd(b, a rem b) until b is 0.
        li   $t0, 1071
        li   $t1, 462
1:      beqz $t1, 2f
        rem  $t2, $t0, $t1
        move $t0, $t1
        move $t1, $t2
        b    1b
2:      la   $a0, gcdtext
        li   $v0, $print_string
        syscall
        move $a0, $t0
        li   $v0, $print_int
        syscall

        la   $a0, abstext
        li   $v0, $print_string
        syscall
        li   $t0, -17
        abs  $a0, $t0
        li   $v0, $print_int
        syscall

        li   $t0, 7
        li   $t1, 7
        la   $a0, eqtext
        li   $v0, $print_string
        syscall
        seq  $a0, $t0, $t1
        li   $v0, $print_int
        syscall
        la   $a0, netext
        li   $v0, $print_string
        syscall
        sne  $a0, $t0, $t1
        li   $v0, $print_int
        syscall
        la   $a0, newline
        li   $v0, $print_string
        syscall
        jr   $ra
