# bubble sort of twelve words, printed on one line
	.data
values:	.word 9, -3, 27, 0, 14, -88, 5, 5, 61, -1, 100, 2
sep:	.asciiz ", "
	.text
	.globl main
main:
	la $s0, values
	li $s1, 12
outer:	li $t7, 0
	li $t0, 1
inner:	bge $t0, $s1, pass_done
	sll $t1, $t0, 2
	addu $t1, $s0, $t1
	lw $t2, -4($t1)
	lw $t3, 0($t1)
	ble $t2, $t3, in_order
	sw $t3, -4($t1)
	sw $t2, 0($t1)
	li $t7, 1
in_order:	addiu $t0, $t0, 1
	b inner
pass_done:	bnez $t7, outer
	li $t0, 0
print:	sll $t1, $t0, 2
	addu $t1, $s0, $t1
	lw $a0, 0($t1)
	li $v0, 1
	syscall
	addiu $t0, $t0, 1
	beq $t0, $s1, end
	la $a0, sep
	li $v0, 4
	syscall
	b print
end:
	li $v0, 11
	li $a0, 10
	syscall
	li $v0, 10
	syscall
