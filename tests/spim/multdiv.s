# mult, multu, div, divu with negative operands: HI and LO
	.text
	.globl main
main:
	li $t0, -7
	li $t1, 3
	li $t2, 100000
	li $t3, -300000
	mult $t0, $t1
	mflo $t4
	move $a0, $t4
	li $v0, 1
	syscall
	li $v0, 11
	li $a0, 10
	syscall
	mfhi $t4
	move $a0, $t4
	li $v0, 1
	syscall
	li $v0, 11
	li $a0, 10
	syscall
	mult $t2, $t3
	mflo $t4
	move $a0, $t4
	li $v0, 1
	syscall
	li $v0, 11
	li $a0, 10
	syscall
	mfhi $t4
	move $a0, $t4
	li $v0, 1
	syscall
	li $v0, 11
	li $a0, 10
	syscall
	multu $t0, $t1
	mflo $t4
	move $a0, $t4
	li $v0, 1
	syscall
	li $v0, 11
	li $a0, 10
	syscall
	mfhi $t4
	move $a0, $t4
	li $v0, 1
	syscall
	li $v0, 11
	li $a0, 10
	syscall
	div $t0, $t1
	mflo $t4
	move $a0, $t4
	li $v0, 1
	syscall
	li $v0, 11
	li $a0, 10
	syscall
	mfhi $t4
	move $a0, $t4
	li $v0, 1
	syscall
	li $v0, 11
	li $a0, 10
	syscall
	div $t3, $t0
	mflo $t4
	move $a0, $t4
	li $v0, 1
	syscall
	li $v0, 11
	li $a0, 10
	syscall
	mfhi $t4
	move $a0, $t4
	li $v0, 1
	syscall
	li $v0, 11
	li $a0, 10
	syscall
	divu $t0, $t1
	mflo $t4
	move $a0, $t4
	li $v0, 1
	syscall
	li $v0, 11
	li $a0, 10
	syscall
	mfhi $t4
	move $a0, $t4
	li $v0, 1
	syscall
	li $v0, 11
	li $a0, 10
	syscall
	mthi $t1
	mtlo $t0
	mfhi $t4
	move $a0, $t4
	li $v0, 1
	syscall
	li $v0, 11
	li $a0, 10
	syscall
	mflo $t4
	move $a0, $t4
	li $v0, 1
	syscall
	li $v0, 11
	li $a0, 10
	syscall
	li $v0, 10
	syscall
