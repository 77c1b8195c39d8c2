# Writes the editor's architecture file: everything of the assembler's file
# before its "delayslot" line. The macros after that line are the delay-slot
# variants of macros already declared, which the editor would otherwise list
# twice in its help.
file(READ ${SOURCE} text)
string(REGEX REPLACE "\n[^\n]*[ \t][dD][eE][lL][aA][yY][sS][lL][oO][tT][ \t][^\n]*\n.*$" "\n" text "${text}")
file(WRITE ${TARGET} "${text}")
