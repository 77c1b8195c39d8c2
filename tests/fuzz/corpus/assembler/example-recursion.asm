# recursion.asm - recursive functions with stack frames.
#
# Each call of a recursive function gets its own frame on the stack for the
# return address and the values it needs after its inner calls. The stack
# grows down: a function subtracts its frame size from $sp on entry and adds
# it back before it returns.

        .data
facttext:
        .asciiz "! = "
fibtext:
        .asciiz "fib("
fibclose:
        .asciiz ") = "
newline:
        .asciiz "\n"

        .text
        .globl main
main:
        addiu $sp, $sp, -8
        sw   $ra, 4($sp)
        sw   $s0, 0($sp)

        li   $s0, 0                   # print n! for n = 0..12
1:      move $a0, $s0
        li   $v0, $print_int
        syscall
        la   $a0, facttext
        li   $v0, $print_string
        syscall
        move $a0, $s0
        jal  factorial
        move $a0, $v0
        li   $v0, $print_int
        syscall
        la   $a0, newline
        li   $v0, $print_string
        syscall
        addiu $s0, $s0, 1
        ble  $s0, 12, 1b

        li   $s0, 0                   # print fib(n) for n = 0..15
2:      la   $a0, fibtext
        li   $v0, $print_string
        syscall
        move $a0, $s0
        li   $v0, $print_int
        syscall
        la   $a0, fibclose
        li   $v0, $print_string
        syscall
        move $a0, $s0
        jal  fibonacci
        move $a0, $v0
        li   $v0, $print_int
        syscall
        la   $a0, newline
        li   $v0, $print_string
        syscall
        addiu $s0, $s0, 1
        ble  $s0, 15, 2b

        lw   $s0, 0($sp)
        lw   $ra, 4($sp)
        addiu $sp, $sp, 8
        jr   $ra

# factorial(n): n! for n >= 0, in $v0.
# Frame: 4($sp) return address, 0($sp) the argument n.
factorial:
        addiu $sp, $sp, -8
        sw   $ra, 4($sp)
        sw   $a0, 0($sp)
        li   $v0, 1
        blez $a0, 1f                  # 0! = 1
        addiu $a0, $a0, -1
        jal  factorial                # $v0 = (n-1)!
        lw   $a0, 0($sp)              # n again: the inner call changed $a0
        mul  $v0, $v0, $a0
1:      lw   $ra, 4($sp)
        addiu $sp, $sp, 8
        jr   $ra

# fibonacci(n): fib(0) = 0, fib(1) = 1, fib(n) = fib(n-1) + fib(n-2).
# Frame: 8($sp) return address, 4($sp) n, 0($sp) fib(n-1).
fibonacci:
        addiu $sp, $sp, -12
        sw   $ra, 8($sp)
        sw   $a0, 4($sp)
        move $v0, $a0
        ble  $a0, 1, 1f
        addiu $a0, $a0, -1
        jal  fibonacci
        sw   $v0, 0($sp)
        lw   $a0, 4($sp)
        addiu $a0, $a0, -2
        jal  fibonacci
        lw   $t0, 0($sp)
        addu $v0, $v0, $t0
1:      lw   $ra, 8($sp)
        addiu $sp, $sp, 12
        jr   $ra
