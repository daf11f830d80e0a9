#pragma once

#include <QString>
#include <QStringList>

// Code 128 (ISO/IEC 15417): the symbol table and the symbol sequences of the tray and container barcodes.
//
// A symbol is named by a two-character code: "00" to "99" for the values 0 to 99, "H0" to "H6" for 100 to 106.
// A symbol pattern is a text of element widths in modules, bar first, bars and spaces alternating: six digits
// (eleven modules), seven for Stop (thirteen modules).
namespace engine {

namespace code128 {
constexpr int codeB = 100;  // "H0": switch to subset B (in subsets A and C)
constexpr int codeA = 101;  // "H1": switch to subset A (in subsets B and C)
constexpr int fnc1 = 102;   // "H2"
constexpr int startA = 103; // no pattern here: this system never starts in subset A
constexpr int startB = 104; // nor in subset B
constexpr int startC = 105; // "H5"
constexpr int stop = 106;   // "H6"
constexpr int codeC = 99;   // in subset B; the digits "99" in subset C
constexpr int checkModulus = 103;
} // namespace code128

// The value a symbol code names (0-106), or -1 for a text that is neither two digits nor "H" and a digit in 0-6.
int code128Value(const QString &code);
// The code of a value 0-106 ("07", "H2"); "" for any other value.
QString code128Code(int value);

// The bar and space widths of a symbol code; "" for "H3" and "H4" (Start A and B), for values above 106 and for a
// text that names no symbol.
QString charset128C(const QString &code);

// The full symbol string of a tray barcode in subset C: Start C, one symbol per digit pair, the check character,
// Stop. Empty when data is not an even number (at least two) of decimal digits: drawing half a pair or a letter as
// digits would give a barcode that scans to something else, so such data gets no barcode at all.
QStringList tagsSymbols(const QString &data);

// Whether the one-character text is a decimal digit ("0" to "9").
bool isNumber(const QString &character);

// The container ID with "0" in front to 12 characters for a 6-digit Mailer ID, to 9 otherwise; a longer ID stays
// whole. The barcode data and the human-readable line under it both carry it.
QString placardPaddedContainerId(const QString &mailerId, const QString &containerId);

// The full symbol string of the container barcode for Mailer ID and container ID: Start C, FNC1, the application
// identifier 99, Code B, "M", Code C, the data (Mailer ID + padded container ID) switching between subsets C and B,
// the check character, Stop. Empty when the data holds a character without a subset-B value (codes below 32 or
// above 127): leaving it out or replacing it would make the barcode name another container than the one printed
// beside it.
QStringList placardSymbols(const QString &mailerId, const QString &containerId);

// The check value of a symbol string that starts with Start C and holds no check character or Stop yet:
// 105 + the sum of value x position (the first symbol after Start is position 1), modulo 103.
int code128CheckValue(const QStringList &symbolsAfterStart);

} // namespace engine
