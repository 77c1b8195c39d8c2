# zero-terminated strings: length, copy, upper case, comparison
	.data
src:	.asciiz "Assembly, in 2024!"
dst:	.asciiz "...................."
other:	.asciiz "Assembly, in 2023!"
	.text
	.globl main
main:
	la $t0, src
	li $s0, 0
len:	lb $t1, 0($t0)
	beqz $t1, len_done
	addiu $s0, $s0, 1
	addiu $t0, $t0, 1
	b len
len_done:
	move $a0, $s0
	li $v0, 1
	syscall
	li $v0, 11
	li $a0, 10
	syscall
	la $t0, src
	la $t2, dst
copy:	lb $t1, 0($t0)
	blt $t1, 97, keep
	bgt $t1, 122, keep
	addiu $t1, $t1, -32
keep:	sb $t1, 0($t2)
	addiu $t0, $t0, 1
	addiu $t2, $t2, 1
	bnez $t1, copy
	la $a0, dst
	li $v0, 4
	syscall
	li $v0, 11
	li $a0, 10
	syscall
	la $t0, src
	la $t2, other
cmp:	lbu $t1, 0($t0)
	lbu $t3, 0($t2)
	bne $t1, $t3, differ
	beqz $t1, differ
	addiu $t0, $t0, 1
	addiu $t2, $t2, 1
	b cmp
differ:	subu $s1, $t1, $t3
	move $a0, $s1
	li $v0, 1
	syscall
	li $v0, 11
	li $a0, 10
	syscall
	li $v0, 10
	syscall
