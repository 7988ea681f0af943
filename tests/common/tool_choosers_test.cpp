// The tools' choosers: what they ask, what they give back, and the cancel
// reported as an error box.
#include <gtest/gtest.h>

#include "common/paths.h"
#include "common/testing/scripted_ui.h"
#include "common/ui/tool_choosers.h"
#include "test_support.h"

using namespace duvo;

TEST(ToolChoosers, TheFolderComesBackWithoutItsFinalSeparatorAndACancelIsReported) {
    test::TempHome home;
    ui::ScriptedUi u;
    // The scripted Ui hands back queued answers in order: a folder with blanks around it and a
    // trailing slash, then the root alone, then an empty string, which the chooser treats as a
    // cancel.
    u.files.enqueue(QStringLiteral(" /srv/respaldos/ "));
    u.files.enqueue(QStringLiteral("/"));
    u.files.enqueue(QString());
    // " /srv/respaldos/ " comes back trimmed and without its final slash.
    EXPECT_EQ(ui::fnSeleccionaCarpeta(), QStringLiteral("/srv/respaldos"));
    ASSERT_EQ(u.calls.first().kind, QStringLiteral("chooseFolder"));
    EXPECT_EQ(u.calls.first().title, QStringLiteral("Envío"));
    // "/" comes back unchanged rather than emptied, and neither choice so far has shown a box.
    EXPECT_EQ(ui::fnSeleccionaCarpeta(), QStringLiteral("/"));
    EXPECT_TRUE(u.messages().isEmpty());

    // An empty answer returns empty and raises an information box whose text begins with 32755.
    EXPECT_EQ(ui::fnSeleccionaCarpeta(), QString());
    EXPECT_EQ(u.lastMessage(), QStringLiteral("32755 - Se canceló la selección de la carpeta."));
    EXPECT_EQ(u.lastBox()->title, QStringLiteral("Herramientas DUVO"));
    EXPECT_EQ(u.lastBox()->icon, ui::Icon::Information);
}

TEST(ToolChoosers, TheStatisticsOfficeDatabaseChoiceReportsACancel) {
    test::TempHome home;
    ui::ScriptedUi u;
    u.files.enqueue(QStringLiteral("/srv/inegi/INEGI2012.mdb"));
    // This empty answer is the cancel that the second call reports.
    u.files.enqueue(QString());
    EXPECT_EQ(ui::fnSeleccionaBaseINEGI(), QStringLiteral("/srv/inegi/INEGI2012.mdb"));
    EXPECT_EQ(u.calls.first().title, QStringLiteral("Base de datos de INEGI"));
    // The call's text field carries the folder the dialog starts in, paths::datosDir().
    EXPECT_EQ(u.calls.first().text, paths::datosDir());
    EXPECT_EQ(ui::fnSeleccionaBaseINEGI(), QString());
    EXPECT_EQ(u.lastMessage(), QStringLiteral("32755 - Se canceló la selección del archivo."));
    EXPECT_EQ(u.lastBox()->title, QStringLiteral("Herramientas DUVO"));
}
