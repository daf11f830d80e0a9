// Code 128 symbology, ISO/IEC 15417: symbol patterns, check character, subset C and B symbol sequences.
#include "engine/Code128.h"

#include <array>

namespace engine {

namespace {

// Element widths of the symbol values 0-106, in the order of the standard's symbol table. Start A and Start B
// (103, 104) are left empty: no barcode of this system uses them.
constexpr std::array<const char *, 107> patterns = {
    "212222", "222122", "222221", "121223", "121322", "131222", "122213", "122312", "132212", "221213", // 0-9
    "221312", "231212", "112232", "122132", "122231", "113222", "123122", "123221", "223211", "221132", // 10-19
    "221231", "213212", "223112", "312131", "311222", "321122", "321221", "312212", "322112", "322211", // 20-29
    "212123", "212321", "232121", "111323", "131123", "131321", "112313", "132113", "132311", "211313", // 30-39
    "231113", "231311", "112133", "112331", "132131", "113123", "113321", "133121", "313121", "211331", // 40-49
    "231131", "213113", "213311", "213131", "311123", "311321", "331121", "312113", "312311", "332111", // 50-59
    "314111", "221411", "431111", "111224", "111422", "121124", "121421", "141122", "141221", "112214", // 60-69
    "112412", "122114", "122411", "142112", "142211", "241211", "221114", "413111", "241112", "134111", // 70-79
    "111242", "121142", "121241", "114212", "124112", "124211", "411212", "421112", "421211", "212141", // 80-89
    "214121", "412121", "111143", "111341", "131141", "114113", "114311", "411113", "411311", "113141", // 90-99
    "114131", "311141", "411131", "",       "",       "211232", "2331112"                               // 100-106
};

bool isAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// The subset-B value of a character: its code minus 32, or -1 when it has none.
int subsetBValue(QChar c)
{
    const int code = c.unicode();
    return code >= 32 && code <= 127 ? code - 32 : -1;
}

QString twoDigits(int value)
{
    return QString::number(value).rightJustified(2, u'0');
}

// Appends Stop after the check character of a symbol string that starts with Start C.
QStringList finished(QStringList symbols)
{
    symbols.append(code128Code(code128CheckValue(symbols.mid(1))));
    symbols.append(code128Code(code128::stop));
    return symbols;
}

} // namespace

int code128Value(const QString &code)
{
    if (code.size() != 2 || !isAsciiDigit(code.at(1)))
        return -1;
    const int low = code.at(1).unicode() - u'0';
    if (code.at(0) == u'H')
        return low <= 6 ? 100 + low : -1;
    if (!isAsciiDigit(code.at(0)))
        return -1;
    return (code.at(0).unicode() - u'0') * 10 + low;
}

QString code128Code(int value)
{
    if (value < 0 || value > code128::stop)
        return {};
    if (value >= 100)
        return u'H' + QString::number(value - 100);
    return twoDigits(value);
}

QString charset128C(const QString &code)
{
    const int value = code128Value(code);
    if (value < 0)
        return {};
    return QLatin1String(patterns[static_cast<std::size_t>(value)]);
}

int code128CheckValue(const QStringList &symbolsAfterStart)
{
    // Reduced at every step: the function takes a list of any length, and value x position summed whole would
    // overflow an int after a few thousand symbols.
    int sum = code128::startC % code128::checkModulus;
    for (qsizetype k = 0; k < symbolsAfterStart.size(); ++k) {
        const int weight = int((k + 1) % code128::checkModulus);
        sum = (sum + code128Value(symbolsAfterStart.at(k)) * weight) % code128::checkModulus;
    }
    return sum;
}

QStringList tagsSymbols(const QString &data)
{
    if (data.isEmpty() || data.size() % 2 != 0)
        return {};
    QStringList symbols{code128Code(code128::startC)};
    for (int i = 0; i < data.size(); i += 2) {
        const QString pair = data.mid(i, 2);
        if (!isAsciiDigit(pair.at(0)) || !isAsciiDigit(pair.at(1)))
            return {};
        symbols.append(pair);
    }
    return finished(symbols);
}

bool isNumber(const QString &character)
{
    return character.size() == 1 && isAsciiDigit(character.at(0));
}

QString placardPaddedContainerId(const QString &mailerId, const QString &containerId)
{
    return containerId.rightJustified(mailerId.size() == 6 ? 12 : 9, u'0');
}

QStringList placardSymbols(const QString &mailerId, const QString &containerId)
{
    const QString data = mailerId + placardPaddedContainerId(mailerId, containerId);
    for (const QChar c : data) {
        if (subsetBValue(c) < 0)
            return {};
    }
    QStringList symbols{code128Code(code128::startC), code128Code(code128::fnc1),
                        QStringLiteral("99"), // the application identifier, as one subset-C pair
                        code128Code(code128::codeB),  twoDigits(subsetBValue(u'M')), code128Code(code128::codeC)};
    bool inSubsetC = true;
    int i = 0;
    while (i < data.size()) {
        const QString c = data.mid(i, 1);
        const QString next = data.mid(i + 1, 1);
        if (inSubsetC) {
            if (isNumber(c) && isNumber(next)) {
                symbols.append(data.mid(i, 2));
                i += 2;
                continue;
            }
            // A lone last digit, a digit before a non-digit, or a non-digit: subset B from here.
            symbols.append(code128Code(code128::codeB));
            inSubsetC = false;
        } else if (isNumber(c) && isNumber(next) && isNumber(data.mid(i + 2, 1)) && isNumber(data.mid(i + 3, 1))) {
            // Back to subset C only for four digits in a row: for fewer the switch costs more than it saves.
            symbols.append(code128Code(code128::codeC));
            symbols.append(data.mid(i, 2));
            symbols.append(data.mid(i + 2, 2));
            inSubsetC = true;
            i += 4;
            continue;
        }
        symbols.append(twoDigits(subsetBValue(data.at(i))));
        ++i;
    }
    return finished(symbols);
}

} // namespace engine
