# characters printed one at a time: an alphabet and a multiplication table
	.data
tab:	.asciiz "\t"
	.text
	.globl main
main:
	li $t0, 65
alpha:	move $a0, $t0
	li $v0, 11
	syscall
	addiu $t0, $t0, 1
	ble $t0, 90, alpha
	li $v0, 11
	li $a0, 10
	syscall
	li $t0, 1
row:	li $t1, 1
col:	mul $a0, $t0, $t1
	li $v0, 1
	syscall
	la $a0, tab
	li $v0, 4
	syscall
	addiu $t1, $t1, 1
	ble $t1, 5, col
	li $v0, 11
	li $a0, 10
	syscall
	addiu $t0, $t0, 1
	ble $t0, 5, row
	li $v0, 10
	syscall
