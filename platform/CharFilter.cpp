#include "platform/CharFilter.h"

namespace platform {

CharFilter::CharFilter(const QString &allowed, QObject *parent) : QValidator(parent), m_allowed(allowed) {}

QValidator::State CharFilter::validate(QString &input, int &pos) const
{
    QString kept;
    kept.reserve(input.size());
    int newPos = 0;
    for (int i = 0; i < input.size(); ++i) {
        if (m_allowed.contains(input.at(i))) {
            kept.append(input.at(i));
            if (i < pos)
                ++newPos;
        }
    }
    input = kept;
    pos = newPos;
    return Acceptable;
}

} // namespace platform
