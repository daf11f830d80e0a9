// The placards wizard with the real placards dialog as its step 2: Next in the mail-category step shows the
// placards dialog for the category just stored in settings line 6, Back returns to the category step, Close ends.
#include "engine/SettingsLines.h"
#include "engine/SettingsStore.h"
#include "mailpieces/PlacardsDlog.h"
#include "shell/MainWindow.h"
#include "shell/PlacardsWindow.h"
#include "support/TestSupport.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

using testsupport::s;

TEST(PlacardsWizardTest, StepTwoIsThePlacardsDialog)
{
    testsupport::TempHome home;
    engine::prefs = std::make_unique<engine::SettingsStore>(QStringList(engine::prefsMinLines, QString()));
    shell::TMainWindow main;
    shell::createPlacardsDlog(main);
    auto *dialog = main.findChild<mailpieces::TplacardsDlog *>(s("placardsDlog"));
    ASSERT_NE(dialog, nullptr);

    // The category step stores its choice in line 6 and answers Next; while the placards dialog runs, the log
    // notes what it shows and a button ends it.
    QStringList log;
    const char *categories[] = {"101", "203"};
    const char *endButtons[] = {"backBtn", "CloseBtn"};
    int shown = 0;
    main.setMailCategoryDialog(
        {[&log](int tag) { log << QStringLiteral("category.Tag=%1").arg(tag); },
         [&] {
             const int step = shown++;
             log << s("category");
             engine::prefs->setLine(engine::prefMailCategory, s(categories[step]));
             QTimer::singleShot(0, dialog, [&, step] {
                 const auto *levels = dialog->findChild<QComboBox *>(s("contents1"));
                 const auto *pink = dialog->findChild<QLabel *>(s("periodicalwarn"));
                 log << QStringLiteral("placards %1 levels, pink %2").arg(levels->count()).arg(pink->isVisible());
                 dialog->findChild<QPushButton *>(s(endButtons[step]))->click();
             });
             return 1;
         }});
    main.findChild<QAction *>(s("ContainerPlacards1"))->trigger();

    EXPECT_EQ(log,
              QStringList({s("category.Tag=3"), s("category"), s("category.Tag=3"), s("placards 7 levels, pink 0"),
                           s("category.Tag=3"), s("category"), s("category.Tag=3"), s("placards 13 levels, pink 1")}));
    EXPECT_FALSE(dialog->isVisible());
    engine::prefs.reset();
}
