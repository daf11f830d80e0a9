#include "engine/DeliveryPoint.h"

#include "engine/Designators.h"

#include <QStringList>
#include <QStringView>
#include <QVarLengthArray>

#include <QtAlgorithms>

#include <algorithm>
#include <array>

namespace engine {
namespace {

// Addresses are short: working copies live on the stack, so a run pays one allocation per record (the result).
using Buffer = QVarLengthArray<QChar, 128>;

constexpr char16_t blank = u' ';

// Only plain ASCII counts: accented letters and other scripts' digits are neither letters nor digits here.
bool isDigit(QChar c)
{
    return c.unicode() >= u'0' && c.unicode() <= u'9';
}

bool isLetter(QChar c)
{
    return c.unicode() >= u'A' && c.unicode() <= u'Z';
}

QChar upper(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'a' && u <= u'z') ? QChar(char16_t(u - (u'a' - u'A'))) : c;
}

bool containsDigit(QStringView s)
{
    for (QChar c : s)
        if (isDigit(c))
            return true;
    return false;
}

QStringView view(const Buffer &b)
{
    return QStringView(b.constData(), b.size());
}

// Plain code-unit comparisons, inlined: these run for every prefix and designator of every record, where the
// library's general search costs a call each time.
bool hasPrefix(QStringView s, QStringView prefix)
{
    return s.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), s.begin());
}

bool hasSuffix(QStringView s, QStringView suffix)
{
    return s.size() >= suffix.size() && std::equal(suffix.begin(), suffix.end(), s.end() - suffix.size());
}

// The first occurrence of `needle` at or after `from` (from >= 0), or -1.
qsizetype find(QStringView haystack, QStringView needle, qsizetype from)
{
    if (needle.isEmpty())
        return haystack.indexOf(needle, from);
    const QChar first = needle.front();
    for (qsizetype p = from; p + needle.size() <= haystack.size(); ++p) {
        if (haystack[p] == first && std::equal(needle.begin() + 1, needle.end(), haystack.begin() + p + 1))
            return p;
    }
    return -1;
}

// What may follow " " + designator, weakest first: when several occur, the last one in this order wins.
// The empty one (a bare " #") is tried for "#" only.
const QStringView unitSuffixes[] = {u" ", u". ", u"# ", u" #", u". #", u" NO. ", u" NO ", u". NO. ", u". NO ", u""};

// Box, route and military prefixes, compared at the very start of the address in this order.
const QStringView boxPrefixes[] = {u"PO ",
                                   u"RR",
                                   u"HC",
                                   u"P O ",
                                   u"R R",
                                   u"H C",
                                   u"P.O. ",
                                   u"R.R.",
                                   u"H.C.",
                                   u"P. O. ",
                                   u"R. R.",
                                   u"H. C.",
                                   u"POST OFFICE ",
                                   u"RURAL ROUTE ",
                                   u"HIGHWAY CONTRACT ROUTE ",
                                   u"RURAL RTE ",
                                   u"HIGHWAY CONTRACT RTE ",
                                   u"CMR ",
                                   u"PSC ",
                                   u"UNIT ",
                                   u"BOX "};

// The length of the box prefix the (upper-cased) address starts with, or 0. Most addresses start with a house
// number, which no prefix does: the first character alone rules them out.
qsizetype boxPrefixLength(QStringView a)
{
    static const quint32 firstLetters = [] {
        quint32 letters = 0;
        for (QStringView prefix : boxPrefixes)
            letters |= 1u << (prefix.front().unicode() - u'A');
        return letters;
    }();
    if (a.isEmpty() || !isLetter(a.front()) || !(firstLetters & (1u << (a.front().unicode() - u'A'))))
        return 0;
    for (QStringView prefix : boxPrefixes) {
        if (hasPrefix(a, prefix))
            return prefix.size();
    }
    return 0;
}

