# bit counting and bit reversal with shifts and masks
	.text
	.globl main
main:
	li $s0, 0xF0F0A5A5
	move $t0, $s0
	li $t1, 0
pop:	beqz $t0, pop_done
	andi $t2, $t0, 1
	addu $t1, $t1, $t2
	srl $t0, $t0, 1
	b pop
pop_done:
	move $a0, $t1
	li $v0, 1
	syscall
	li $v0, 11
	li $a0, 10
	syscall
	move $t0, $s0
	li $t1, 0
	li $t3, 32
rev:	sll $t1, $t1, 1
	andi $t2, $t0, 1
	or $t1, $t1, $t2
	srl $t0, $t0, 1
	addiu $t3, $t3, -1
	bgtz $t3, rev
	move $a0, $t1
	li $v0, 1
	syscall
	li $v0, 11
	li $a0, 10
	syscall
	li $t0, 40
	li $t1, 0
lz:	bltz $t0, lz_done
	sll $t0, $t0, 1
	addiu $t1, $t1, 1
	b lz
lz_done:
	move $a0, $t1
	li $v0, 1
	syscall
	li $v0, 11
	li $a0, 10
	syscall
	li $v0, 10
	syscall
