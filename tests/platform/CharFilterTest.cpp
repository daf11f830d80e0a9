#include "platform/CharFilter.h"
#include "support/TestSupport.h"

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
