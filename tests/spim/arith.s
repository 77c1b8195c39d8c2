# add, sub and their unsigned and immediate forms
	.text
	.globl main
main:
	li $t0, 2147483000
	li $t1, -2147483000
	li $t2, 1234
	addu $t3, $t0, $t2
	move $a0, $t3
	li $v0, 1
	syscall
	li $v0, 11
	li $a0, 10
	syscall
	subu $t3, $t1, $t2
	move $a0, $t3
	li $v0, 1
	syscall
	li $v0, 11
	li $a0, 10
	syscall
	add $t3, $t0, $t1
	move $a0, $t3
	li $v0, 1
	syscall
	li $v0, 11
	li $a0, 10
	syscall
	sub $t3, $t2, $t0
	move $a0, $t3
	li $v0, 1
	syscall
	li $v0, 11
	li $a0, 10
	syscall
	addi $t3, $t2, -5000
	move $a0, $t3
	li $v0, 1
	syscall
	li $v0, 11
	li $a0, 10
	syscall
	addiu $t3, $t1, 32767
	move $a0, $t3
	li $v0, 1
	syscall
	li $v0, 11
	li $a0, 10
	syscall
	li $t4, -1
	addu $t3, $t4, $t4
	move $a0, $t3
	li $v0, 1
	syscall
	li $v0, 11
	li $a0, 10
	syscall
	li $v0, 10
	syscall
