	.data
s:	.ascii	"a\tb\x41\o101\"q"
f:	.float	1.5
d:	.double	-2.25
	.word	s,f,d
	.text
main:	li	$t0,-1
	li	$t1,0x10000
	la	$t2,s+4
	sll	$t0,$t0,31
	syscall
