/*
 * Integer instruction handlers: each one decodes its registers from ir, reads operands from gpr
 * and writes rd in register forms or rt in immediate forms. Trapping add and subtract raise the
 * overflow exception and leave the destination unwritten, and multiply and divide fill hi and lo.
 * Jumps and branches never set the pc directly but go through transferTo. The linking forms write
 * the link before the transfer and record it through recordCallLink only when the transfer
 * happens.
 */
#include "Machine.h"

// Arithmetic, logic, shifts, multiply and divide, jumps and branches.

namespace {

bool addOverflows(uint32_t a, uint32_t b, uint32_t sum)
{
    // Overflow is when both operands differ in sign from the sum: 0x7FFFFFFF + 1 = 0x80000000 sets
    // bit 31 of both XORs.
    return ((a ^ sum) & (b ^ sum)) >> 31;
}

bool subOverflows(uint32_t a, uint32_t b, uint32_t difference)
{
    // Overflow is when the operands differ in sign and the result's sign differs from a, as in
    // 0x80000000 - 1 = 0x7FFFFFFF.
    return ((a ^ b) & (a ^ difference)) >> 31;
}

int32_t asSigned(uint32_t value)
{
    return static_cast<int32_t>(value);
}

} // namespace

void Machine::opSll() { gpr[fieldRd()] = gpr[fieldRt()] << fieldSa(); }
void Machine::opSrl() { gpr[fieldRd()] = gpr[fieldRt()] >> fieldSa(); }
// Copies of the sign bit are shifted in: 0x80000000 shifted by 4 gives 0xF8000000.
void Machine::opSra() { gpr[fieldRd()] = uint32_t(asSigned(gpr[fieldRt()]) >> fieldSa()); }
// Only the low 5 bits of rs count, so a shift by 33 shifts by 1.
void Machine::opSllv() { gpr[fieldRd()] = gpr[fieldRt()] << (gpr[fieldRs()] & 31); }
void Machine::opSrlv() { gpr[fieldRd()] = gpr[fieldRt()] >> (gpr[fieldRs()] & 31); }
void Machine::opSrav()
{
    gpr[fieldRd()] = uint32_t(asSigned(gpr[fieldRt()]) >> (gpr[fieldRs()] & 31));
}

void Machine::opMfhi() { gpr[fieldRd()] = hi; }
void Machine::opMthi() { hi = gpr[fieldRs()]; }
void Machine::opMflo() { gpr[fieldRd()] = lo; }
void Machine::opMtlo() { lo = gpr[fieldRs()]; }

void Machine::opMult()
{
    // The 64-bit signed product splits into hi:lo, so -1 * 1 gives 0xFFFFFFFF in both.
    const int64_t product = int64_t(asSigned(gpr[fieldRs()])) * asSigned(gpr[fieldRt()]);
    lo = uint32_t(product);
    hi = uint32_t(uint64_t(product) >> 32);
}

void Machine::opMultu()
{
    const uint64_t product = uint64_t(gpr[fieldRs()]) * gpr[fieldRt()];
    lo = uint32_t(product);
    hi = uint32_t(product >> 32);
}

void Machine::opDiv()
{
    const int32_t dividend = asSigned(gpr[fieldRs()]);
    const int32_t divisor = asSigned(gpr[fieldRt()]);
    // Division by zero raises nothing: lo gets 0x7FFFFFFF and hi gets the dividend, the same as in
    // opDivu.
    if (divisor == 0) {
        lo = 0x7FFFFFFF;
        hi = uint32_t(dividend);
    } else if (divisor == -1) {
        // Negation in unsigned arithmetic: the host would trap on INT_MIN / -1,
        // the machine gives 0x80000000 with remainder 0.
        lo = 0u - uint32_t(dividend);
        hi = 0;
    } else {
        // Truncates toward zero, and the remainder takes the dividend's sign: -7 / 2 gives lo -3
        // and hi -1.
        lo = uint32_t(dividend / divisor);
        hi = uint32_t(dividend % divisor);
    }
}

void Machine::opDivu()
{
    const uint32_t dividend = gpr[fieldRs()];
    const uint32_t divisor = gpr[fieldRt()];
    if (divisor == 0) {
        lo = 0x7FFFFFFF;
        hi = dividend;
    } else {
        lo = dividend / divisor;
        hi = dividend % divisor;
    }
}

void Machine::opAdd()
{
    const uint32_t a = gpr[fieldRs()], b = gpr[fieldRt()], sum = a + b;
    // On overflow rd keeps its old value.
    if (addOverflows(a, b, sum))
        raiseException(ExcOverflow);
    else
        gpr[fieldRd()] = sum;
}

void Machine::opAddu() { gpr[fieldRd()] = gpr[fieldRs()] + gpr[fieldRt()]; }

void Machine::opSub()
{
    const uint32_t a = gpr[fieldRs()], b = gpr[fieldRt()], difference = a - b;
    if (subOverflows(a, b, difference))
        raiseException(ExcOverflow);
    else
        gpr[fieldRd()] = difference;
}

