# calls with arguments, results and saved registers on the stack
	.text
	.globl main
main:
	addiu $sp, $sp, -4
	sw $ra, 0($sp)
	li $a0, 3
	li $a1, 4
	jal hyp2
	move $a0, $v0
	li $v0, 1
	syscall
	li $v0, 11
	li $a0, 10
	syscall
	li $a0, -12
	li $a1, 5
	jal hyp2
	move $a0, $v0
	li $v0, 1
	syscall
	li $v0, 11
	li $a0, 10
	syscall
	li $a0, 10
	jal triple_plus_one
	move $a0, $v0
	li $v0, 1
	syscall
	li $v0, 11
	li $a0, 10
	syscall
	lw $ra, 0($sp)
	addiu $sp, $sp, 4
	jr $ra
# hyp2(a, b) = a*a + b*b through square(), keeping a partial result in $s0
hyp2:	addiu $sp, $sp, -12
	sw $ra, 8($sp)
	sw $s0, 4($sp)
	sw $a1, 0($sp)
	jal square
	move $s0, $v0
	lw $a0, 0($sp)
	jal square
	addu $v0, $v0, $s0
	lw $s0, 4($sp)
	lw $ra, 8($sp)
	addiu $sp, $sp, 12
	jr $ra
square:	mult $a0, $a0
	mflo $v0
	jr $ra
triple_plus_one:	sll $v0, $a0, 1
	addu $v0, $v0, $a0
	addiu $v0, $v0, 1
	jr $ra
