# floating.asm - single and double precision, conversions and comparisons.
#
# The floating-point registers are $f0..$f31. A single uses one register; a
# double uses an even register and the odd one after it. Printing a single
# (service 2) takes $f12, printing a double (service 3) takes $f12/$f13.
# Singles print with 8 significant digits, doubles with 17.

        .data
radius: .float 2.5
pi:     .double 3.14159265358979
third:  .double 0.333333333333333333
tenth:  .double 0.1
fifth:  .double 0.2
half:   .float 0.5
count:  .word 7
area:   .asciiz "area of a circle of radius 2.5 (double): "
single: .asciiz "the same in single precision:           "
sum:    .asciiz "0.1 + 0.2 as a double:                  "
intpart:
        .asciiz "area truncated to an integer:           "
from:   .asciiz "7 converted to a double and halved:     "
less:   .asciiz "0.5 < 1/3 ? "
greater:
        .asciiz "0.5 > 1/3 ? "
yes:    .asciiz "yes\n"
no:     .asciiz "no\n"
newline:
        .asciiz "\n"

        .text
        .globl main
main:
        addiu $sp, $sp, -4            # endline is called with jal: keep $ra
        sw   $ra, 0($sp)

        # Double precision: area = pi * r * r, with r widened from a single.
        l.s  $f0, radius
        cvt.d.s $f2, $f0              # $f2/$f3 = r as a double
        l.d  $f4, pi
        mul.d $f6, $f2, $f2
        mul.d $f12, $f6, $f4
        la   $a0, area
        li   $v0, $print_string
        syscall
        li   $v0, $print_double
        syscall
        jal  endline

        # The same in single precision: fewer correct digits.
        cvt.s.d $f8, $f4              # pi as a single
        mul.s $f10, $f0, $f0
        mul.s $f12, $f10, $f8
        la   $a0, single
        li   $v0, $print_string
        syscall
        li   $v0, $print_float
        syscall
        jal  endline

        # Rounding: 0.1 and 0.2 have no exact binary form, and their sum is
        # not quite 0.3.
        l.d  $f24, tenth
        l.d  $f26, fifth
        add.d $f12, $f24, $f26
        la   $a0, sum
        li   $v0, $print_string
        syscall
        li   $v0, $print_double
        syscall
        jal  endline

        # Double to integer: cvt.w.d truncates; mfc1 moves the bits to $a0.
        mul.d $f16, $f6, $f4
        cvt.w.d $f18, $f16
        mfc1 $s0, $f18
        la   $a0, intpart
        li   $v0, $print_string
        syscall
        move $a0, $s0
        li   $v0, $print_int
        syscall
        jal  endline

        # Integer to double: mtc1 moves the bits in, cvt.d.w converts.
        lw   $t0, count
        mtc1 $t0, $f20
        cvt.d.w $f20, $f20
        l.s  $f22, half
        cvt.d.s $f22, $f22
        mul.d $f12, $f20, $f22
        la   $a0, from
        li   $v0, $print_string
        syscall
        li   $v0, $print_double
        syscall
        jal  endline

        # Comparisons set a condition flag that bc1t and bc1f test.
        l.d  $f14, third
        la   $a0, less
        li   $v0, $print_string
        syscall
        c.lt.d $f22, $f14             # 0.5 < 1/3 ?
        la   $a0, yes
        bc1t 1f
        la   $a0, no
1:      syscall
        la   $a0, greater
        syscall
        c.le.d $f22, $f14             # 0.5 <= 1/3 ? false, so 0.5 > 1/3
        la   $a0, yes
        bc1f 2f
        la   $a0, no
2:      syscall
        lw   $ra, 0($sp)
        addiu $sp, $sp, 4
        jr   $ra

# endline: prints a newline.
endline:
        la   $a0, newline
        li   $v0, $print_string
        syscall
        jr   $ra
