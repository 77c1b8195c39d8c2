# heap.asm - allocating and freeing memory on the heap.
#
# Builds a linked list of the squares 1, 4, 9, ... 64 with the allocate
# service (9), prints it, frees every node with the free service (18), and
# shows that a freed block of the same size is handed out again.
#
# A node is two words: the value at offset 0 and the address of the next
# node at offset 4 (0 ends the list).

        .data
listtext:
        .asciiz "list: "
arrow:  .asciiz " -> "
endtext:
        .asciiz " -> end\n"
sametext:
        .asciiz "a freed block is used again: "
yes:    .asciiz "yes\n"
no:     .asciiz "no\n"

        .text
        .globl main
main:
        # Build the list back to front so that it reads 1, 4, 9, ...
        li   $s0, 0                   # $s0 = head of the list
        li   $s1, 8                   # i = 8 .. 1
1:      li   $a0, 8                   # bytes to allocate: one node
        li   $v0, $malloc             # service 9: $v0 = address of the block
        syscall
        mul  $t0, $s1, $s1
        sw   $t0, 0($v0)              # node.value = i * i
        sw   $s0, 4($v0)              # node.next = old head
        move $s0, $v0
        addiu $s1, $s1, -1
        bgtz $s1, 1b

        la   $a0, listtext
        li   $v0, $print_string
        syscall
        move $t1, $s0
2:      lw   $a0, 0($t1)
        li   $v0, $print_int
        syscall
        lw   $t1, 4($t1)
        beqz $t1, 3f
        la   $a0, arrow
        li   $v0, $print_string
        syscall
        b    2b
3:      la   $a0, endtext
        li   $v0, $print_string
        syscall

        # Free every node; read the next address before the node goes.
        move $t1, $s0
        move $s2, $s0                 # remember the first node's address
4:      beqz $t1, 5f
        lw   $s3, 4($t1)
        move $a0, $t1
        syscall $free                 # services above 17 are named in the SYSCALL
        move $t1, $s3
        b    4b

        # Freed blocks wait on a list per size: an allocation of the same
        # size takes the first one freed.
5:      li   $a0, 8
        li   $v0, $malloc
        syscall
        move $t2, $v0
        la   $a0, sametext
        li   $v0, $print_string
        syscall
        la   $a0, yes
        beq  $t2, $s2, 6f
        la   $a0, no
6:      syscall
        jr   $ra
