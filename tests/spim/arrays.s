# an array of words: sum, maximum, minimum and reversal in place
	.data
array:	.word 5, -12, 33, 7, 0, -1, 99, 42
	.text
	.globl main
main:
	la $s0, array
	li $s1, 8
	li $t0, 0
	li $s2, 0
	lw $s3, 0($s0)
	lw $s4, 0($s0)
loop:	sll $t1, $t0, 2
	addu $t1, $s0, $t1
	lw $t2, 0($t1)
	addu $s2, $s2, $t2
	ble $t2, $s3, nomax
	move $s3, $t2
nomax:	bge $t2, $s4, nomin
	move $s4, $t2
nomin:	addiu $t0, $t0, 1
	blt $t0, $s1, loop
	move $a0, $s2
	li $v0, 1
	syscall
	li $v0, 11
	li $a0, 10
	syscall
	move $a0, $s3
	li $v0, 1
	syscall
	li $v0, 11
	li $a0, 10
	syscall
	move $a0, $s4
	li $v0, 1
	syscall
	li $v0, 11
	li $a0, 10
	syscall
	move $t0, $s0
	addiu $t1, $s0, 28
rev:	bge $t0, $t1, show
	lw $t2, 0($t0)
	lw $t3, 0($t1)
	sw $t3, 0($t0)
	sw $t2, 0($t1)
	addiu $t0, $t0, 4
	addiu $t1, $t1, -4
	b rev
show:	li $t0, 0
show1:	sll $t1, $t0, 2
	addu $t1, $s0, $t1
	lw $a0, 0($t1)
	li $v0, 1
	syscall
	li $a0, 32
	li $v0, 11
	syscall
	addiu $t0, $t0, 1
	blt $t0, $s1, show1
	li $v0, 11
	li $a0, 10
	syscall
	li $v0, 10
	syscall