// A street word such as 21ST or 12TH is a street name, not a house number.
bool endsWithOrdinal(QStringView s)
{
    static const QStringView endings[] = {u"1ST", u"2ND", u"3RD", u"4TH",  u"5TH",  u"6TH", u"7TH",
                                          u"8TH", u"9TH", u"0TH", u"11TH", u"12TH", u"13TH"};
    for (QStringView e : endings)
        if (hasSuffix(s, e))
            return true;
    return false;
}

// Where the words after a blank start, left to right.
using WordStarts = QVarLengthArray<qsizetype, 32>;

WordStarts wordPositions(QStringView address)
{
    WordStarts starts;
    for (qsizetype p = 1; p < address.size(); ++p)
        if (address[p - 1] == blank)
            starts.append(p);
    return starts;
}

// The unit text after the designator in the address, as a view into the address. An occurrence that lies
// wholly within the first `hidden` characters does not count. words: the address's wordPositions; only an
// occurrence after a blank counts, so a designator is looked for there alone.
QStringView unitAfter(QStringView designator, QStringView address, const WordStarts &words, qsizetype hidden = 0)
{
    const int patterns = designator == u"#" ? 10 : 9;
    int best = -1;
    qsizetype restStart = 0;
    const auto consider = [&](qsizetype p) {
        if (address[p - 1] != blank || p + designator.size() <= hidden)
            return;
        const qsizetype after = p + designator.size();
        const QStringView tail = address.mid(after);
        for (int k = patterns - 1; k > best; --k) {
            if (hasPrefix(tail, unitSuffixes[k])) {
                best = k;
                restStart = after + unitSuffixes[k].size();
                break;
            }
        }
    };
    // Occurrences come left to right, so the first one found for a suffix is that pattern's first occurrence.
    if (designator.isEmpty()) {
        for (qsizetype p = find(address, designator, 1); p >= 0 && best < patterns - 1;
             p = find(address, designator, p + 1))
            consider(p);
    } else {
        for (qsizetype i = 0; i < words.size() && best < patterns - 1; ++i) {
            if (hasPrefix(address.mid(words[i]), designator))
                consider(words[i]);
        }
    }
    if (best < 0)
        return {};
    QStringView rest = address.mid(restStart);
    while (rest.size() > 1 && rest.front() == blank)
        rest = rest.mid(1);
    while (rest.size() > 1 && rest.back() == blank)
        rest.chop(1);
    // A unit is one word, or two (5 1/2) at most; more is street text.
    if (rest == u" " || rest.count(blank) > 1)
        return {};
    return rest;
}

// One of 29 kinds of character: a letter (0-25), "#" (26), any other character (27), or none, past the end (28).
constexpr int kindCount = 29;

int kindOf(QChar c)
{
    if (isLetter(c))
        return c.unicode() - u'A';
    return c == QLatin1Char('#') ? 26 : 27;
}

int kindAt(QStringView s, qsizetype i)
{
    return i < s.size() ? kindOf(s[i]) : 28;
}

// For each kind of a word's first and of its second character, the designators (by their place in the list)
// that may begin a word so: most designators are ruled out by the first two characters of the address's words,
// which keeps the designator search cheap on a run of a million records. Worked out once per designator list
// instead of for every designator of every record; the kept copy of the list holds its storage, so a list built
// anew is always told apart from it.
struct DesignatorStarts
{
    QStringList list;
    std::array<quint64, kindCount> byFirst{};
    std::array<quint64, kindCount> bySecond{};
    quint64 always = 0;  // empty designators, tried whatever the words
    bool usable = false; // at most 64 designators
};

