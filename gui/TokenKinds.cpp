/*
 * Looks up names and built-in formats in the tokenKinds table by kind number, which works only
 * because each row sits at the index of its own kind.
 */
#include "TokenKinds.h"

namespace {

constexpr bool rowsAreInKindOrder() {
    for (int i = 0; i < tokenKindCount; ++i) {
        if (tokenKinds[i].kind != i) return false;
    }
    return true;
}
// A row out of place fails the build instead of giving a kind the wrong name or default format.
static_assert(rowsAreInKindOrder(), "token kind rows must be indexed by their kind");

} // namespace

const char* tokenKindName(int kind) {
    if (kind < 0 || kind >= tokenKindCount) return tokenKinds[TDefault].name;
    return tokenKinds[kind].name;
}

QString displayFormatKey(int kind) {
    return QString::fromLatin1(tokenKindName(kind)).replace(QLatin1Char(' '), QLatin1Char('_'));
}

DisplayFormatTable defaultDisplayFormats() {
    DisplayFormatTable formats{};
    for (int i = 0; i < tokenKindCount; ++i)
        formats[i] = tokenKinds[i].defaultFormat;
    return formats;
}
