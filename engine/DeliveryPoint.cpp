#include "engine/DeliveryPoint.h"

#include "engine/Designators.h"

#include <QStringList>
#include <QStringView>

#include <QtAlgorithms>

#include <algorithm>
#include <array>
#include <iterator>
#include <memory>

namespace engine {
namespace {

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

// Upper-casing changes the small letters a-z only. Without a branch: addresses mix cases unpredictably, and this
// runs for every character of every record.
constexpr QChar upper(QChar c)
{
    const bool small = unsigned(c.unicode() - u'a') < 26u;
    return QChar(char16_t(c.unicode() - small * (u'a' - u'A')));
}

// Plain code-unit loops and comparisons, inlined: these run several times for every record of a run, where the
// library's general searches cost a call each time.
qsizetype indexOf(QStringView s, QChar c, qsizetype from = 0)
{
    for (qsizetype i = from; i < s.size(); ++i) {
        if (s[i] == c)
            return i;
    }
    return -1;
}

bool contains(QStringView s, QChar c)
{
    return indexOf(s, c) >= 0;
}

qsizetype count(QStringView s, QChar c)
{
    return std::count(s.begin(), s.end(), c);
}

bool containsDigit(QStringView s)
{
    return std::any_of(s.begin(), s.end(), isDigit);
}

bool hasPrefix(QStringView s, QStringView prefix)
{
    return s.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), s.begin());
}

// Addresses are read as received, each small letter as the capital it becomes, rather than from an upper-cased
// copy that would cost a pass over every record. These compare such a text with upper-case words.
bool sameUpper(QChar textChar, QChar c)
{
    return upper(textChar) == c;
}

bool hasPrefixUpper(QStringView text, QStringView prefix)
{
    return text.size() >= prefix.size() &&
           std::equal(text.begin(), text.begin() + prefix.size(), prefix.begin(), sameUpper);
}

bool hasSuffixUpper(QStringView text, QStringView suffix)
{
    return text.size() >= suffix.size() &&
           std::equal(text.end() - suffix.size(), text.end(), suffix.begin(), sameUpper);
}

// The first occurrence of the word at or after `from` (from >= 0), or -1.
qsizetype findUpper(QStringView text, QStringView word, qsizetype from)
{
    for (qsizetype p = from; p + word.size() <= text.size(); ++p) {
        if (hasPrefixUpper(text.sliced(p), word))
            return p;
    }
    return -1;
}

// Working storage for one address. Addresses are short: it lives on the stack, left uninitialised, so a run
// pays no allocation per record but its result. Only a longer text than the stack part holds goes to the heap.
template <typename T> class Buffer
{
public:
    explicit Buffer(qsizetype capacity)
    {
        if (capacity > qsizetype(std::size(m_local))) {
            m_heap.reset(new T[size_t(capacity)]);
            m_data = m_heap.get();
        }
    }
    Buffer(const Buffer &) = delete;
    Buffer &operator=(const Buffer &) = delete;

    T *data() { return m_data; }
    const T *data() const { return m_data; }

private:
    T m_local[128];
    std::unique_ptr<T[]> m_heap;
    T *m_data = m_local;
};

// Where the words of a text begin: after each blank, the end included when the text ends with a blank (only an
// empty designator can be found there).
class WordStarts
{
public:
    explicit WordStarts(QStringView text) : m_starts(text.size() + 1)
    {
        // Every place is written and only those after a blank are kept: blanks stand where no branch predicts
        // them. The count lives in a local, as a member it would be read back after every place written.
        qsizetype *const starts = m_starts.data();
        qsizetype count = 0;
        bool afterBlank = false;
        bool runs = false;
        for (qsizetype p = 1; p <= text.size(); ++p) {
            const bool isBlank = text[p - 1] == blank;
            runs |= isBlank && afterBlank;
            starts[count] = p;
            count += isBlank;
            afterBlank = isBlank;
        }
        m_count = count;
        m_blankRuns = runs;
    }

    const qsizetype *begin() const { return m_starts.data(); }
    const qsizetype *end() const { return m_starts.data() + m_count; }
    // The text has an inner run of blanks (two in a row).
    bool blankRuns() const { return m_blankRuns; }

private:
    Buffer<qsizetype> m_starts;
    qsizetype m_count = 0;
    bool m_blankRuns = false;
};

// What may follow " " + designator, weakest first: when several occur, the last one in this order wins.
// The empty one (a bare " #") is tried for "#" only.
const QStringView unitSuffixes[] = {u" ", u". ", u"# ", u" #", u". #", u" NO. ", u" NO ", u". NO. ", u". NO ", u""};

