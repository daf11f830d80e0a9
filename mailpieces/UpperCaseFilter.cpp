#include "mailpieces/UpperCaseFilter.h"

#include "platform/CharFilter.h"

#include <QLineEdit>

#include <algorithm>

namespace mailpieces {

QValidator::State UpperCaseFilter::validate(QString &input, int &pos) const
{
    input = input.toUpper();
    // A pasted line break would end the settings line the text is remembered in and shift every line after it.
    for (QChar &c : input)
        if (c == u'\r' || c == u'\n')
            c = u' ';
    pos = std::min(pos, int(input.size())); // a few letters grow in upper case
    return Acceptable;
}

void forceUpperCase(QLineEdit *box)
{
    box->setValidator(new UpperCaseFilter(box));
}

QValidator::State TrayNumberFilter::validate(QString &input, int &pos) const
{
    const platform::CharFilter digits(platform::CharFilter::digits());
    QString kept = input;
    int keptPos = pos;
    digits.validate(kept, keptPos);
    // Refused: a typed edit is undone by the box, while text set by the program stays as it is.
    if (kept.size() > m_limit)
        return Invalid;
    input = kept;
    pos = keptPos;
    return Acceptable;
}

} // namespace mailpieces
