#pragma once

#include <QStringList>

#include <cstdint>

// The two character tables of USPS-B-3200 (5-of-13 and 2-of-13 characters) that the Intelligent Mail barcode
// encoder looks its codewords up in.
namespace engine {

// 1287 entries: the 13-bit characters with five 1-bits, as 13 "0"/"1" characters, most significant bit first.
extern QStringList charTableI;
// 78 entries: the 13-bit characters with two 1-bits, in the same form.
extern QStringList charTableII;

// Fills both tables (once; a second call rebuilds the same tables).
void codewordtochartable();

// The same characters as numbers, indexed by codeword (0-1286 table I, 1287-1364 table II); filled together with
// the text tables so that the encoder need not parse text for every barcode.
constexpr int codewordCount = 1365;
extern std::uint16_t codewordCharacters[codewordCount];
bool charTablesBuilt();

} // namespace engine
