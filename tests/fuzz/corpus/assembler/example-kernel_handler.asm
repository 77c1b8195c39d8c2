# kernel_handler.asm - a kernel exception handler at the exception vectors.
#
# Code placed with .ktext in the upper half of the address space tells the
# simulator that this program handles its own exceptions: instead of
# stopping, an exception jumps to address 0x80000000 + 8 * code, where the
# program has room for two instructions, enough to jump to its handler.
#
# In the handler: Cause (cp0 register 13) bits 2..6 hold the exception code,
# EPC (cp0 register 14) the address to go back to. For an address error
# EPC is the failing instruction itself, so the handler skips it; for the
# overflow and break exceptions EPC is already the next instruction.
# rfe restores the user mode that the exception left.

        .data
caught: .asciiz "caught exception "
atpc:   .asciiz " at EPC 0x"
done:   .asciiz "the program went on to its end\n"
newline:
        .asciiz "\n"
hex:    .asciiz "0123456789abcdef"

        .text
        .globl main
main:
        li   $t0, 0x7fffffff
        addi $t0, $t0, 1              # overflow: exception 12
        lw   $t1, 2($zero)            # misaligned load: exception 4
        break 5                       # breakpoint: exception 9
        la   $a0, done
        li   $v0, $print_string
        syscall
        jr   $ra

# The vectors used here; each jumps to the common handler.
        .ktext 0x80000020             # 0x80000000 + 8 * 4
        j    handler
        .ktext 0x80000048             # 0x80000000 + 8 * 9
        j    handler
        .ktext 0x80000060             # 0x80000000 + 8 * 12
        j    handler

        .ktext 0x80000100
handler:
        # The kernel registers $k0 and $k1 are the handler's own. It also
        # uses $s5 and $s6, which this main leaves alone, and saves $v0 and
        # $a0, which the services below need.
        move $k1, $v0
        move $s7, $a0
        la   $a0, caught
        li   $v0, $print_string
        syscall
        mfc0 $k0, $13                 # Cause
        srl  $a0, $k0, 2
        andi $a0, $a0, 31             # the exception code
        li   $v0, $print_int
        syscall
        la   $a0, atpc
        li   $v0, $print_string
        syscall
        mfc0 $k0, $14                 # EPC
        li   $s6, 28                  # print EPC as 8 hexadecimal digits
1:      srlv $a0, $k0, $s6
        andi $a0, $a0, 15
        la   $s5, hex
        addu $a0, $a0, $s5
        lbu  $a0, 0($a0)
        li   $v0, $print_char
        syscall
        addiu $s6, $s6, -4
        bgez $s6, 1b
        la   $a0, newline
        li   $v0, $print_string
        syscall

        mfc0 $k0, $13
        srl  $k0, $k0, 2
        andi $k0, $k0, 31
        mfc0 $a0, $14
        sltiu $k0, $k0, 8             # codes below 8 point at the failing instruction
        beqz $k0, 2f
        addiu $a0, $a0, 4
2:      move $k0, $a0
        move $a0, $s7
        move $v0, $k1
        rfe
        jr   $k0
