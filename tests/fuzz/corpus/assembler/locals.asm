main:
1:	beq	$t0,$0,1f
	j	1b
1:	sw	$t0,8($sp)
	lw	$t1,($sp)
	move	$t2,$t1
	b	main
	.delay
	b	main
