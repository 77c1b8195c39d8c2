# recursive factorial, Fibonacci and Ackermann with stack frames
	.text
	.globl main
main:
	addiu $sp, $sp, -4
	sw $ra, 0($sp)
	li $a0, 10
	jal fact
	move $a0, $v0
	li $v0, 1
	syscall
	li $v0, 11
	li $a0, 10
	syscall
	li $a0, 20
	jal fib
	move $a0, $v0
	li $v0, 1
	syscall
	li $v0, 11
	li $a0, 10
	syscall
	li $a0, 2
	li $a1, 3
	jal ack
	move $a0, $v0
	li $v0, 1
	syscall
	li $v0, 11
	li $a0, 10
	syscall
	lw $ra, 0($sp)
	addiu $sp, $sp, 4
	jr $ra
fact:	addiu $sp, $sp, -8
	sw $ra, 4($sp)
	sw $a0, 0($sp)
	li $v0, 1
	blez $a0, fact_end
	addiu $a0, $a0, -1
	jal fact
	lw $a0, 0($sp)
	mul $v0, $v0, $a0
fact_end:	lw $ra, 4($sp)
	addiu $sp, $sp, 8
	jr $ra
fib:	addiu $sp, $sp, -12
	sw $ra, 8($sp)
	sw $a0, 4($sp)
	move $v0, $a0
	ble $a0, 1, fib_end
	addiu $a0, $a0, -1
	jal fib
	sw $v0, 0($sp)
	lw $a0, 4($sp)
	addiu $a0, $a0, -2
	jal fib
	lw $t0, 0($sp)
	addu $v0, $v0, $t0
fib_end:	lw $ra, 8($sp)
	addiu $sp, $sp, 12
	jr $ra
# ack(m, n): n+1 if m = 0; ack(m-1, 1) if n = 0; else ack(m-1, ack(m, n-1))
ack:	addiu $sp, $sp, -8
	sw $ra, 4($sp)
	sw $a0, 0($sp)
	bnez $a0, ack_m
	addiu $v0, $a1, 1
	b ack_end
ack_m:	bnez $a1, ack_n
	addiu $a0, $a0, -1
	li $a1, 1
	jal ack
	b ack_end
ack_n:	addiu $a1, $a1, -1
	jal ack
	lw $a0, 0($sp)
	addiu $a0, $a0, -1
	move $a1, $v0
	jal ack
ack_end:	lw $ra, 4($sp)
	addiu $sp, $sp, 8
	jr $ra
