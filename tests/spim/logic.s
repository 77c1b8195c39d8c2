# and, or, xor, nor and the immediate forms
	.text
	.globl main
main:
	li $t0, 0x0F0F1234
	li $t1, -252645136
	and $t2, $t0, $t1
	move $a0, $t2
	li $v0, 1
	syscall
	li $v0, 11
	li $a0, 10
	syscall
	or $t2, $t0, $t1
	move $a0, $t2
	li $v0, 1
	syscall
	li $v0, 11
	li $a0, 10
	syscall
	xor $t2, $t0, $t1
	move $a0, $t2
	li $v0, 1
	syscall
	li $v0, 11
	li $a0, 10
	syscall
	nor $t2, $t0, $t1
	move $a0, $t2
	li $v0, 1
	syscall
	li $v0, 11
	li $a0, 10
	syscall
	andi $t2, $t1, 0xFFFF
	move $a0, $t2
	li $v0, 1
	syscall
	li $v0, 11
	li $a0, 10
	syscall
	ori $t2, $t0, 0x8001
	move $a0, $t2
	li $v0, 1
	syscall
	li $v0, 11
	li $a0, 10
	syscall
	xori $t2, $t1, 0x5555
	move $a0, $t2
	li $v0, 1
	syscall
	li $v0, 11
	li $a0, 10
	syscall
	li $v0, 10
	syscall
