# numbers.asm - reading and printing numbers.
#
# Reads integers until a 0 is entered, then prints how many were read, their
# sum, the smallest and the largest. Input is one number per line; the read
# service also accepts 0x1F (hexadecimal), 0b101 (binary) and 0o17 (octal).

        .data
ask:    .asciiz "Enter integers, 0 to finish:\n"
count:  .asciiz "count   = "
sum:    .asciiz "sum     = "
small:  .asciiz "minimum = "
large:  .asciiz "maximum = "
mean:   .asciiz "average = "
none:   .asciiz "No numbers.\n"
newline:
        .asciiz "\n"

        .text
        .globl main
main:
        la   $a0, ask
        li   $v0, $print_string
        syscall

        li   $s0, 0                   # $s0 = how many numbers
        li   $s1, 0                   # $s1 = their sum
        li   $s2, 0x7fffffff          # $s2 = smallest so far
        li   $s3, 0x80000000          # $s3 = largest so far
read:
        li   $v0, $read_int           # service 5: $v0 = the number typed
        syscall
        beqz $v0, report              # 0 ends the input
        addiu $s0, $s0, 1
        addu $s1, $s1, $v0
        bge  $v0, $s2, notsmaller     # bge is a pseudo-instruction: slt + beq
        move $s2, $v0
notsmaller:
        ble  $v0, $s3, read
        move $s3, $v0
        b    read

report:
        beqz $s0, nothing
        la   $a0, count
        move $a1, $s0
        jal  printline
        la   $a0, sum
        move $a1, $s1
        jal  printline
        la   $a0, small
        move $a1, $s2
        jal  printline
        la   $a0, large
        move $a1, $s3
        jal  printline
        div  $t0, $s1, $s0            # the pseudo-instruction checks for 0 first
        la   $a0, mean
        move $a1, $t0
        jal  printline
        li   $v0, $exit               # service 10 ends the program
        syscall

nothing:
        la   $a0, none
        li   $v0, $print_string
        syscall
        li   $v0, $exit
        syscall

# printline: prints the label text at $a0, the number in $a1 and a newline.
printline:
        li   $v0, $print_string
        syscall
        move $a0, $a1
        li   $v0, $print_int          # service 1: print $a0 as a signed number
        syscall
        la   $a0, newline
        li   $v0, $print_string
        syscall
        jr   $ra
