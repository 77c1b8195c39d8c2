# the mul, div, rem, divu and remu pseudo-instructions
	.text
	.globl main
main:
	li $t0, -47
	li $t1, 5
	mul $t2, $t0, $t1
	move $a0, $t2
	li $v0, 1
	syscall
	li $v0, 11
	li $a0, 10
	syscall
	div $t2, $t0, $t1
	move $a0, $t2
	li $v0, 1
	syscall
	li $v0, 11
	li $a0, 10
	syscall
	rem $t2, $t0, $t1
	move $a0, $t2
	li $v0, 1
	syscall
	li $v0, 11
	li $a0, 10
	syscall
	divu $t2, $t0, $t1
	move $a0, $t2
	li $v0, 1
	syscall
	li $v0, 11
	li $a0, 10
	syscall
	remu $t2, $t0, $t1
	move $a0, $t2
	li $v0, 1
	syscall
	li $v0, 11
	li $a0, 10
	syscall
	mul $t2, $t1, $t1
	move $a0, $t2
	li $v0, 1
	syscall
	li $v0, 11
	li $a0, 10
	syscall
	li $v0, 10
	syscall
