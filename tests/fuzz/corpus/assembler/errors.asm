main:	add	$t0,$t1
	foo	$t0
dup:	nop
dup:	nop
	lw	$t0,8$sp)
	.word	undefined+1
	.asciiz	"unterminated
x	.equ	5*-3
	.struct
a:	.word	0
	.text
