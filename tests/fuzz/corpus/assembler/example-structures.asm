# structures.asm - structures, equates and global variables.
#
# .equ gives a name to a number. .struct lays out a record: its labels
# become offsets (point.x, point.y) and its name the record's size. .comm
# reserves a global variable in the global data area, reached through the
# global pointer $gp (0x10008000), as in  lw $t0, total($gp).

COUNT:  .equ 4                        # how many points
LIMIT:  .equ 10                       # points beyond this distance are far

point:  .struct                       # point = size of one point
x:      .word 0                       # point.x = 0
y:      .word 0                       # point.y = 4
tag:    .byte 0                       # point.tag = 8
        .align 2                      # point = 12: records stay word aligned

        .comm total,4                 # global: sum of all coordinates
        .comm far,4                   # global: how many points are far

        .data
points: .word 3, 4
        .byte 'A, 0, 0, 0
        .word -6, 8
        .byte 'B, 0, 0, 0
        .word 12, 0
        .byte 'C, 0, 0, 0
        .word 1, -1
        .byte 'D, 0, 0, 0
sizetext:
        .asciiz "a point takes "
bytes:  .asciiz " bytes\n"
colon:  .asciiz ": "
comma:  .asciiz ", "
fartext:
        .asciiz " (far)"
totaltext:
        .asciiz "sum of coordinates: "
countfar:
        .asciiz "far points: "
newline:
        .asciiz "\n"

        .text
        .globl main
main:
        la   $a0, sizetext
        li   $v0, $print_string
        syscall
        li   $a0, point               # the structure's name is its size
        li   $v0, $print_int
        syscall
        la   $a0, bytes
        li   $v0, $print_string
        syscall

        sw   $zero, total($gp)
        sw   $zero, far($gp)
        la   $s0, points
        li   $s1, COUNT
next:
        lbu  $a0, point.tag($s0)
        li   $v0, $print_char
        syscall
        la   $a0, colon
        li   $v0, $print_string
        syscall
        lw   $a0, point.x($s0)
        li   $v0, $print_int
        syscall
        la   $a0, comma
        li   $v0, $print_string
        syscall
        lw   $a0, point.y($s0)
        li   $v0, $print_int
        syscall

        lw   $t0, point.x($s0)        # total += x + y
        lw   $t1, point.y($s0)
        lw   $t2, total($gp)
        addu $t2, $t2, $t0
        addu $t2, $t2, $t1
        sw   $t2, total($gp)

        mul  $t0, $t0, $t0            # far when x*x + y*y > LIMIT*LIMIT
        mul  $t1, $t1, $t1
        addu $t0, $t0, $t1
        ble  $t0, LIMIT*LIMIT, near
        lw   $t2, far($gp)
        addiu $t2, $t2, 1
        sw   $t2, far($gp)
        la   $a0, fartext
        li   $v0, $print_string
        syscall
near:
        la   $a0, newline
        li   $v0, $print_string
        syscall
        addiu $s0, $s0, point         # on to the next record
        addiu $s1, $s1, -1
        bgtz $s1, next

        la   $a0, totaltext
        li   $v0, $print_string
        syscall
        lw   $a0, total($gp)
        li   $v0, $print_int
        syscall
        la   $a0, newline
        li   $v0, $print_string
        syscall
        la   $a0, countfar
        syscall
        lw   $a0, far($gp)
        li   $v0, $print_int
        syscall
        la   $a0, newline
        li   $v0, $print_string
        syscall
        jr   $ra
