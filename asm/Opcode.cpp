/*
 * Encodes one machine instruction. It lists the current address, moves the location counter past
 * the instruction, then starts from the opcode's constant bits and ORs in each operand. Operands
 * are read in order from the operand text: each separator is checked, the value is evaluated,
 * relative values become word offsets, and the result is masked and shifted into its format field.
 * The finished word goes to the listing, and in pass 1 also to the object file.
 */
#include "Opcode.h"

#include "Assembler.h"
#include "Format.h"
#include "Listing.h"
#include "My_string_ops.h"
#include "Output.h"

bool opcode::process(const char* operandText) {
    // With no format, the line is reported as undefined and takes up no space.
    if (!instructionFormat) {
        listing->undefinedOperation(0, 2);
        listing->blankLine();
        return false;
    }
    listing->location(locationCounter->symbolValue);
    const int size = instructionFormat->sizeInBytes();
    // Advancing first makes relative operands count from the next instruction.
    locationCounter->symbolValue =
        static_cast<int32_t>(static_cast<uint32_t>(locationCounter->symbolValue) + size);

    uint32_t word = static_cast<uint32_t>(symbolValue);
    std::size_t position = 0;
    std::string text;
    for (const Operand& operand : operands) {
        const char terminator = nextOperand(operandText, position, text);
        if (terminator != operand.separator)
            listing->syntaxError(3, static_cast<int>(position), operand.separator);
        int32_t value = evaluate(text);
        // Divides the byte distance by 4 as a signed word count: value 0x08 with base 0x10 gives
        // -2.
        if (operand.relativeTo)
            value = static_cast<int32_t>(static_cast<uint32_t>(value) -
                                         static_cast<uint32_t>(operand.relativeTo->symbolValue)) >>
                    2;
        // An operand without a valid field index is still read and checked but changes no bits.
        if (operand.field >= 0 &&
            operand.field < static_cast<int>(instructionFormat->fields.size())) {
            const format::Field& field =
                instructionFormat->fields[static_cast<std::size_t>(operand.field)];
            word |= (static_cast<uint32_t>(value) & field.mask) << field.shift;
        }
    }
    listing->code(static_cast<int32_t>(word), size);
    if (pass == 1 && size > 0) output->data(static_cast<int32_t>(word), size);
    // The label of this line now names an instruction; a later directive
    // that aligns must not move it.
    currentLabel = nullptr;
    return false;
}
