#include "mailpieces/DestinationLine.h"

namespace mailpieces {

DestinationLine DestinationLine::split(const QString &text)
{
    // Only blanks are trimmed, and a text of nothing but blanks keeps one.
    qsizetype first = 0;
    qsizetype last = text.size() - 1;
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
    out.zip = out.lastWord.left(5);
    for (QChar &c : out.zip)
        if (c < u'0' || c > u'9')
            c = u'0';
    return out;
}

bool DestinationLine::zipIsDigits() const
{
    const QString used = lastWord.left(5);
    for (QChar c : used)
        if (c < u'0' || c > u'9')
            return false;
    return !used.isEmpty();
}

} // namespace mailpieces
