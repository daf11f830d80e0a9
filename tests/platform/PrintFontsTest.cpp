/*
 * Checks that mapPrintFonts substitutes metric-compatible families for the two printout fonts, and
 * that Qt then really resolves to them, down to the narrow face's width. It runs only where the
 * substitutes are installed and the originals are not, since otherwise the resolved families would
 * differ.
 */
#include "platform/PrintFonts.h"

#include "support/TestSupport.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>

#include <gtest/gtest.h>

namespace {

TEST(PrintFontsTest, PrintoutFamiliesAreDrawnWithTheirMetricTwins)
{
    // fonts-liberation is installed by scripts/install-deps.sh: missing on CI it is a fault, elsewhere a skip.
    const bool installed = QFontDatabase::hasFamily(QStringLiteral("Liberation Sans")) &&
                           QFontDatabase::hasFamily(QStringLiteral("Liberation Sans Narrow"));
    if (!installed && !qEnvironmentVariableIsEmpty("CI"))
        FAIL() << "fonts-liberation is missing";
    // With the real Arial present no substitution takes place, so the expectations below would not
    // hold.
    if (!installed || QFontDatabase::hasFamily(QStringLiteral("Arial")))
        GTEST_SKIP() << "the fonts differ from a Debian machine with fonts-liberation";

    const QList<platform::FontMapping> mapped = platform::mapPrintFonts();
    ASSERT_EQ(mapped.size(), 2);
    EXPECT_EQ(mapped[0].family, QStringLiteral("Arial"));
    EXPECT_EQ(mapped[0].drawnWith, QStringLiteral("Liberation Sans"));
    EXPECT_TRUE(mapped[0].metricTwin);
    EXPECT_EQ(mapped[1].family, QStringLiteral("Arial Narrow"));
    EXPECT_EQ(mapped[1].drawnWith, QStringLiteral("Liberation Sans Narrow"));
    EXPECT_TRUE(mapped[1].metricTwin);

    // What a painter really draws with.
    EXPECT_EQ(QFontInfo(QFont(QStringLiteral("Arial"), 12)).family(), QStringLiteral("Liberation Sans"));
    const QFont narrow(QStringLiteral("Arial Narrow"), 12);
    EXPECT_EQ(QFontInfo(narrow).family(), QStringLiteral("Liberation Sans Narrow"));
    // Arial Narrow is 82 % as wide as Arial.
    const QString text = QStringLiteral("FFFFDDDDAAAATTTT");
    // Widths are compared as a ratio, so point size and resolution cancel out; 0.82 within 0.02
    // allows for rounding in the advances.
    const qreal ratio = QFontMetricsF(narrow).horizontalAdvance(text) /
                        QFontMetricsF(QFont(QStringLiteral("Arial"), 12)).horizontalAdvance(text);
    EXPECT_NEAR(ratio, 0.82, 0.02);
}

} // namespace
