/*
 * Checks the about dialog frmAcercade: its title, its labels, the version text (which ends with
 * the SQLite library version read at run time), and that Escape, Enter and a click on its OK
 * button each finish the dialog exactly once and hide it.
 */
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include "common/windows/about_window.h"

using duvo::ui::frmAcercade;

namespace {

TEST(AboutWindow, ShowsTitleAndVersions) {
    frmAcercade w;
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Acerca de DUVO - CIE 10"));
    EXPECT_EQ(w.lblTitle->text(), QStringLiteral("DUVO"));
    const QStringList lines = w.lblVersion->text().split(QLatin1Char('\n'));
    // The version label has three lines: the program version, an empty line, then the SQLite
    // version.
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0], QStringLiteral("Version DUVO 3.1.6"));
    EXPECT_TRUE(lines[1].isEmpty());
    EXPECT_EQ(lines[2], QStringLiteral("Version  SQLite  ") + QString::fromLatin1(sqlite3_libversion()));
    EXPECT_EQ(w.cmdOK->text(), QStringLiteral("&Aceptar"));
    EXPECT_TRUE(w.cmdOK->isDefault());
}

TEST(AboutWindow, EnterEscAndAceptarClose) {
    // how picks the way to close the dialog: 0 is Escape, 1 is Return and 2 is a mouse click on
    // cmdOK. Each pass uses a fresh window.
    for (int how = 0; how < 3; ++how) {
        frmAcercade w;
        w.show();
        w.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        QSignalSpy finished(&w, &QDialog::finished);
        if (how == 0) QTest::keyClick(&w, Qt::Key_Escape);
        if (how == 1) QTest::keyClick(&w, Qt::Key_Return);
        if (how == 2) QTest::mouseClick(w.cmdOK, Qt::LeftButton);
        EXPECT_EQ(finished.count(), 1) << how;
        EXPECT_FALSE(w.isVisible()) << how;
    }
}

}  // namespace
