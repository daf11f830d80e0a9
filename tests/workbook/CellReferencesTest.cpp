/*
 * Checks how A1-style references are parsed and written, and how formulas and range lists are
 * rewritten when one or several rows are deleted.
 */
#include "support/TestSupport.h"
#include "workbook/CellReferences.h"

#include <gtest/gtest.h>

TEST(CellReferencesTest, ParsesAndWritesReferences)
{
    int row = 0, column = 0;
    // Dollar signs are accepted and dropped. Row and column come back 1-based, so AB is 26 + 2 =
    // 28. XFD1048576 is the largest; one column or row past it, or row 0, is rejected.
    EXPECT_TRUE(workbook::parseCellReference(QStringLiteral("$AB$12"), row, column));
    EXPECT_EQ(row, 12);
    EXPECT_EQ(column, 28);
    EXPECT_EQ(workbook::cellReference(1048576, 16384), QStringLiteral("XFD1048576"));
    for (const char *bad : {"A0", "XFE1", "A1048577", "1A", "A", "A1B", "", "$$A1"})
        EXPECT_FALSE(workbook::parseCellReference(QString::fromLatin1(bad), row, column)) << bad;
}

TEST(CellReferencesTest, RangesAndFormulasFollowADeletedRow)
{
    const struct
    {
        const char *before;
        const char *sheet;
        bool own;
        const char *after;
    } formulas[] = {
        {"A1+A2+A3", "", true, "A1+#REF!+A2"},
        {"SUM($B$1:$B$10)*2", "", true, "SUM($B$1:$B$9)*2"},
        {"SUM(B3:B9)", "", true, "SUM(B2:B8)"},
        {"SUM(B2:B2)", "", true, "SUM(#REF!)"},
        {"LOG10(A3)&\"A3\"", "", true, "LOG10(A2)&\"A3\""},
        {"Other!A3+'My Sheet'!A3+A3", "My Sheet", true, "Other!A3+'My Sheet'!A2+A2"},
        {"Data!A3+A3", "data", false, "Data!A2+A3"},
        {"[1]Data!A3+Data!A1:A5", "Data", false, "[1]Data!A3+Data!A1:A4"},
        {"Table1[Column]+Name3", "", true, "Table1[Column]+Name3"},
        {"A:A+3:4", "", true, "A:A+3:4"},
    };
    // Deleting row 2 turns a reference to it into #REF! and moves later rows up one. Text in
    // quotes, other sheets, external books, table names and whole-column or whole-row references
    // stay as they are. The sheet name matches without regard to case ("data" matches Data). With
    // own false, unqualified references are left alone.
    for (const auto &f : formulas)
        EXPECT_EQ(workbook::shiftFormula(QString::fromUtf8(f.before), 2, QString::fromUtf8(f.sheet), f.own),
                  QString::fromUtf8(f.after))
            << f.before;

    const struct
    {
        const char *before;
        const char *after;
    } ranges[] = {
        {"A1", "A1"}, {"A2", ""}, {"A3", "A2"}, {"A1:C5 E2 F2:G2 H3:H4", "A1:C4 H2:H3"}, {"B2:B3", "B2:B2"}, {"A:B", "A:B"},
    };
    // Ranges lying wholly in the deleted row (A2, E2, F2:G2) vanish. Ranges spanning it shrink, so
    // A1:C5 becomes A1:C4. Whole columns are unchanged.
    for (const auto &r : ranges)
        EXPECT_EQ(workbook::shiftRangeList(QString::fromUtf8(r.before), 2), QString::fromUtf8(r.after)) << r.before;
}

TEST(CellReferencesTest, RangesAndFormulasFollowSeveralDeletedRowsAtOnce)
{
    // Rows 3 to 5 go; the expected texts are those of deleting row 5, then 4, then 3.
    const struct
    {
        const char *before;
        const char *after;
    } formulas[] = {
        {"A2+A3+A5+A6+A9", "A2+#REF!+#REF!+A3+A6"}, {"SUM(B1:B10)", "SUM(B1:B7)"}, {"SUM(B4:B8)", "SUM(B3:B5)"},
        {"SUM(B2:B4)", "SUM(B2:B2)"},               {"SUM(B3:B5)", "SUM(#REF!)"}, {"SUM(B8:B4)", "SUM(B5:B3)"},
    };
    // The last argument deletes three rows starting at row 3, so A6 moves up three to A3. A range
    // that loses its end keeps its start, so B2:B4 becomes B2:B2, and a reversed range like B8:B4
    // shifts each end on its own.
    for (const auto &f : formulas)
        EXPECT_EQ(workbook::shiftFormula(QString::fromUtf8(f.before), 3, QString(), true, 3), QString::fromUtf8(f.after))
            << f.before;
    EXPECT_EQ(workbook::shiftRangeList(QStringLiteral("A1:C9 E3:F5 G4 H6 B5:B7"), 3, 3),
              QStringLiteral("A1:C6 H3 B3:B4"));
}
