# strings.asm - working with strings a byte at a time.
#
# Reads a line, then prints its length, the line in upper case, the line
# reversed, and how many vowels it has. A string is a row of bytes ended by
# a zero byte; lb/lbu load one byte and sb stores one.

        .data
prompt: .asciiz "Type a line: "
lentext:
        .asciiz "length:   "
uptext: .asciiz "upper:    "
revtext:
        .asciiz "reversed: "
vowtext:
        .asciiz "vowels:   "
vowels: .asciiz "aeiouAEIOU"
newline:
        .asciiz "\n"
line:   .space 81                     # up to 80 characters and the zero byte
copy:   .space 81
        .word 0                       # the buffers' memory exists from the start

        .text
        .globl main
main:
        la   $a0, prompt
        li   $v0, $print_string
        syscall
        la   $a0, line
        li   $a1, 81                  # buffer size: at most 80 characters
        li   $v0, $read_string        # service 8; $v0 = characters read
        syscall
        la   $a0, newline
        li   $v0, $print_string
        syscall

        # Length: count bytes up to the zero.
        la   $t0, line
        li   $s0, 0
1:      lbu  $t1, 0($t0)
        beqz $t1, 2f
        addiu $s0, $s0, 1
        addiu $t0, $t0, 1
        b    1b
2:      la   $a0, lentext
        li   $v0, $print_string
        syscall
        move $a0, $s0
        li   $v0, $print_int
        syscall
        la   $a0, newline
        li   $v0, $print_string
        syscall

        # Upper case: letters 'a..'z lose 32 ('a is the character a).
        la   $t0, line
        la   $t2, copy
1:      lbu  $t1, 0($t0)
        sb   $t1, 0($t2)
        beqz $t1, 2f
        blt  $t1, 'a, 3f
        bgt  $t1, 'z, 3f
        addiu $t1, $t1, -32
        sb   $t1, 0($t2)
3:      addiu $t0, $t0, 1
        addiu $t2, $t2, 1
        b    1b
2:      la   $a0, uptext
        li   $v0, $print_string
        syscall
        la   $a0, copy
        syscall
        la   $a0, newline
        syscall

        # Reversed: copy from the last character back to the first.
        la   $t0, line
        addu $t0, $t0, $s0            # one past the last character
        la   $t2, copy
1:      la   $t3, line
        beq  $t0, $t3, 2f
        addiu $t0, $t0, -1
        lbu  $t1, 0($t0)
        sb   $t1, 0($t2)
        addiu $t2, $t2, 1
        b    1b
2:      sb   $zero, 0($t2)
        la   $a0, revtext
        li   $v0, $print_string
        syscall
        la   $a0, copy
        syscall
        la   $a0, newline
        syscall

        # Vowels: for each character, look for it in the vowel string.
        la   $t0, line
        li   $s1, 0
1:      lbu  $t1, 0($t0)
        beqz $t1, 4f
        la   $t2, vowels
2:      lbu  $t3, 0($t2)
        beqz $t3, 3f                  # not a vowel
        beq  $t3, $t1, 5f
        addiu $t2, $t2, 1
        b    2b
5:      addiu $s1, $s1, 1
3:      addiu $t0, $t0, 1
        b    1b
4:      la   $a0, vowtext
        li   $v0, $print_string
        syscall
        move $a0, $s1
        li   $v0, $print_int
        syscall
        la   $a0, newline
        li   $v0, $print_string
        syscall
        jr   $ra
