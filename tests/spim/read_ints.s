# reads a count and that many integers; prints sum, minimum and maximum
	.text
	.globl main
main:
	li $v0, 5
	syscall
	move $s0, $v0
	li $s1, 0
	li $s2, 2147483647
	li $s3, -2147483648
next:	blez $s0, done
	li $v0, 5
	syscall
	addu $s1, $s1, $v0
	bge $v0, $s2, notmin
	move $s2, $v0
notmin:	ble $v0, $s3, notmax
	move $s3, $v0
notmax:	addiu $s0, $s0, -1
	b next
done:
	move $a0, $s1
	li $v0, 1
	syscall
	li $v0, 11
	li $a0, 10
	syscall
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
	li $v0, 10
	syscall
