# conditional branches on signed values and the compare-and-branch pseudo-instructions
	.text
	.globl main
main:
	li $s0, 0
	li $t0, -3
	li $t1, 4
	li $t2, 0
	beq $t0, $t1, a1
	addiu $s0, $s0, 1
a1:	bne $t0, $t1, a2
	addiu $s0, $s0, 2
a2:	blez $t2, a3
	addiu $s0, $s0, 4
a3:	bgtz $t0, a4
	addiu $s0, $s0, 8
a4:	bltz $t0, a5
	addiu $s0, $s0, 16
a5:	bgez $t2, a6
	addiu $s0, $s0, 32
a6:	blt $t1, $t0, a7
	addiu $s0, $s0, 64
a7:	bgt $t1, $t0, a8
	addiu $s0, $s0, 128
a8:	ble $t0, -3, a9
	addiu $s0, $s0, 256
a9:	bge $t0, -2, a10
	addiu $s0, $s0, 512
a10:	bltu $t1, $t0, a11
	addiu $s0, $s0, 1024
a11:	bgeu $t1, $t0, a12
	addiu $s0, $s0, 2048
a12:	beqz $t2, a13
	addiu $s0, $s0, 4096
a13:	bnez $t2, a14
	addiu $s0, $s0, 8192
a14:	b a15
	addiu $s0, $s0, 16384
a15:
	move $a0, $s0
	li $v0, 1
	syscall
	li $v0, 11
	li $a0, 10
	syscall
	li $v0, 10
	syscall
