#pragma once

#include <QValidator>

class QLineEdit;

namespace mailpieces {

// The mail-piece boxes force letters to upper case as they are typed or pasted (tags, placards and the mailer
// fields print in capitals), and turn line breaks into blanks; the cursor stays where it was.
class UpperCaseFilter : public QValidator
{
public:
    explicit UpperCaseFilter(QObject *parent = nullptr) : QValidator(parent) {}
    State validate(QString &input, int &pos) const override;
};

// Gives the box an UpperCaseFilter of its own.
void forceUpperCase(QLineEdit *box);

// A tray or sack number box: digits only, and no typing or pasting beyond limit digits. A longer number set
// by the program (a remembered row from before the Mailer ID changed) is shown whole, never cut unseen: the
// checks before printing refuse it with a message.
class TrayNumberFilter : public QValidator
{
public:
    explicit TrayNumberFilter(QObject *parent = nullptr) : QValidator(parent) {}
    void setLimit(int digits) { m_limit = digits; }
    int limit() const { return m_limit; }
    State validate(QString &input, int &pos) const override;

private:
    int m_limit = 8;
};

} // namespace mailpieces