const DesignatorStarts &startsOf(const QStringList &designators)
{
    thread_local DesignatorStarts cached;
    if (cached.list.constData() == designators.constData() && cached.list.size() == designators.size())
        return cached;
    cached.list = designators;
    cached.byFirst.fill(0);
    cached.bySecond.fill(0);
    cached.always = 0;
    cached.usable = designators.size() <= 64;
    for (qsizetype i = 0; cached.usable && i < designators.size(); ++i) {
        const QString &designator = designators.at(i);
        const quint64 bit = quint64(1) << i;
        if (designator.isEmpty()) {
            cached.always |= bit;
            continue;
        }
        cached.byFirst[size_t(kindOf(designator.front()))] |= bit;
        // A one-character designator may be followed by anything, the end included.
        for (int kind = 0; kind < kindCount; ++kind) {
            if (designator.size() == 1 || kindOf(designator.at(1)) == kind)
                cached.bySecond[size_t(kind)] |= bit;
        }
    }
    return cached;
}

// Calls found(designator) for the designators that may begin one of the words at `words` in `text`, in list
// order, until it returns true.
template <typename Found>
void forEachCandidate(const QStringList &designators, const DesignatorStarts &index, QStringView text,
                      const WordStarts &words, Found found)
{
    if (!index.usable) {
        for (const QString &designator : designators) {
            if (found(designator))
                return;
        }
        return;
    }
    quint64 candidates = index.always;
    for (const qsizetype p : words)
        candidates |= index.byFirst[size_t(kindAt(text, p))] & index.bySecond[size_t(kindAt(text, p + 1))];
    for (; candidates != 0; candidates &= candidates - 1) {
        if (found(designators.at(qCountTrailingZeroBits(candidates))))
            return;
    }
}

int computedValue(int high, int low)
{
    return high == 0 ? low : (low % 25) + (high % 4) * 25;
}

// 1-9 for A-I, 0 for J, 21-30 for K-T, 41-46 for U-Z; -1 for anything else.
int alphaValue(QChar letter)
{
    if (!isLetter(letter))
        return -1;
    int p = letter.unicode() - u'A' + 1;
    if (p == 10)
        p = 0;
    if (p > 10)
        p += 10;
    if (p > 30)
        p += 10;
    return p;
}

QString framed(QStringView zip, QChar d0, QChar d1)
{
    // Callers pass digits; any other character still yields a digit, so the frame keeps its shape.
    int sum = d0.unicode() - u'0' + d1.unicode() - u'0';
    for (QChar c : zip)
        sum += c.unicode() - u'0';
    const int check = (10 - ((sum % 10) + 10) % 10) % 10;

    QString result(zip.size() + 5, Qt::Uninitialized);
    QChar *out = result.data();
    *out++ = QLatin1Char('/');
    for (QChar c : zip)
        *out++ = c;
    *out++ = d0;
    *out++ = d1;
    *out++ = QChar(char16_t(u'0' + check));
    *out = QLatin1Char('/');
    return result;
}

QString framed(QStringView zip, int twoDigits)
{
    return framed(zip, QChar(char16_t(u'0' + twoDigits / 10)), QChar(char16_t(u'0' + twoDigits % 10)));
}

QString framed(QStringView zip, QStringView deliveryPoint)
{
    // Only the run's two-digit delivery points reach here; other lengths are framed as given.
    if (deliveryPoint.size() == 2)
        return framed(zip, deliveryPoint[0], deliveryPoint[1]);
    int sum = 0;
    for (QChar c : zip)
        sum += c.unicode() - u'0';
    for (QChar c : deliveryPoint)
        sum += c.unicode() - u'0';
    const int check = (10 - ((sum % 10) + 10) % 10) % 10;
    return QLatin1Char('/') + zip.toString() + deliveryPoint.toString() + QChar(char16_t(u'0' + check)) +
           QLatin1Char('/');
}