void Machine::opSubu() { gpr[fieldRd()] = gpr[fieldRs()] - gpr[fieldRt()]; }
void Machine::opAnd() { gpr[fieldRd()] = gpr[fieldRs()] & gpr[fieldRt()]; }
void Machine::opOr() { gpr[fieldRd()] = gpr[fieldRs()] | gpr[fieldRt()]; }
void Machine::opXor() { gpr[fieldRd()] = gpr[fieldRs()] ^ gpr[fieldRt()]; }
void Machine::opNor() { gpr[fieldRd()] = ~(gpr[fieldRs()] | gpr[fieldRt()]); }
void Machine::opSlt() { gpr[fieldRd()] = asSigned(gpr[fieldRs()]) < asSigned(gpr[fieldRt()]); }
void Machine::opSltu() { gpr[fieldRd()] = gpr[fieldRs()] < gpr[fieldRt()]; }

void Machine::opAddi()
{
    const uint32_t a = gpr[fieldRs()], b = signedImm(), sum = a + b;
    if (addOverflows(a, b, sum))
        raiseException(ExcOverflow);
    else
        gpr[fieldRt()] = sum;
}

void Machine::opAddiu() { gpr[fieldRt()] = gpr[fieldRs()] + signedImm(); }
void Machine::opSlti() { gpr[fieldRt()] = asSigned(gpr[fieldRs()]) < asSigned(signedImm()); }
// The immediate is sign-extended, then compared unsigned: 0xFFFF becomes 0xFFFFFFFF, so the result
// is true for every rs except 0xFFFFFFFF.
void Machine::opSltiu() { gpr[fieldRt()] = gpr[fieldRs()] < signedImm(); }
// The logical immediates are zero-extended, unlike the arithmetic ones.
void Machine::opAndi() { gpr[fieldRt()] = gpr[fieldRs()] & fieldImm(); }
void Machine::opOri() { gpr[fieldRt()] = gpr[fieldRs()] | fieldImm(); }
void Machine::opXori() { gpr[fieldRt()] = gpr[fieldRs()] ^ fieldImm(); }
void Machine::opLui() { gpr[fieldRt()] = fieldImm() << 16; }

// Jumps

void Machine::opJ()
{
    // The top 4 bits come from the next instruction's address: pcPipe[1] 0x00400008 with index
    // 0x100010 gives 0x00400040.
    transferTo((pcPipe[1] & 0xF0000000) + ((ir & 0x3FFFFFF) << 2));
}

void Machine::opJal()
{
    // linkAddress is pcPipe[1] + 4 with delayed branches, which skips the delay slot, and
    // pcPipe[0] + 4 without them.
    const uint32_t link = linkAddress();
    gpr[RegRa] = link;
    recordCallLink(link);
    transferTo((pcPipe[1] & 0xF0000000) + ((ir & 0x3FFFFFF) << 2));
}

void Machine::opJr()
{
    const uint32_t target = gpr[fieldRs()];
    // A misaligned target is accepted only when it is interruptReturnAddress, whose low bits are
    // set. Any other raises the load address error without jumping.
    if (target & 3) {
        if (target == interruptReturnAddress)
            returnFromInterrupt();
        else
            raiseException(ExcAddressLoad);
        return;
    }
    returnTo(target);
}

void Machine::opJalr()
{
    // The target is read before rd is written, so JALR with rd equal to rs jumps to the old value.
    const uint32_t target = gpr[fieldRs()];
    const uint32_t link = linkAddress();
    gpr[fieldRd()] = link;
    recordCallLink(link);
    transferTo(target);
}

// Branches

void Machine::opBeq() { branchIf(gpr[fieldRs()] == gpr[fieldRt()]); }
void Machine::opBne() { branchIf(gpr[fieldRs()] != gpr[fieldRt()]); }
void Machine::opBlez() { branchIf(asSigned(gpr[fieldRs()]) <= 0); }
void Machine::opBgtz() { branchIf(asSigned(gpr[fieldRs()]) > 0); }
void Machine::opBltz() { branchIf(asSigned(gpr[fieldRs()]) < 0); }
void Machine::opBgez() { branchIf(asSigned(gpr[fieldRs()]) >= 0); }

void Machine::opBltzal()
{
    // The link is written before rs is read, so BLTZAL $ra tests the link.
    const uint32_t link = linkAddress();
    // The link is written even when the branch is not taken, but only a taken branch records it.
    gpr[RegRa] = link;
    if (asSigned(gpr[fieldRs()]) < 0) {
        recordCallLink(link);
        // The offset counts words from the next instruction: imm -1 targets pcPipe[1] - 4.
        transferTo(pcPipe[1] + (signedImm() << 2));
    }
}

void Machine::opBgezal()
{
    const uint32_t link = linkAddress();
    gpr[RegRa] = link;
    if (asSigned(gpr[fieldRs()]) >= 0) {
        recordCallLink(link);
        transferTo(pcPipe[1] + (signedImm() << 2));
    }
}