// Box, route and military prefixes, compared at the very start of the address in this order.
constexpr QStringView boxPrefixes[] = {u"PO ",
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

// The length of the box prefix the address (read upper-cased) starts with, or 0. Most addresses start with a
// house number, which no prefix does: the first character alone rules them out.
qsizetype boxPrefixLength(QStringView a)
{
    static constexpr quint32 firstLetters = [] {
        quint32 letters = 0;
        for (QStringView prefix : boxPrefixes)
            letters |= 1u << (prefix.front().unicode() - u'A');
        return letters;
    }();
    const QChar first = a.isEmpty() ? QChar() : upper(a.front());
    if (!isLetter(first) || !(firstLetters & (1u << (first.unicode() - u'A'))))
        return 0;
    for (QStringView prefix : boxPrefixes) {
        if (hasPrefixUpper(a, prefix))
            return prefix.size();
    }
    return 0;
}

// A street word such as 21ST or 12TH (read upper-cased) is a street name, not a house number.
bool endsWithOrdinal(QStringView s)
{
    static const QStringView endings[] = {u"1ST", u"2ND", u"3RD", u"4TH",  u"5TH",  u"6TH", u"7TH",
                                          u"8TH", u"9TH", u"0TH", u"11TH", u"12TH", u"13TH"};
    for (QStringView e : endings)
        if (hasSuffixUpper(s, e))
            return true;
    return false;
}

// How an address's letters compare with designators and unit suffixes: as they stand (checkSecond), or as the
// capitals they become (highriseDigits, which reads the address as received instead of an upper-cased copy).
enum class Letters { AsTheyStand, AsCapitals };

// The unit text after the designator in the address, as a view into the address. Only an occurrence after a
// blank counts, so a designator is looked for at the address's word starts alone; one that lies wholly within
// the first `hidden` characters does not count.
QStringView unitAfter(QStringView designator, QStringView address, const WordStarts &words, Letters letters,
                      qsizetype hidden = 0)
{
    const auto starts = [letters](QStringView text, QStringView prefix) {
        return letters == Letters::AsCapitals ? hasPrefixUpper(text, prefix) : hasPrefix(text, prefix);
    };
    const bool hash = designator.size() == 1 && designator.front() == QLatin1Char('#');
    const int patterns = hash ? 10 : 9;
    int best = -1;
    qsizetype restStart = 0;
    // Occurrences come left to right, so the first one found for a suffix is that pattern's first occurrence.
    for (auto word = words.begin(); word != words.end() && best < patterns - 1; ++word) {
        const qsizetype p = *word;
        if (p + designator.size() <= hidden || !starts(address.sliced(p), designator))
            continue;
        const qsizetype after = p + designator.size();
        const QStringView tail = address.sliced(after);
        for (int k = patterns - 1; k > best; --k) {
            if (starts(tail, unitSuffixes[k])) {
                best = k;
                restStart = after + unitSuffixes[k].size();
                break;
            }
        }
    }
    if (best < 0)
        return {};
    QStringView rest = address.sliced(restStart);
    while (rest.size() > 1 && rest.front() == blank)
        rest = rest.sliced(1);
    while (rest.size() > 1 && rest.back() == blank)
        rest.chop(1);
    // A unit is one word, or two (5 1/2) at most; more is street text.
    if ((rest.size() == 1 && rest.front() == blank) || count(rest, blank) > 1)
        return {};
    return rest;
}

// One of 30 kinds of character: a letter (0-25), "#" (26), a blank (27), any other character (28), or none, past
// the end (29).
constexpr int kindCount = 30;
constexpr int blankKind = 27;
constexpr int otherKind = 28;
constexpr int endKind = 29;

constexpr int exactKind(char16_t c)
{
    if (c >= u'A' && c <= u'Z')
        return c - u'A';
    return c == u'#' ? 26 : c == blank ? blankKind : otherKind;
}

// The kind of a designator's character.
int kindOf(QChar c)
{
    return exactKind(c.unicode());
}

// The kind of an address character, small letters counted as the capitals they become. Looked up rather than
// tested: this is taken for every character of every record.
int textKindOf(QChar c)
{
    static constexpr auto asciiKinds = [] {
        std::array<quint8, 128> kinds{};
        for (char16_t c = 0; c < 128; ++c)
            kinds[c] = quint8(exactKind(upper(QChar(c)).unicode()));
        return kinds;
    }();
    return c.unicode() < 128 ? asciiKinds[c.unicode()] : otherKind;
}

// For each kind of a word's first, second and third character, the designators (by their place in the list)
// that may begin a word so: most designators are ruled out by the first three characters of the address's words,
// which keeps the designator search cheap on a run of a million records. Worked out once per designator list
// instead of for every designator of every record; the kept copy of the list holds its storage, so a list built
// anew is always told apart from it.
struct DesignatorStarts
{
    QStringList list;
    std::array<quint64, kindCount> byFirst{};
    std::array<quint64, kindCount> bySecond{};
    std::array<quint64, kindCount> byThird{};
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
    cached.byThird.fill(0);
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
        // A designator shorter than two or three characters may be followed by anything, the end included.
        for (int kind = 0; kind < kindCount; ++kind) {
            if (designator.size() < 2 || kindOf(designator.at(1)) == kind)
                cached.bySecond[size_t(kind)] |= bit;
            if (designator.size() < 3 || kindOf(designator.at(2)) == kind)
                cached.byThird[size_t(kind)] |= bit;
        }
    }
    return cached;
}

