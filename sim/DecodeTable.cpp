/*
 * Builds the machine's single decode table of plain functions. Every entry starts as the
 * reserved-instruction handler, and the listed assignments then overwrite their entries. The table
 * is split into regions: primary opcodes, SPECIAL, REGIMM, and three coprocessor-0 groups.
 * opSpecial, opRegimm, opCop0, opBc0 and opCo each index a further region with one field of the
 * instruction. Decoding is therefore a chain of lookups that starts at the primary opcode. Member
 * functions become table entries through invoke.
 */
#include "Machine.h"

namespace {

// One table index paired with the handler it receives.
struct Assignment {
    int index;
    Machine::Operation operation;
};

using M = Machine;

// Turns a member function into a plain function taking the machine. Each table entry is then an
// ordinary function pointer, and dispatch is a single indirect call.
template <void (Machine::*operation)()>
void invoke(Machine& machine)
{
    (machine.*operation)();
}

// Every assigned entry of the decode table, region by region. An entry's index
// is its region's first entry plus the field that selects it.
constexpr Assignment assignments[] = {
    // coprocessor-0 functions, by funct
    {M::cp0FunctionBase + 1, &invoke<&M::opNothing>}, // TLBR
    {M::cp0FunctionBase + 2, &invoke<&M::opNothing>}, // TLBWI
    {M::cp0FunctionBase + 6, &invoke<&M::opNothing>}, // TLBWR
    {M::cp0FunctionBase + 8, &invoke<&M::opNothing>}, // TLBP
    {M::cp0FunctionBase + 16, &invoke<&M::opRfe>},

    // coprocessor-0 branch conditions, by rt
    {M::cp0BranchBase + 0, &invoke<&M::opNothing>}, // BC0F
    {M::cp0BranchBase + 1, &invoke<&M::opNothing>}, // BC0T

    // coprocessor-0 operations, by rs (2 CFC0 and 6 CTC0 stay reserved)
    {M::cp0OperationBase + 0, &invoke<&M::opMfc0>},
    {M::cp0OperationBase + 4, &invoke<&M::opMtc0>},
    {M::cp0OperationBase + 8, &invoke<&M::opBc0>},
    {M::cp0OperationBase + 16, &invoke<&M::opCo>},
    {M::cp0OperationBase + 17, &invoke<&M::opCo>},
    {M::cp0OperationBase + 18, &invoke<&M::opCo>},
    {M::cp0OperationBase + 19, &invoke<&M::opCo>},
    {M::cp0OperationBase + 20, &invoke<&M::opCo>},
    {M::cp0OperationBase + 21, &invoke<&M::opCo>},
    {M::cp0OperationBase + 22, &invoke<&M::opCo>},
    {M::cp0OperationBase + 23, &invoke<&M::opCo>},
    {M::cp0OperationBase + 24, &invoke<&M::opCo>},
    {M::cp0OperationBase + 25, &invoke<&M::opCo>},
    {M::cp0OperationBase + 26, &invoke<&M::opCo>},
    {M::cp0OperationBase + 27, &invoke<&M::opCo>},
    {M::cp0OperationBase + 28, &invoke<&M::opCo>},
    {M::cp0OperationBase + 29, &invoke<&M::opCo>},
    {M::cp0OperationBase + 30, &invoke<&M::opCo>},
    {M::cp0OperationBase + 31, &invoke<&M::opCo>},

    // REGIMM, by rt
    {M::regimmBase + 0, &invoke<&M::opBltz>},
    {M::regimmBase + 1, &invoke<&M::opBgez>},
    {M::regimmBase + 16, &invoke<&M::opBltzal>},
    {M::regimmBase + 17, &invoke<&M::opBgezal>},

    // SPECIAL, by funct
    {M::specialBase + 0, &invoke<&M::opSll>},
    {M::specialBase + 2, &invoke<&M::opSrl>},
    {M::specialBase + 3, &invoke<&M::opSra>},
    {M::specialBase + 4, &invoke<&M::opSllv>},
    {M::specialBase + 6, &invoke<&M::opSrlv>},
    {M::specialBase + 7, &invoke<&M::opSrav>},
    {M::specialBase + 8, &invoke<&M::opJr>},
    {M::specialBase + 9, &invoke<&M::opJalr>},
    {M::specialBase + 12, &invoke<&M::opSyscall>},
    {M::specialBase + 13, &invoke<&M::opBreak>},
    {M::specialBase + 16, &invoke<&M::opMfhi>},
    {M::specialBase + 17, &invoke<&M::opMthi>},
    {M::specialBase + 18, &invoke<&M::opMflo>},
    {M::specialBase + 19, &invoke<&M::opMtlo>},
    {M::specialBase + 24, &invoke<&M::opMult>},
    {M::specialBase + 25, &invoke<&M::opMultu>},
    {M::specialBase + 26, &invoke<&M::opDiv>},
    {M::specialBase + 27, &invoke<&M::opDivu>},
    {M::specialBase + 32, &invoke<&M::opAdd>},
    {M::specialBase + 33, &invoke<&M::opAddu>},
    {M::specialBase + 34, &invoke<&M::opSub>},
    {M::specialBase + 35, &invoke<&M::opSubu>},
    {M::specialBase + 36, &invoke<&M::opAnd>},
    {M::specialBase + 37, &invoke<&M::opOr>},
    {M::specialBase + 38, &invoke<&M::opXor>},
    {M::specialBase + 39, &invoke<&M::opNor>},
    {M::specialBase + 42, &invoke<&M::opSlt>},
    {M::specialBase + 43, &invoke<&M::opSltu>},

    // primary opcodes
    {M::primaryBase + 0, &invoke<&M::opSpecial>},
    {M::primaryBase + 1, &invoke<&M::opRegimm>},
    {M::primaryBase + 2, &invoke<&M::opJ>},
    {M::primaryBase + 3, &invoke<&M::opJal>},
    {M::primaryBase + 4, &invoke<&M::opBeq>},
    {M::primaryBase + 5, &invoke<&M::opBne>},
    {M::primaryBase + 6, &invoke<&M::opBlez>},
    {M::primaryBase + 7, &invoke<&M::opBgtz>},
    {M::primaryBase + 8, &invoke<&M::opAddi>},
    {M::primaryBase + 9, &invoke<&M::opAddiu>},
    {M::primaryBase + 10, &invoke<&M::opSlti>},
    {M::primaryBase + 11, &invoke<&M::opSltiu>},
    {M::primaryBase + 12, &invoke<&M::opAndi>},
    {M::primaryBase + 13, &invoke<&M::opOri>},
    {M::primaryBase + 14, &invoke<&M::opXori>},
    {M::primaryBase + 15, &invoke<&M::opLui>},
    {M::primaryBase + 16, &invoke<&M::opCop0>},
    {M::primaryBase + 17, &invoke<&M::opCop1>},
    {M::primaryBase + 18, &invoke<&M::opCoprocessorUnusable>}, // COP2
    {M::primaryBase + 19, &invoke<&M::opCoprocessorUnusable>}, // COP3
    {M::primaryBase + 32, &invoke<&M::opLb>},
    {M::primaryBase + 33, &invoke<&M::opLh>},
    {M::primaryBase + 34, &invoke<&M::opLwl>},
    {M::primaryBase + 35, &invoke<&M::opLw>},
    {M::primaryBase + 36, &invoke<&M::opLbu>},
    {M::primaryBase + 37, &invoke<&M::opLhu>},
    {M::primaryBase + 38, &invoke<&M::opLwr>},
    {M::primaryBase + 40, &invoke<&M::opSb>},
    {M::primaryBase + 41, &invoke<&M::opSh>},
    {M::primaryBase + 42, &invoke<&M::opSwl>},
    {M::primaryBase + 43, &invoke<&M::opSw>},
    {M::primaryBase + 46, &invoke<&M::opSwr>},
    {M::primaryBase + 49, &invoke<&M::opLwc1>},
    {M::primaryBase + 50, &invoke<&M::opNothing>}, // LWC2
    {M::primaryBase + 51, &invoke<&M::opNothing>}, // LWC3
    {M::primaryBase + 57, &invoke<&M::opSwc1>},
    {M::primaryBase + 58, &invoke<&M::opNothing>}, // SWC2
    {M::primaryBase + 59, &invoke<&M::opNothing>}, // SWC3
};

// The fill with opReserved must come first. Any index left unlisted, such as SPECIAL funct 1 or
// primary opcode 20, then raises ExcReservedInstruction. If an index were listed twice, the later
// entry would win.
constexpr std::array<Machine::Operation, Machine::decodeTableSize> buildDecodeTable()
{
    std::array<Machine::Operation, Machine::decodeTableSize> table{};
    for (auto& entry : table) entry = &invoke<&M::opReserved>;
    for (const Assignment& assignment : assignments) table[assignment.index] = assignment.operation;
    return table;
}

} // namespace

