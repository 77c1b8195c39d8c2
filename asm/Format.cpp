/*
 * Builds a format's field layout from its widths, most significant field first, and can print it.
 */
#include "Format.h"

#include <cstdio>

format::format(const std::string& name, const std::vector<int>& widths) : SymbolNode(name, 0, 1) {
    for (int width : widths)
        totalWidth += width;
    // For widths 6,5,5,16 the total is 32, and the shifts come out 26, 21, 16 and 0.
    int shift = totalWidth;
    for (int width : widths) {
        shift -= width;
        Field field;
        field.width = width;
        // A width of 0 (or 32 and more) stands for the whole word.
        field.mask = width <= 0 || width >= 32 ? 0xFFFFFFFFu : (1u << width) - 1;
        field.shift = shift < 0 ? 0 : shift;
        fields.push_back(field);
    }
}

void format::print() const {
    std::printf("format: %s", name.c_str());
    for (const Field& field : fields)
        std::printf(" %d", field.width);
    std::printf("\n");
}