// The designators, one bit each by their place in the list (index.usable), that may begin one of the words of
// `text` (findWordStarts gave `words`). Small letters count as the capitals they become. A text with inner runs
// of blanks serves as well as the same text with single blanks: its extra blanks only add places, and whatever
// may begin a word there may begin one here, because a word's third character is only looked at when its
// second is no blank.
quint64 candidatesIn(QStringView text, const WordStarts &words, const DesignatorStarts &index)
{
    const auto kindAt = [text](qsizetype i) { return i < text.size() ? textKindOf(text[i]) : endKind; };
    quint64 candidates = index.always;
    for (const qsizetype p : words) {
        const int second = kindAt(p + 1);
        const quint64 byThird = index.byThird[size_t(kindAt(p + 2))] | (second == blankKind ? ~quint64(0) : 0);
        candidates |= index.byFirst[size_t(kindAt(p))] & index.bySecond[size_t(second)] & byThird;
    }
    return candidates;
}

// Calls found(designator) for the designators in `candidates` (candidatesIn), in list order, until it returns
// true; for all designators when the list is too long for the bits.
template <typename Found>
void forEachCandidate(const QStringList &designators, const DesignatorStarts &index, quint64 candidates, Found found)
{
    if (!index.usable) {
        for (const QString &designator : designators) {
            if (found(designator))
                return;
        }
        return;
    }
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

// The two digits for the unit text after any "/" handling (its letters read as capitals): two digits 0-99.
// Dots, hyphens and blanks are neither digits nor letters, so they drop out by themselves.
int unitDigits(QStringView unit)
{
    qsizetype n = 0;   // digits in the unit
    int lastFour = 0;  // its last four digits as a number (fewer when it has fewer)
    int lastDigit = 0; // the value of its last digit
    QChar firstLetter;
    QChar lastLetter;
    bool endsWithDigit = false; // of its digits and letters, the last one is a digit
    for (const QChar character : unit) {
        const QChar c = upper(character);
        if (isDigit(c)) {
            lastDigit = c.unicode() - u'0';
            lastFour = (lastFour * 10 + lastDigit) % 10000;
            ++n;
            endsWithDigit = true;
        } else if (isLetter(c)) {
            if (firstLetter.isNull())
                firstLetter = c;
            lastLetter = c;
            endsWithDigit = false;
        }
    }

    if (n == 0 && lastLetter.isNull())
        return 99;
    if (lastLetter.isNull()) {
        if (n <= 2)
            return lastFour; // one digit d gives 0d, two are kept as they are
        // Three digits count as four with a leading 0.
        return computedValue(lastFour / 100, lastFour % 100);
    }
    if (n == 0)
        return lastLetter.unicode() - u'A' + 73; // A gives 73 ... Z gives 98

    // Letter then digit (B5, K5): the letter's number, or its second digit, before the digit.
    if (endsWithDigit)
        return (alphaValue(firstLetter) % 10) * 10 + lastDigit;
    // Digit then letter (5B, 9Z): ten times the digit before the letter plus the letter's number, last two digits
    // kept.
    return (lastDigit * 10 + alphaValue(lastLetter)) % 100;
}

// The two digits (0-99) from the primary address: house number, post-office box, rural route, highway
// contract, military box; 99 when there is none. The address is read upper-cased, trailing blanks cut.
int primaryDigits(QStringView address)
{
    qsizetype end = address.size();
    while (end > 0 && address[end - 1] == blank)
        --end;
    QStringView a = address.first(end);
    if (a.isEmpty())
        return 99;

    const bool box = boxPrefixLength(a) > 0;
    if (box) {
        const qsizetype at = findUpper(a, u"BOX ", 0);
        a = at >= 0 ? a.sliced(at + 4) : QStringView(u"99");
    }

    // House-number candidate: the first word, or a numeric second word (N 123 MAIN, 123 456 MAIN) unless
    // that is a street number followed by a two-letter suffix (W 12 ST).
    QStringView w = a;
    const qsizetype firstBlank = indexOf(a, blank);
    if (firstBlank >= 0) {
        w = a.first(firstBlank);
        const qsizetype secondEnd = indexOf(a, blank, firstBlank + 1);
        const QStringView second = a.sliced(firstBlank + 1, (secondEnd < 0 ? a.size() : secondEnd) - (firstBlank + 1));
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
            QStringView s2 = a.sliced(firstBlank + 1);
            if (!s2.isEmpty() && isDigit(s2.front())) {
                const qsizetype s2End = indexOf(s2, blank);
                if (s2End >= 0)
                    s2 = s2.first(s2End);
                if (!endsWithOrdinal(s2) && !contains(s2, QLatin1Char('/')))
                    w = s2;
            }
        }
    }

    while (!w.isEmpty() && isLetter(upper(w.back())))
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
                fraction = contains(w, QLatin1Char('/'));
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
    const WordStarts words(address);
    return unitAfter(designator, address, words, Letters::AsTheyStand).toString();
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
    static const QStringList noDesignators;
    const QStringList &designators = engine::designators ? *engine::designators : noDesignators;
    const DesignatorStarts &designatorStarts = startsOf(designators);

    // The address is read upper-cased, blanks trimmed at both ends (a lone blank stays) and inner runs of
    // blanks made single. No upper-cased copy is made: letters are compared as the capitals they become.
    qsizetype first = 0;
    qsizetype last = address.size();
    while (last - first > 1 && address[first] == blank)
        ++first;
    while (last - first > 1 && address[last - 1] == blank)
        --last;
    const QStringView trimmed = address.sliced(first, last - first);
    const WordStarts trimmedWords(trimmed);
    const bool blankRuns = trimmedWords.blankRuns();

    // Most addresses name no unit, and the first characters of their words rule out every designator at once:
    // then the designator search is not needed, and the primary address is read as received.
    const quint64 candidates = candidatesIn(trimmed, trimmedWords, designatorStarts);
    if (designatorStarts.usable && candidates == 0)
        return primaryDigits(address);

    // Only an address with inner runs of blanks needs a copy with single blanks. Written without branches on
    // the characters: each one is stored, and a blank after a blank is then overwritten by the next character.
    Buffer<char16_t> singleBlanks(blankRuns ? trimmed.size() : 0);
    QStringView a = trimmed;
    if (blankRuns) {
        char16_t *const begin = singleBlanks.data();
        char16_t *out = begin;
        bool afterBlank = false;
        for (const QChar c : trimmed) {
            const bool isBlank = c == blank;
            *out = c.unicode();
            out += !(isBlank && afterBlank);
            afterBlank = isBlank;
        }
        a = QStringView(begin, out - begin);
    }
    const WordStarts singleBlankWords(blankRuns ? a : QStringView());
    const WordStarts &words = blankRuns ? singleBlankWords : trimmedWords;

    // A designator word inside a box prefix names no unit: POST OFFICE BOX 3 is box 3, not office "BOX 3".
    const qsizetype prefixLength = boxPrefixLength(a);

    // The first designator in list order that names a unit wins; the house number then plays no part.
    QStringView unit;
    forEachCandidate(designators, designatorStarts, candidates, [&](const QString &designator) {
        unit = unitAfter(designator, a, words, Letters::AsCapitals, prefixLength);
        return !unit.isEmpty();
    });
    if (unit.isEmpty())
        return primaryDigits(address); // as received: leading blanks and inner runs of blanks count there

    // A unit that names a further unit (BLDG A #5): the inner one counts.
    Buffer<char16_t> innerBuffer(unit.size() + 1);
    innerBuffer.data()[0] = blank;
    std::copy(unit.utf16(), unit.utf16() + unit.size(), innerBuffer.data() + 1);
    const QStringView inner(innerBuffer.data(), unit.size() + 1);
    const WordStarts innerWords(inner);
    const quint64 innerCandidates = candidatesIn(inner, innerWords, designatorStarts);
    forEachCandidate(designators, designatorStarts, innerCandidates, [&](const QString &designator) {
        const QStringView found = unitAfter(designator, inner, innerWords, Letters::AsCapitals);
        if (!found.isEmpty())
            unit = found;
        return !found.isEmpty();
    });

    const qsizetype space = indexOf(unit, blank);
    if (space >= 0 && contains(unit.sliced(space + 1), QLatin1Char('/')))
        unit = unit.first(space); // 5 1/2: the fraction is dropped
    if (contains(unit, QLatin1Char('/')))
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
