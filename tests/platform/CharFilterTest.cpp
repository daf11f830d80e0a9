#include "platform/CharFilter.h"
#include "support/TestSupport.h"

#include <QLineEdit>

#include <gtest/gtest.h>

TEST(CharFilterTest, DropsEveryCharacterOutsideTheFilterAndKeepsTheCaretAfterWhatWasTyped)
{
    const struct
    {
        const char *typed;
        int caret;
        const char *kept;
        int keptCaret;
    } rows[] = {
        {"123", 3, "123", 3},
        {"1a2", 2, "12", 1},
        {"-12 3.4", 7, "1234", 4},
        {"12x34", 3, "1234", 2},
        {"\xD9\xA3" "1", 2, "1", 1}, // an Arabic-Indic three is a digit, but not one of the ten
        {"", 0, "", 0},
    };
    const platform::CharFilter filter(platform::CharFilter::digits());
    for (const auto &row : rows) {
        QString input = QString::fromUtf8(row.typed);
        int pos = row.caret;
        EXPECT_EQ(filter.validate(input, pos), QValidator::Acceptable) << row.typed;
        EXPECT_EQ(input, QString::fromUtf8(row.kept)) << row.typed;
        EXPECT_EQ(pos, row.keptCaret) << row.typed;
    }
}

TEST(CharFilterTest, TextSetByTheProgramIsCutToTheMaximumLengthThenFiltered)
{
    const struct
    {
        const char *set;
        const char *shown;
    } rows[] = {{"123456 ", "123456"}, {"12a456", "12456"}, {"12345678901", "123456789"}, {"12a4567890", "12456789"}};
    QLineEdit box;
    box.setValidator(new platform::CharFilter(platform::CharFilter::digits(), &box));
    box.setMaxLength(9);
    for (const auto &row : rows) {
        box.setText(QString::fromUtf8(row.set));
        EXPECT_EQ(box.text(), QString::fromUtf8(row.shown)) << row.set;
    }
}
