// The tags wizard from the main window's menu, with the real mail-category and tags dialogs bound by their
// creation steps: which dialog each step shows, what Back reloads, and how the wizard ends.
#include "engine/AppGlobals.h"
#include "engine/SettingsLines.h"
#include "engine/SettingsStore.h"
#include "shell/MainWindow.h"
#include "shell/TagsWizardWindows.h"
#include "support/MailerSettings.h"
#include "support/TestSupport.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>

#include <gtest/gtest.h>

#include <deque>
#include <functional>

using testsupport::s;

namespace {

// Watches the dialogs being shown and, once each has settled, runs the next scripted answer on it.
class WizardScript final : public QObject
{
public:
    using Answer = std::function<void(QDialog &)>;
    std::deque<Answer> answers;
    QStringList shown;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *dialog = qobject_cast<QDialog *>(watched);
        if (dialog && event->type() == QEvent::Show && !event->spontaneous()) {
            shown << dialog->objectName();
            Answer answer = answers.empty() ? Answer([](QDialog &d) { d.reject(); }) : answers.front();
            if (!answers.empty())
                answers.pop_front();
            QTimer::singleShot(0, dialog, [dialog, answer] { answer(*dialog); });
        }
        return false;
    }
};

WizardScript::Answer press(const char *button, std::function<void(QDialog &)> before = {})
{
    return [button, before](QDialog &dialog) {
        if (before)
            before(dialog);
        dialog.findChild<QAbstractButton *>(s(button))->click();
    };
}

class TagsWizardTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        testsupport::installMailerSettings("103", "ACME LETTERSHOP", "HUB IL", "123456")
            .setLine(engine::prefDrawbox, s("f"));
        testsupport::messages().boxes.clear();
        // The fixed order: the tags dialog is made before the mail-category dialog.
        shell::createTagsDlog(m_main);
        shell::createMailclassDlog(m_main);
        qApp->installEventFilter(&m_script);
    }
    void TearDown() override
    {
        qApp->removeEventFilter(&m_script);
        engine::prefs.reset();
    }
    void runMenu(const char *item) { m_main.findChild<QAction *>(s(item))->trigger(); }

    testsupport::TempHome m_home;
    shell::TMainWindow m_main;
    WizardScript m_script;
};

} // namespace

// Next, Back, Next, Close: mail category, tags, mail category reloaded from the settings, tags, and the end.
TEST_F(TagsWizardTest, NextBackNextClose)
{
    QStringList companies;
    QStringList firstLevels;
    const auto noteCompany = [&](QDialog &d) { companies << d.findChild<QLineEdit *>(s("originName"))->text(); };
    const auto noteLevels = [&](QDialog &d) {
        firstLevels << d.findChild<QWidget *>(s("contents1"))->property("currentText").toString() + s("|") +
                           d.findChild<QWidget *>(s("labelSch"))->property("visible").toString();
    };
    m_script.answers = {
        press("nextBtn", noteCompany),
        press("backBtn", [&](QDialog &) { engine::prefs->setLine(engine::prefOriginName, s("CHANGED MEANWHILE")); }),
        press("nextBtn",
              [&](QDialog &d) {
                  noteCompany(d);
                  d.findChild<QAbstractButton *>(s("pla"))->click();
              }),
        press("CloseBtn", noteLevels),
    };
    runMenu("IntelligentTags1");

    EXPECT_EQ(m_script.shown, QStringList({s("mailclassDlog"), s("tagsDlog"), s("mailclassDlog"), s("tagsDlog")}));
    EXPECT_TRUE(m_script.answers.empty());
    EXPECT_EQ(companies, QStringList({s("ACME LETTERSHOP"), s("CHANGED MEANWHILE")}));
    EXPECT_EQ(firstLevels, QStringList{s("|true")}); // Periodicals letters: the "Scheme Letter" column
    EXPECT_EQ(engine::prefs->line(engine::prefMailCategory), s("202"));
    EXPECT_TRUE(testsupport::messages().boxes.empty());
}

TEST_F(TagsWizardTest, CancelInTheMailCategoryDialogEndsAtOnce)
{
    m_script.answers = {press("CancelBtn")};
    runMenu("IntelligentTags1");
    EXPECT_EQ(m_script.shown, QStringList{s("mailclassDlog")});

    // The close box of the tags dialog ends the wizard as well.
    m_script.shown.clear();
    m_script.answers = {press("nextBtn"), [](QDialog &d) { d.close(); }};
    runMenu("IntelligentTags1");
    EXPECT_EQ(m_script.shown, QStringList({s("mailclassDlog"), s("tagsDlog")}));
}

// The placards wizard's first step is the same mail-category dialog, shown in its placards mode.
TEST_F(TagsWizardTest, PlacardsWizardSharesTheMailCategoryDialog)
{
    QStringList headings;
    int placardsShown = 0;
    m_main.setPlacardsDialog({[](int) {},
                              [&] {
                                  ++placardsShown;
                                  return 1;
                              }});
    m_script.answers = {press("nextBtn", [&](QDialog &d) { headings << d.findChild<QLabel *>(s("Heading"))->text(); })};
    runMenu("ContainerPlacards1");
    EXPECT_EQ(m_script.shown, QStringList{s("mailclassDlog")});
    EXPECT_EQ(headings, QStringList{s("Mailing Categories for Placards")});
    EXPECT_EQ(placardsShown, 1);
}
