# constant and variable shifts of positive and negative numbers
	.text
	.globl main
main:
	li $t0, -123456789
	li $t1, 987654321
	li $t2, 7
	sll $t3, $t0, 4
	move $a0, $t3
	li $v0, 1
	syscall
	li $v0, 11
	li $a0, 10
	syscall
	srl $t3, $t0, 4
	move $a0, $t3
	li $v0, 1
	syscall
	li $v0, 11
	li $a0, 10
	syscall
	sra $t3, $t0, 4
	move $a0, $t3
	li $v0, 1
	syscall
	li $v0, 11
	li $a0, 10
	syscall
	sra $t3, $t1, 31
	move $a0, $t3
	li $v0, 1
	syscall
	li $v0, 11
	li $a0, 10
	syscall
	sllv $t3, $t1, $t2
	move $a0, $t3
	li $v0, 1
	syscall
	li $v0, 11
	li $a0, 10
	syscall
	srlv $t3, $t0, $t2
	move $a0, $t3
	li $v0, 1
	syscall
	li $v0, 11
	li $a0, 10
	syscall
	srav $t3, $t0, $t2
	move $a0, $t3
	li $v0, 1
	syscall
	li $v0, 11
	li $a0, 10
	syscall
	li $t2, 35
	sllv $t3, $t1, $t2
	move $a0, $t3
	li $v0, 1
	syscall
	li $v0, 11
	li $a0, 10
	syscall
	li $v0, 10
	syscall
