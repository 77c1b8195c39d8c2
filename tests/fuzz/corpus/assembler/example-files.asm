# files.asm - open, write, seek, read and close a file.
#
# A file name without a "/" is looked for in the folder of the program.
# The open flags are those of the C library's open(): 0x0001 write only,
# 0x0002 read and write, 0x0008 append, 0x0100 create, 0x0200 truncate.

O_RDWR:  .equ 0x0002
O_CREAT: .equ 0x0100
O_TRUNC: .equ 0x0200
SEEK_SET: .equ 0

        .data
name:   .asciiz "velmar_files_example.txt"
text:   .asciiz "Line one\nLine two\nLine three\n"
opened: .asciiz "opened as handle "
wrote:  .asciiz "bytes written: "
moved:  .asciiz "position after seek: "
got:    .asciiz "bytes read back: "
closed: .asciiz "close result: "
failed: .asciiz "the file could not be opened\n"
newline:
        .asciiz "\n"
buffer: .space 64
        .word 0                       # the buffer's memory exists from the start

        .text
        .globl main
main:
        addiu $sp, $sp, -4
        sw   $ra, 0($sp)

        # Open for reading and writing; create it, or empty it if it exists.
        la   $a0, name
        ori  $a1, $zero, O_RDWR+O_CREAT+O_TRUNC   # li takes one name, ori an expression
        li   $v0, $open_file          # service 13: $v0 = handle, or -1
        syscall
        bltz $v0, fail
        move $s0, $v0
        la   $a0, opened
        move $a1, $s0
        jal  report

        # Write the text (29 bytes, without its zero byte).
        move $a0, $s0
        la   $a1, text
        li   $a2, 29
        li   $v0, $write_file         # service 15: $v0 = bytes written
        syscall
        la   $a0, wrote
        move $a1, $v0
        jal  report

        # Back to byte 9, the start of the second line.
        move $a0, $s0
        li   $a1, 9
        li   $a2, SEEK_SET
        syscall $seek_file            # service 19: $v0 = new position
        la   $a0, moved
        move $a1, $v0
        jal  report

        # Read the rest of the file.
        move $a0, $s0
        la   $a1, buffer
        li   $a2, 63
        li   $v0, $read_file          # service 14: $v0 = bytes read
        syscall
        la   $t0, buffer              # end the text with a zero byte
        addu $t0, $t0, $v0
        sb   $zero, 0($t0)
        la   $a0, got
        move $a1, $v0
        jal  report
        la   $a0, buffer
        li   $v0, $print_string
        syscall

        move $a0, $s0
        li   $v0, $close_file         # service 16: 0 on success
        syscall
        la   $a0, closed
        move $a1, $v0
        jal  report

        lw   $ra, 0($sp)
        addiu $sp, $sp, 4
        jr   $ra

fail:
        la   $a0, failed
        li   $v0, $print_string
        syscall
        li   $a0, 1
        li   $v0, $exit2              # service 17: exit with the value in $a0
        syscall

# report: prints the text at $a0, the number in $a1 and a newline.
report:
        li   $v0, $print_string
        syscall
        move $a0, $a1
        li   $v0, $print_int
        syscall
        la   $a0, newline
        li   $v0, $print_string
        syscall
        jr   $ra
