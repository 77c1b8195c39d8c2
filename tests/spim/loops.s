# counting loops: sum of 1..100, sum of squares, powers of two
	.text
	.globl main
main:
	li $t0, 1
	li $s0, 0
	li $s1, 0
l1:	addu $s0, $s0, $t0
	mul $t1, $t0, $t0
	addu $s1, $s1, $t1
	addiu $t0, $t0, 1
	ble $t0, 100, l1
	move $a0, $s0
	li $v0, 1
	syscall
	li $v0, 11
	li $a0, 10
	syscall
	move $a0, $s1
	li $v0, 1
	syscall
	li $v0, 11
	li $a0, 10
	syscall
	li $t0, 1
	li $t2, 0
l2:	sll $t0, $t0, 1
	addiu $t2, $t2, 1
	bnez $t0, l2
	move $a0, $t2
	li $v0, 1
	syscall
	li $v0, 11
	li $a0, 10
	syscall
	li $v0, 10
	syscall
