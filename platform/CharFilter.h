#pragma once

#include <QString>
#include <QValidator>

class QLineEdit;

namespace platform {

// Keeps only the allowed characters of what the user types or pastes into an edit box; every other
// character is dropped rather than refusing the whole edit. A QLineEdit runs its validator on text set by
// the program as well (after cutting it to the maximum length), so such text is filtered too.
class CharFilter : public QValidator
{
public:
    explicit CharFilter(const QString &allowed, QObject *parent = nullptr);
    State validate(QString &input, int &pos) const override;

    // The filter of the Mailer ID, serial, ZIP and tray-number boxes.
    static QString digits() { return QStringLiteral("1234567890"); }

private:
    QString m_allowed;
};

// Text pasted into the box (by keyboard or from its context menu) goes through the box's validator before the
// box cuts it to its maximum length: " 12345" pasted into a five-digit box gives 12345, where cutting first
// would keep " 1234" and leave 1234, a wrong number that looks right.
void validatePastes(QLineEdit *box);

} // namespace platform
