# double-precision arithmetic and conversions, results printed as integers
	.data
x:	.double 12345.678
y:	.double -0.001
scale:	.double 1000.0
	.text
	.globl main
main:
	l.d $f0, x
	l.d $f2, y
	l.d $f4, scale
	mul.d $f6, $f0, $f4
	cvt.w.d $f8, $f6
	mfc1 $t0, $f8
	move $a0, $t0
	li $v0, 1
	syscall
	li $v0, 11
	li $a0, 10
	syscall
	div.d $f6, $f0, $f2
	cvt.w.d $f8, $f6
	mfc1 $t0, $f8
	move $a0, $t0
	li $v0, 1
	syscall
	li $v0, 11
	li $a0, 10
	syscall
	add.d $f6, $f0, $f2
	mul.d $f6, $f6, $f4
	cvt.w.d $f8, $f6
	mfc1 $t0, $f8
	move $a0, $t0
	li $v0, 1
	syscall
	li $v0, 11
	li $a0, 10
	syscall
	neg.d $f6, $f0
	cvt.w.d $f8, $f6
	mfc1 $t0, $f8
	move $a0, $t0
	li $v0, 1
	syscall
	li $v0, 11
	li $a0, 10
	syscall
	cvt.s.d $f10, $f0
	cvt.d.s $f12, $f10
	sub.d $f12, $f12, $f0
	mul.d $f12, $f12, $f4
	mul.d $f12, $f12, $f4
	cvt.w.d $f8, $f12
	mfc1 $t0, $f8
	move $a0, $t0
	li $v0, 1
	syscall
	li $v0, 11
	li $a0, 10
	syscall
	li $t1, 1000000
	mtc1 $t1, $f14
	cvt.d.w $f14, $f14
	mul.d $f14, $f14, $f14
	div.d $f14, $f14, $f0
	cvt.w.d $f8, $f14
	mfc1 $t0, $f8
	move $a0, $t0
	li $v0, 1
	syscall
	li $v0, 11
	li $a0, 10
	syscall
	li $t2, 0
	c.lt.d $f2, $f0
	bc1f d1
	addiu $t2, $t2, 1
d1:	c.lt.d $f0, $f2
	bc1t d2
	addiu $t2, $t2, 2
d2:
	move $a0, $t2
	li $v0, 1
	syscall
	li $v0, 11
	li $a0, 10
	syscall
	li $v0, 10
	syscall
