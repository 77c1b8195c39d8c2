# keyboard_polling.asm - reading the keyboard through its device registers.
#
# Type into the console window (not a read service: the keys go to the
# device registers). Each character is echoed in upper case; a full stop
# ends the program.
#
# The keyboard registers start at 0xA0000000:
#   0xA0000000  byte      keyStatus: bit 0 set while a character waits
#   0xA0000004  halfword  charEvent: the character; reading it takes the
#                         character and clears bit 0
# A user program reaches them through services 25 (read a device register:
# $a0 address, $a1 size in bytes) and 26 (write one: $a2 the value).

KEYSTATUS: .equ 0xA0000000
CHAREVENT: .equ 0xA0000004

        .data
prompt: .asciiz "Type, and end with a full stop:\n"
count:  .asciiz "\ncharacters typed: "
newline:
        .asciiz "\n"

        .text
        .globl main
main:
        la   $a0, prompt
        li   $v0, $print_string
        syscall
        li   $s0, 0                   # characters seen

poll:
        li   $a0, KEYSTATUS
        li   $a1, 1
        syscall $read_device          # $v0 = keyStatus
        andi $v0, $v0, 1
        beqz $v0, poll                # nothing typed yet: ask again

        li   $a0, CHAREVENT
        li   $a1, 2
        syscall $read_device          # $v0 = the character, and it is taken
        andi $s1, $v0, 0xff
        li   $t0, '.
        beq  $s1, $t0, done
        addiu $s0, $s0, 1

        move $a0, $s1                 # upper-case a..z, echo it
        blt  $a0, 'a, 1f
        bgt  $a0, 'z, 1f
        addiu $a0, $a0, -32
1:      li   $v0, $print_char
        syscall
        b    poll

done:
        la   $a0, count
        li   $v0, $print_string
        syscall
        move $a0, $s0
        li   $v0, $print_int
        syscall
        la   $a0, newline
        li   $v0, $print_string
        syscall
        jr   $ra
