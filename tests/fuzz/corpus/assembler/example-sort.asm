# sort.asm - loops and arrays: an insertion sort.
#
# The array is a list of words in the data section. Element i is at
# address array + 4 * i; the loops walk it with an index register and
# compute each address with a shift and an add.

        .data
array:  .word 34, -5, 17, 0, 99, 23, -41, 8, 61, 2
length: .word 10
before: .asciiz "Before: "
after:  .asciiz "After:  "
space:  .asciiz " "
newline:
        .asciiz "\n"

        .text
        .globl main
main:
        addiu $sp, $sp, -4            # keep the return address on the stack
        sw   $ra, 0($sp)

        la   $a0, before
        jal  printarray

        # for (i = 1; i < length; i++) {
        #     key = array[i]; j = i - 1;
        #     while (j >= 0 && array[j] > key) { array[j+1] = array[j]; j--; }
        #     array[j+1] = key;
        # }
        la   $s0, array               # $s0 = address of array[0]
        lw   $s1, length              # $s1 = number of elements
        li   $t0, 1                   # $t0 = i
outer:
        bge  $t0, $s1, sorted
        sll  $t1, $t0, 2              # byte offset of element i
        addu $t1, $s0, $t1
        lw   $t2, 0($t1)              # $t2 = key
        addiu $t3, $t0, -1            # $t3 = j
inner:
        bltz $t3, place
        sll  $t4, $t3, 2
        addu $t4, $s0, $t4            # $t4 = address of array[j]
        lw   $t5, 0($t4)
        ble  $t5, $t2, place
        sw   $t5, 4($t4)              # array[j+1] = array[j]
        addiu $t3, $t3, -1
        b    inner
place:
        sll  $t4, $t3, 2
        addu $t4, $s0, $t4
        sw   $t2, 4($t4)              # array[j+1] = key
        addiu $t0, $t0, 1
        b    outer

sorted:
        la   $a0, after
        jal  printarray

        lw   $ra, 0($sp)
        addiu $sp, $sp, 4
        jr   $ra

# printarray: prints the title at $a0 and then every element.
printarray:
        li   $v0, $print_string
        syscall
        la   $t6, array
        lw   $t7, length
1:      blez $t7, 2f                  # 1: and 2: are local labels
        lw   $a0, 0($t6)
        li   $v0, $print_int
        syscall
        la   $a0, space
        li   $v0, $print_string
        syscall
        addiu $t6, $t6, 4
        addiu $t7, $t7, -1
        b    1b                       # 1b: the nearest 1: before this line
2:      la   $a0, newline
        li   $v0, $print_string
        syscall
        jr   $ra
