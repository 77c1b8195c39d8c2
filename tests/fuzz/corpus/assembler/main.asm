# a small program
	.text
main:	addi	$t0,$0,10
loop:	addi	$t0,$t0,-1
	bne	$t0,$0,loop
	li	$v0,4
	la	$a0,msg
	syscall
	jr	$ra
	.data
msg:	.asciiz	"Hello\n"
nums:	.word	1,2,3,-4
	.half	0x1234
	.byte	'a,'\n
	.align	3
	.space	16
