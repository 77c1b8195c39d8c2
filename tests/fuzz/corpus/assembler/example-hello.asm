# hello.asm - the smallest complete program.
#
# A program has a data section for its constants and variables and a text
# section for its instructions. The simulator starts at the label "main",
# which must be made known with .globl.

        .data
greeting:
        .asciiz "Hello, world!\n"     # .asciiz ends the string with a zero byte

        .text
        .globl main
main:
        li   $v0, $print_string       # service 4: print the string at $a0
        la   $a0, greeting            # la loads the address of a label
        syscall

        # Returning from main ends the program: the loader left the address
        # of an exit instruction in $ra.
        jr   $ra
