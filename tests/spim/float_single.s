# single-precision arithmetic, results printed as integers
	.data
fa:	.float 2.75
fb:	.float -1.5
hundred:	.float 100.0
	.text
	.globl main
main:
	l.s $f0, fa
	l.s $f1, fb
	l.s $f2, hundred
	add.s $f3, $f0, $f1
	mul.s $f3, $f3, $f2
	cvt.w.s $f4, $f3
	mfc1 $t0, $f4
	move $a0, $t0
	li $v0, 1
	syscall
	li $v0, 11
	li $a0, 10
	syscall
	mul.s $f3, $f0, $f1
	mul.s $f3, $f3, $f2
	cvt.w.s $f4, $f3
	mfc1 $t0, $f4
	move $a0, $t0
	li $v0, 1
	syscall
	li $v0, 11
	li $a0, 10
	syscall
	div.s $f3, $f0, $f1
	mul.s $f3, $f3, $f2
	cvt.w.s $f4, $f3
	mfc1 $t0, $f4
	move $a0, $t0
	li $v0, 1
	syscall
	li $v0, 11
	li $a0, 10
	syscall
	sub.s $f3, $f1, $f0
	abs.s $f3, $f3
	mul.s $f3, $f3, $f2
	cvt.w.s $f4, $f3
	mfc1 $t0, $f4
	move $a0, $t0
	li $v0, 1
	syscall
	li $v0, 11
	li $a0, 10
	syscall
	li $t1, -37
	mtc1 $t1, $f5
	cvt.s.w $f5, $f5
	mul.s $f5, $f5, $f0
	cvt.w.s $f4, $f5
	mfc1 $t0, $f4
	move $a0, $t0
	li $v0, 1
	syscall
	li $v0, 11
	li $a0, 10
	syscall
	li $t2, 0
	c.lt.s $f1, $f0
	bc1f s1
	addiu $t2, $t2, 1
s1:	c.eq.s $f0, $f1
	bc1t s2
	addiu $t2, $t2, 2
s2:	c.le.s $f0, $f0
	bc1f s3
	addiu $t2, $t2, 4
s3:
	move $a0, $t2
	li $v0, 1
	syscall
	li $v0, 11
	li $a0, 10
	syscall
	li $v0, 10
	syscall