// The table is shared by every Machine and built once from buildDecodeTable.
const std::array<Machine::Operation, Machine::decodeTableSize> Machine::decodeTable =
    buildDecodeTable();

// This is the handler for every unassigned index in every region.
void Machine::opReserved()
{
    raiseException(ExcReservedInstruction);
}

// The TLB operations, BC0F, BC0T, LWC2, LWC3, SWC2 and SWC3 are executed as no-ops through this
// entry.
void Machine::opNothing() {}

// COP2 and COP3 raise this exception, unlike their load and store forms, which do nothing.
void Machine::opCoprocessorUnusable()
{
    raiseException(ExcCoprocessorUnusable);
}

// The cycle loop indexes SPECIAL entries directly, but other dispatches through the primary entry
// come here. One example is opBreak executing the instruction it replaced.
void Machine::opSpecial()
{
    decodeTable[specialBase + fieldFunct()](*this);
}

// REGIMM selects by rt. Only 0, 1, 16 and 17 are assigned, and the other values are reserved.
void Machine::opRegimm()
{
    decodeTable[regimmBase + fieldRt()](*this);
}

// COP0 selects by rs: 0 is MFC0, 4 is MTC0, 8 is the branch group, and 16 to 31 all lead to opCo.
// CFC0 (2) and CTC0 (6) fall to reserved.
void Machine::opCop0()
{
    decodeTable[cp0OperationBase + fieldRs()](*this);
}

// The branch group selects by rt. BC0F (0) and BC0T (1) do nothing, and any other rt is reserved.
void Machine::opBc0()
{
    decodeTable[cp0BranchBase + fieldRt()](*this);
}

// The operation group selects by funct. RFE is 16, the TLB operations are no-ops, and the other
// values are reserved.
void Machine::opCo()
{
    decodeTable[cp0FunctionBase + fieldFunct()](*this);
}
