/*
 * Packs MIPS R-, I- and J-format fields, plus the coprocessor 0 and 1 forms, into 32-bit
 * instruction words. Each named helper fixes an opcode or function code and passes register
 * numbers and immediates to r, i, j or cop1. Those mask every field to its width and shift it into
 * place, so out-of-range arguments are truncated, not rejected. Arguments follow assembler operand
 * order, not field order.
 */
#pragma once

#include <cstdint>

// Builds MIPS instruction words from their fields, for tests that place code
// in memory without an assembler.
namespace enc {

// Register fields are 5 bits and funct is 6, with the opcode left at zero (SPECIAL). Example:
// addu(3, 1, 2) calls r(33, 1, 2, 3), giving 1<<21 | 2<<16 | 3<<11 | 33 = 0x00221821.
inline uint32_t r(uint32_t funct, uint32_t rs, uint32_t rt, uint32_t rd, uint32_t sa = 0)
{
    return (rs & 31) << 21 | (rt & 31) << 16 | (rd & 31) << 11 | (sa & 31) << 6 | (funct & 63);
}
// The immediate keeps only its low 16 bits, so a negative int32 keeps its two's-complement form:
// addiu(2, 0, -1) gives 0x24000000 | 2<<16 | 0xFFFF = 0x2402FFFF.
inline uint32_t i(uint32_t opcode, uint32_t rs, uint32_t rt, uint32_t imm)
{
    return (opcode & 63) << 26 | (rs & 31) << 21 | (rt & 31) << 16 | (imm & 0xFFFF);
}
// Takes a byte address, drops its two low bits and keeps the next 26, so the top four address bits
// are not encoded and come from the delay slot's region. Example: jal(0x80010000) gives 0x0C000000
// | 0x00004000 = 0x0C004000.
inline uint32_t j(uint32_t opcode, uint32_t target)
{
    return (opcode & 63) << 26 | ((target >> 2) & 0x3FFFFFF);
}

// SPECIAL
inline uint32_t sll(uint32_t rd, uint32_t rt, uint32_t sa) { return r(0, 0, rt, rd, sa); }
inline uint32_t srl(uint32_t rd, uint32_t rt, uint32_t sa) { return r(2, 0, rt, rd, sa); }
inline uint32_t sra(uint32_t rd, uint32_t rt, uint32_t sa) { return r(3, 0, rt, rd, sa); }
// The variable shifts take the amount register last, as in sllv rd, rt, rs, although rs comes
// first in the field layout.
inline uint32_t sllv(uint32_t rd, uint32_t rt, uint32_t rs) { return r(4, rs, rt, rd); }
inline uint32_t srlv(uint32_t rd, uint32_t rt, uint32_t rs) { return r(6, rs, rt, rd); }
inline uint32_t srav(uint32_t rd, uint32_t rt, uint32_t rs) { return r(7, rs, rt, rd); }
inline uint32_t jr(uint32_t rs) { return r(8, rs, 0, 0); }
inline uint32_t jalr(uint32_t rd, uint32_t rs) { return r(9, rs, 0, rd); }
// syscall and break carry a 20-bit code in bits 6..25 instead of register fields, so they bypass
// r, and larger codes are truncated.
inline uint32_t syscall_(uint32_t code = 0) { return (code & 0xFFFFF) << 6 | 12; }
inline uint32_t break_(uint32_t code = 0) { return (code & 0xFFFFF) << 6 | 13; }
inline uint32_t mfhi(uint32_t rd) { return r(16, 0, 0, rd); }
inline uint32_t mthi(uint32_t rs) { return r(17, rs, 0, 0); }
inline uint32_t mflo(uint32_t rd) { return r(18, 0, 0, rd); }
inline uint32_t mtlo(uint32_t rs) { return r(19, rs, 0, 0); }
inline uint32_t mult(uint32_t rs, uint32_t rt) { return r(24, rs, rt, 0); }
inline uint32_t multu(uint32_t rs, uint32_t rt) { return r(25, rs, rt, 0); }
inline uint32_t div(uint32_t rs, uint32_t rt) { return r(26, rs, rt, 0); }
inline uint32_t divu(uint32_t rs, uint32_t rt) { return r(27, rs, rt, 0); }
inline uint32_t add(uint32_t rd, uint32_t rs, uint32_t rt) { return r(32, rs, rt, rd); }
inline uint32_t addu(uint32_t rd, uint32_t rs, uint32_t rt) { return r(33, rs, rt, rd); }
inline uint32_t sub(uint32_t rd, uint32_t rs, uint32_t rt) { return r(34, rs, rt, rd); }
inline uint32_t subu(uint32_t rd, uint32_t rs, uint32_t rt) { return r(35, rs, rt, rd); }
inline uint32_t and_(uint32_t rd, uint32_t rs, uint32_t rt) { return r(36, rs, rt, rd); }
inline uint32_t or_(uint32_t rd, uint32_t rs, uint32_t rt) { return r(37, rs, rt, rd); }
inline uint32_t xor_(uint32_t rd, uint32_t rs, uint32_t rt) { return r(38, rs, rt, rd); }
inline uint32_t nor(uint32_t rd, uint32_t rs, uint32_t rt) { return r(39, rs, rt, rd); }
inline uint32_t slt(uint32_t rd, uint32_t rs, uint32_t rt) { return r(42, rs, rt, rd); }
inline uint32_t sltu(uint32_t rd, uint32_t rs, uint32_t rt) { return r(43, rs, rt, rd); }

// REGIMM; offsets are in instructions, relative to the next PC
inline uint32_t bltz(uint32_t rs, int32_t off) { return i(1, rs, 0, off); }
// The rt field selects the REGIMM condition. A branch back by two instructions passes -2, which is
// encoded as 0xFFFE.
inline uint32_t bgez(uint32_t rs, int32_t off) { return i(1, rs, 1, off); }
inline uint32_t bltzal(uint32_t rs, int32_t off) { return i(1, rs, 16, off); }
inline uint32_t bgezal(uint32_t rs, int32_t off) { return i(1, rs, 17, off); }

// primary opcodes
inline uint32_t jmp(uint32_t target) { return j(2, target); }
inline uint32_t jal(uint32_t target) { return j(3, target); }
inline uint32_t beq(uint32_t rs, uint32_t rt, int32_t off) { return i(4, rs, rt, off); }
inline uint32_t bne(uint32_t rs, uint32_t rt, int32_t off) { return i(5, rs, rt, off); }
inline uint32_t blez(uint32_t rs, int32_t off) { return i(6, rs, 0, off); }
inline uint32_t bgtz(uint32_t rs, int32_t off) { return i(7, rs, 0, off); }
// Signed immediates (arithmetic, slti, branches, memory offsets) take int32_t. The logical ones
// take uint32_t because the CPU zero-extends them. Both are masked to 16 bits.
inline uint32_t addi(uint32_t rt, uint32_t rs, int32_t imm) { return i(8, rs, rt, imm); }
inline uint32_t addiu(uint32_t rt, uint32_t rs, int32_t imm) { return i(9, rs, rt, imm); }
inline uint32_t slti(uint32_t rt, uint32_t rs, int32_t imm) { return i(10, rs, rt, imm); }
inline uint32_t sltiu(uint32_t rt, uint32_t rs, int32_t imm) { return i(11, rs, rt, imm); }
inline uint32_t andi(uint32_t rt, uint32_t rs, uint32_t imm) { return i(12, rs, rt, imm); }
inline uint32_t ori(uint32_t rt, uint32_t rs, uint32_t imm) { return i(13, rs, rt, imm); }
inline uint32_t xori(uint32_t rt, uint32_t rs, uint32_t imm) { return i(14, rs, rt, imm); }
// Pair with ori to build a full constant: lui(8, 0x8001) followed by ori(8, 8, 0x2345) leaves
// 0x80012345 in register 8.
inline uint32_t lui(uint32_t rt, uint32_t imm) { return i(15, 0, rt, imm); }
// Memory helpers take (rt, offset, base) in the order of lw rt, offset(base), and base goes in the
// rs field.
inline uint32_t lb(uint32_t rt, int32_t off, uint32_t base) { return i(32, base, rt, off); }
inline uint32_t lh(uint32_t rt, int32_t off, uint32_t base) { return i(33, base, rt, off); }
inline uint32_t lwl(uint32_t rt, int32_t off, uint32_t base) { return i(34, base, rt, off); }
inline uint32_t lw(uint32_t rt, int32_t off, uint32_t base) { return i(35, base, rt, off); }
inline uint32_t lbu(uint32_t rt, int32_t off, uint32_t base) { return i(36, base, rt, off); }
inline uint32_t lhu(uint32_t rt, int32_t off, uint32_t base) { return i(37, base, rt, off); }
inline uint32_t lwr(uint32_t rt, int32_t off, uint32_t base) { return i(38, base, rt, off); }
inline uint32_t sb(uint32_t rt, int32_t off, uint32_t base) { return i(40, base, rt, off); }
inline uint32_t sh(uint32_t rt, int32_t off, uint32_t base) { return i(41, base, rt, off); }
inline uint32_t swl(uint32_t rt, int32_t off, uint32_t base) { return i(42, base, rt, off); }
inline uint32_t sw(uint32_t rt, int32_t off, uint32_t base) { return i(43, base, rt, off); }
inline uint32_t swr(uint32_t rt, int32_t off, uint32_t base) { return i(46, base, rt, off); }
inline uint32_t lwc1(uint32_t ft, int32_t off, uint32_t base) { return i(49, base, ft, off); }
inline uint32_t swc1(uint32_t ft, int32_t off, uint32_t base) { return i(57, base, ft, off); }

// coprocessor 0
inline uint32_t mfc0(uint32_t rt, uint32_t rd) { return 16u << 26 | 0u << 21 | (rt & 31) << 16 | (rd & 31) << 11; }
// The rs field picks the direction: 0 moves coprocessor register rd into rt, and 4 moves rt into
// rd.
inline uint32_t mtc0(uint32_t rt, uint32_t rd) { return 16u << 26 | 4u << 21 | (rt & 31) << 16 | (rd & 31) << 11; }
inline uint32_t rfe() { return 16u << 26 | 16u << 21 | 16; }

// coprocessor 1; fmt 16 S, 17 D, 20 W
constexpr uint32_t fmtS = 16;
constexpr uint32_t fmtD = 17;
constexpr uint32_t fmtW = 20;
// rs is either a move/branch selector (0, 2, 4, 6, 8) or a format, and low11 holds the fd and
// function bits.
inline uint32_t cop1(uint32_t rs, uint32_t rt, uint32_t rd, uint32_t low11 = 0)
{
    return 17u << 26 | (rs & 31) << 21 | (rt & 31) << 16 | (rd & 31) << 11 | (low11 & 0x7FF);
}
inline uint32_t mfc1(uint32_t rt, uint32_t fs) { return cop1(0, rt, fs); }
inline uint32_t cfc1(uint32_t rt, uint32_t fs) { return cop1(2, rt, fs); }
inline uint32_t mtc1(uint32_t rt, uint32_t fs) { return cop1(4, rt, fs); }
inline uint32_t ctc1(uint32_t rt, uint32_t fs) { return cop1(6, rt, fs); }
// bc1f and bc1t differ only in bit 16. They test the flag that c_s or c_d sets.
inline uint32_t bc1f(int32_t off) { return 17u << 26 | 8u << 21 | 0u << 16 | (off & 0xFFFF); }
inline uint32_t bc1t(int32_t off) { return 17u << 26 | 8u << 21 | 1u << 16 | (off & 0xFFFF); }
// Any format-S/D/W function: fd = fs op ft.
inline uint32_t fpu(uint32_t fmt, uint32_t funct, uint32_t fd, uint32_t fs, uint32_t ft = 0)
{
    // Field slots are reused: ft goes in rt, fs in rd and fd in the shift-amount bits. Example:
    // add_s(2, 4, 6) gives 0x44000000 | 16<<21 | 6<<16 | 4<<11 | 2<<6 = 0x46062080.
    return cop1(fmt, ft, fs, (fd & 31) << 6 | (funct & 63));
}
inline uint32_t add_s(uint32_t fd, uint32_t fs, uint32_t ft) { return fpu(fmtS, 0, fd, fs, ft); }
inline uint32_t sub_s(uint32_t fd, uint32_t fs, uint32_t ft) { return fpu(fmtS, 1, fd, fs, ft); }
inline uint32_t mul_s(uint32_t fd, uint32_t fs, uint32_t ft) { return fpu(fmtS, 2, fd, fs, ft); }
inline uint32_t div_s(uint32_t fd, uint32_t fs, uint32_t ft) { return fpu(fmtS, 3, fd, fs, ft); }
inline uint32_t abs_s(uint32_t fd, uint32_t fs) { return fpu(fmtS, 5, fd, fs); }
inline uint32_t mov_s(uint32_t fd, uint32_t fs) { return fpu(fmtS, 6, fd, fs); }
inline uint32_t neg_s(uint32_t fd, uint32_t fs) { return fpu(fmtS, 7, fd, fs); }
inline uint32_t add_d(uint32_t fd, uint32_t fs, uint32_t ft) { return fpu(fmtD, 0, fd, fs, ft); }
inline uint32_t sub_d(uint32_t fd, uint32_t fs, uint32_t ft) { return fpu(fmtD, 1, fd, fs, ft); }
inline uint32_t mul_d(uint32_t fd, uint32_t fs, uint32_t ft) { return fpu(fmtD, 2, fd, fs, ft); }
inline uint32_t div_d(uint32_t fd, uint32_t fs, uint32_t ft) { return fpu(fmtD, 3, fd, fs, ft); }
inline uint32_t abs_d(uint32_t fd, uint32_t fs) { return fpu(fmtD, 5, fd, fs); }
inline uint32_t mov_d(uint32_t fd, uint32_t fs) { return fpu(fmtD, 6, fd, fs); }
inline uint32_t neg_d(uint32_t fd, uint32_t fs) { return fpu(fmtD, 7, fd, fs); }
// Conversions put the source format in fmt and select the destination by funct: cvt_s_d uses fmtD
// with 32, and cvt_d_w uses fmtW with 33.
inline uint32_t cvt_s_d(uint32_t fd, uint32_t fs) { return fpu(fmtD, 32, fd, fs); }
inline uint32_t cvt_d_s(uint32_t fd, uint32_t fs) { return fpu(fmtS, 33, fd, fs); }
inline uint32_t cvt_w_s(uint32_t fd, uint32_t fs) { return fpu(fmtS, 36, fd, fs); }
inline uint32_t cvt_w_d(uint32_t fd, uint32_t fs) { return fpu(fmtD, 36, fd, fs); }
inline uint32_t cvt_s_w(uint32_t fd, uint32_t fs) { return fpu(fmtW, 32, fd, fs); }
inline uint32_t cvt_d_w(uint32_t fd, uint32_t fs) { return fpu(fmtW, 33, fd, fs); }
// C.cond.fmt with cond 0 (F) .. 15 (NGT)
inline uint32_t c_s(uint32_t cond, uint32_t fs, uint32_t ft) { return fpu(fmtS, 48 + (cond & 15), 0, fs, ft); }
// cond is masked to 4 bits and added to 48, so cond 2 gives funct 50. fd stays zero because the
// result goes to the condition flag.
inline uint32_t c_d(uint32_t cond, uint32_t fs, uint32_t ft) { return fpu(fmtD, 48 + (cond & 15), 0, fs, ft); }

// The all-zero word is sll $0, $0, 0, which writes nothing, so it serves as a no-op and as a
// delay-slot filler.
constexpr uint32_t nop = 0;

} // namespace enc
