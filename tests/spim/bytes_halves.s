# byte and halfword loads: sign and zero extension; stores
	.data
bytes:	.byte 1, 127, 128, 255
halves:	.half 32767, 32768, 65535, 1
word:	.word 0
	.text
	.globl main
main:
	la $s0, bytes
	la $s1, halves
	la $s2, word
	lb $t0, 2($s0)
	move $a0, $t0
	li $v0, 1
	syscall
	li $v0, 11
	li $a0, 10
	syscall
	lbu $t0, 2($s0)
	move $a0, $t0
	li $v0, 1
	syscall
	li $v0, 11
	li $a0, 10
	syscall
	lb $t0, 3($s0)
	move $a0, $t0
	li $v0, 1
	syscall
	li $v0, 11
	li $a0, 10
	syscall
	lb $t0, 1($s0)
	move $a0, $t0
	li $v0, 1
	syscall
	li $v0, 11
	li $a0, 10
	syscall
	lh $t0, 2($s1)
	move $a0, $t0
	li $v0, 1
	syscall
	li $v0, 11
	li $a0, 10
	syscall
	lhu $t0, 2($s1)
	move $a0, $t0
	li $v0, 1
	syscall
	li $v0, 11
	li $a0, 10
	syscall
	lh $t0, 4($s1)
	move $a0, $t0
	li $v0, 1
	syscall
	li $v0, 11
	li $a0, 10
	syscall
	lh $t0, 0($s1)
	move $a0, $t0
	li $v0, 1
	syscall
	li $v0, 11
	li $a0, 10
	syscall
	lw $t0, 0($s0)
	move $a0, $t0
	li $v0, 1
	syscall
	li $v0, 11
	li $a0, 10
	syscall
	li $t1, -2
	sb $t1, 0($s2)
	li $t1, 0x1234
	sh $t1, 2($s2)
	lw $t0, 0($s2)
	move $a0, $t0
	li $v0, 1
	syscall
	li $v0, 11
	li $a0, 10
	syscall
	lbu $t0, 0($s2)
	move $a0, $t0
	li $v0, 1
	syscall
	li $v0, 11
	li $a0, 10
	syscall
	li $v0, 10
	syscall
