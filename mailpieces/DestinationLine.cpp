/*
 * Splits a "NAME ZIP" line at its last blank after trimming, and judges whether the ZIP part would
 * print and route correctly.
 */
#include "mailpieces/DestinationLine.h"

namespace mailpieces {

DestinationLine DestinationLine::split(const QString &text)
{
    // Only blanks are trimmed, and a text of nothing but blanks keeps one.
    qsizetype first = 0;
    qsizetype last = text.size() - 1;
    // Both loops stop while one character remains, so "   " keeps " ". Empty text gives last = -1,
    // the loops do not run, and trimmed is empty.
    while (last - first > 0 && text.at(first) == u' ')
        ++first;
    while (last - first > 0 && text.at(last) == u' ')
        --last;
    const QString trimmed = text.mid(first, last - first + 1);

    DestinationLine out;
    const qsizetype blank = trimmed.lastIndexOf(u' ');
    out.hasBlank = blank >= 0;
    if (!out.hasBlank) {
        out.name = trimmed;
        return out;
    }
    out.name = trimmed.left(blank);
    out.lastWord = trimmed.mid(blank + 1);
    // "SPRINGFIELD 62A04-1234" gives name "SPRINGFIELD", lastWord "62A04-1234" and zip "62004".
    out.zip = out.lastWord.left(5);
    for (QChar &c : out.zip)
        if (c < u'0' || c > u'9')
            c = u'0';
    return out;
}

QString DestinationLine::zipProblem() const
{
    const QString used = lastWord.left(5);
    for (QChar c : used)
        if (c < u'0' || c > u'9')
            return QStringLiteral("is not a number");
    // An empty last word (no blank, or a lone blank) is reported as not a number too.
    if (used.isEmpty())
        return QStringLiteral("is not a number");
    // "2134" fails on length, "021" passes, and "62704-1234" passes because only "62704" was
    // checked above.
    if (lastWord.size() != 3 && lastWord.size() < 5)
        return QStringLiteral("must have 3 or 5 digits");
    return QString();
}

} // namespace mailpieces
