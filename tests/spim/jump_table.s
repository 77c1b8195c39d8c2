# a table of code addresses in the data section, called through jalr
	.data
table:	.word double_it, negate_it, square_it, keep_it
	.text
	.globl main
main:
	addiu $sp, $sp, -8
	sw $ra, 4($sp)
	sw $s0, 0($sp)
	li $s0, 0
each:	la $t0, table
	sll $t1, $s0, 2
	addu $t0, $t0, $t1
	lw $t2, 0($t0)
	li $a0, 7
	jalr $t2
	move $a0, $v0
	li $v0, 1
	syscall
	li $v0, 11
	li $a0, 10
	syscall
	addiu $s0, $s0, 1
	blt $s0, 4, each
	lw $s0, 0($sp)
	lw $ra, 4($sp)
	addiu $sp, $sp, 8
	jr $ra
double_it:	addu $v0, $a0, $a0
	jr $ra
negate_it:	subu $v0, $zero, $a0
	jr $ra
square_it:	mult $a0, $a0
	mflo $v0
	jr $ra
keep_it:	move $v0, $a0
	jr $ra
