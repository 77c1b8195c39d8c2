# reads pairs of integers until a pair of zeros; prints each greatest common divisor
	.data
text:	.asciiz "gcd = "
	.text
	.globl main
main:
pair:	li $v0, 5
	syscall
	move $t0, $v0
	li $v0, 5
	syscall
	move $t1, $v0
	or $t2, $t0, $t1
	beqz $t2, done
	abs $t0, $t0
	abs $t1, $t1
euclid:	beqz $t1, found
	divu $t0, $t1
	move $t0, $t1
	mfhi $t1
	b euclid
found:	la $a0, text
	li $v0, 4
	syscall
	move $a0, $t0
	li $v0, 1
	syscall
	li $v0, 11
	li $a0, 10
	syscall
	b pair
done:
	li $v0, 10
	syscall
