# Collatz sequence lengths for the integers read until a 0
	.text
	.globl main
main:
next:	li $v0, 5
	syscall
	blez $v0, done
	move $t0, $v0
	li $t1, 0
step:	beq $t0, 1, show
	andi $t2, $t0, 1
	beqz $t2, even
	mul $t0, $t0, 3
	addiu $t0, $t0, 1
	b count
even:	sra $t0, $t0, 1
count:	addiu $t1, $t1, 1
	b step
show:
	move $a0, $t1
	li $v0, 1
	syscall
	li $v0, 11
	li $a0, 10
	syscall
	b next
done:
	li $v0, 10
	syscall