// The two digits for the unit text after any "/" handling: two digits 0-99.
int unitDigits(QStringView unit)
{
    Buffer u;
    Buffer digits;
    QChar firstLetter;
    QChar lastLetter;
    for (QChar c : unit) {
        if (c == QLatin1Char('.') || c == QLatin1Char('-') || c == blank)
            continue;
        u.append(c);
        if (isDigit(c)) {
            digits.append(c);
        } else if (isLetter(c)) {
            if (firstLetter.isNull())
                firstLetter = c;
            lastLetter = c;
        }
    }
    const auto digitAt = [&](qsizetype i) { return digits[i].unicode() - u'0'; };
    const qsizetype n = digits.size();

    if (n == 0 && lastLetter.isNull())
        return 99;
    if (lastLetter.isNull()) {
        if (n == 1)
            return digitAt(0);
        if (n == 2)
            return digitAt(0) * 10 + digitAt(1);
        if (n == 3)
            return computedValue(digitAt(0), digitAt(1) * 10 + digitAt(2));
        return computedValue(digitAt(n - 4) * 10 + digitAt(n - 3), digitAt(n - 2) * 10 + digitAt(n - 1));
    }
    if (n == 0)
        return lastLetter.unicode() - u'A' + 73; // A gives 73 ... Z gives 98

    qsizetype last = u.size() - 1;
    while (!isDigit(u[last]) && !isLetter(u[last]))
        --last;
    if (isDigit(u[last])) {
        // Letter then digit (B5, K5): the letter's number, or its second digit, before the digit.
        return (alphaValue(firstLetter) % 10) * 10 + (u[last].unicode() - u'0');
    }
    // Digit then letter (5B, 9Z): ten times the digit plus the letter's number, last two digits kept.
    qsizetype d = last - 1;
    while (!isDigit(u[d]))
        --d;
    return ((u[d].unicode() - u'0') * 10 + alphaValue(u[last])) % 100;
}

// The two digits (0-99) from the primary address: house number, post-office box, rural route, highway
// contract, military box; 99 when there is none.
int primaryDigits(QStringView address)
{
    if (address.isEmpty())
        return 99;

    qsizetype end = address.size();
    while (end > 0 && address[end - 1] == blank)
        --end;
    Buffer upperCased(end);
    for (qsizetype i = 0; i < end; ++i)
        upperCased[i] = upper(address[i]);
    QStringView a = view(upperCased);

    const bool box = boxPrefixLength(a) > 0;
    if (box) {
        const qsizetype at = find(a, u"BOX ", 0);
        a = at >= 0 ? a.mid(at + 4) : QStringView(u"99");
    }

    // House-number candidate: the first word, or a numeric second word (N 123 MAIN, 123 456 MAIN) unless
    // that is a street number followed by a two-letter suffix (W 12 ST).
    QStringView w = a;
    const qsizetype firstBlank = a.indexOf(blank);
    if (firstBlank >= 0) {
        w = a.left(firstBlank);
        const qsizetype secondEnd = a.indexOf(blank, firstBlank + 1);
        const QStringView second = a.mid(firstBlank + 1, (secondEnd < 0 ? a.size() : secondEnd) - (firstBlank + 1));
        qsizetype firstDigit = 0;
        while (firstDigit < second.size() && !isDigit(second[firstDigit]))
            ++firstDigit;
        bool numeric = firstDigit < second.size();
        for (qsizetype i = firstDigit; numeric && i < second.size(); ++i)
            numeric = isDigit(second[i]);
        if (numeric) {
            const bool streetSuffix = !box && secondEnd >= 0 && a.size() - secondEnd - 1 == 2;
            if (!streetSuffix)
                w = second;
        }
    }

    if (!containsDigit(w)) {
        if (firstBlank < 0) {
            w = {};
        } else {
            QStringView s2 = a.mid(firstBlank + 1);
            if (!s2.isEmpty() && isDigit(s2.front())) {
                const qsizetype s2End = s2.indexOf(blank);
                if (s2End >= 0)
                    s2 = s2.left(s2End);
                if (!endsWithOrdinal(s2) && !s2.contains(QLatin1Char('/')))
                    w = s2;
            }
        }
    }

    while (!w.isEmpty() && isLetter(w.back()))
        w.chop(1);

    // Up to two digits from the right; a "/" among them means a fraction, not a house number.
    int digits = 0;
    int value = 0;
    bool fraction = false;
    for (qsizetype i = w.size() - 1; i >= 0; --i) {
        const QChar c = w[i];
        if (isDigit(c)) {
            value += (c.unicode() - u'0') * (digits == 0 ? 1 : 10);
            if (++digits == 2) {
                fraction = w.contains(QLatin1Char('/'));
                break;
            }
        } else {
            fraction = c == QLatin1Char('/');
            break;
        }
    }
    return (fraction || digits == 0) ? 99 : value;
}

} // namespace

QString checkSecond(const QString &designator, const QString &address)
{
    return unitAfter(designator, address, wordPositions(address)).toString();
}

QString computed(const QString &s)
{
    if (s.size() != 4 || !std::all_of(s.begin(), s.end(), isDigit))
        return QStringLiteral("99");
    const auto digitAt = [&](int i) { return s[i].unicode() - u'0'; };
    const int value = computedValue(digitAt(0) * 10 + digitAt(1), digitAt(2) * 10 + digitAt(3));
    return QString::number(value).rightJustified(2, QLatin1Char('0'));
}

QString alpha(QChar letter)
{
    const int value = alphaValue(letter);
    return value < 0 ? QString() : QString::number(value);
}

int highriseDigits(QStringView address)
{
    // Upper case, blanks trimmed at both ends (a lone blank stays), inner runs of blanks made single.
    qsizetype first = 0;
    qsizetype last = address.size();
    while (last - first > 1 && address[first] == blank)
        ++first;
    while (last - first > 1 && address[last - 1] == blank)
        --last;
    Buffer a(last - first);
    QChar *const begin = a.data();
    QChar *out = begin;
    for (qsizetype i = first; i < last; ++i) {
        if (address[i] == blank && out != begin && out[-1] == blank)
            continue;
        *out++ = upper(address[i]);
    }
    a.resize(out - begin);

    static const QStringList noDesignators;
    const QStringList &designators = engine::designators ? *engine::designators : noDesignators;
    const DesignatorStarts &designatorStarts = startsOf(designators);

    // A designator word inside a box prefix names no unit: POST OFFICE BOX 3 is box 3, not office "BOX 3".
    const qsizetype prefixLength = boxPrefixLength(view(a));

    // The first designator in list order that names a unit wins; the house number then plays no part.
    QStringView unit;
    const WordStarts words = wordPositions(view(a));
    forEachCandidate(designators, designatorStarts, view(a), words, [&](const QString &designator) {
        unit = unitAfter(designator, view(a), words, prefixLength);
        return !unit.isEmpty();
    });
    if (unit.isEmpty())
        return primaryDigits(address);

    // A unit that names a further unit (BLDG A #5): the inner one counts.
    Buffer inner;
    inner.append(QChar(blank));
    inner.append(unit.data(), unit.size());
    const WordStarts innerWords = wordPositions(view(inner));
    forEachCandidate(designators, designatorStarts, view(inner), innerWords, [&](const QString &designator) {
        const QStringView found = unitAfter(designator, view(inner), innerWords);
        if (!found.isEmpty())
            unit = found;
        return !found.isEmpty();
    });

    const qsizetype space = unit.indexOf(blank);
    if (space >= 0 && unit.mid(space + 1).contains(QLatin1Char('/')))
        unit = unit.left(space); // 5 1/2: the fraction is dropped
    if (unit.contains(QLatin1Char('/')))
        return 0; // a fraction on its own
    return unitDigits(unit);
}

QString Highrise(const QString &address, const QString &zip)
{
    return framed(zip, highriseDigits(address));
}

QString dpFromAddress(const QString &address, const QString &zip, const QString &deliveryPoint)
{
    if (!deliveryPoint.isEmpty())
        return framed(zip, deliveryPoint);
    return framed(zip, primaryDigits(address));
}

} // namespace engine
