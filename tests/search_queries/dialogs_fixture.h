#pragma once
// A working database with the schema and the three sheet types, open as the
// shared connection in a private data folder, with the scripted Ui and picker.

#include <gtest/gtest.h>

#include "catalog_lookup/testing/scripted_picker_opener.h"
#include "common/db/database.h"
#include "common/db/schema.h"
#include "common/testing/scripted_ui.h"
#include "modal_driver.h"
#include "test_support.h"

#include <QApplication>
#include <QWidget>

namespace duvo::test {

class DialogsTest : public ::testing::Test {
protected:
    void SetUp() override {
        db_ = openScratch(home_.file(QStringLiteral("DUVO1201.mdb")), QLatin1String(db::kCnBD));
        QSqlError e;
        ASSERT_TRUE(db::applySchema(db_, &e)) << db::errorText(e).toStdString();
        ASSERT_TRUE(db::execScript(
            db_,
            QStringLiteral("INSERT INTO CatTipoHojaCertificado (IdTipoHojaCertificado, Descrip) "
                           "VALUES ('1', 'CERTIFICADO ORIGINAL (HOJA BLANCA)'), "
                           "('2', 'CERTIFICADO RECUPERADO (HOJA VERDE O FOTOCOPIA)'), "
                           "('3', 'REGISTRO PROCEDENTE DE VERSION ANTERIOR');"),
            &e))
            << db::errorText(e).toStdString();
    }
    void TearDown() override { modal_.stop(); }

    // Shows a dialog offscreen as the active window, as the modal run would.
    static void showActive(QWidget *w) {
        w->show();
        QApplication::setActiveWindow(w);
        w->activateWindow();
    }

    TempHome home_;
    ui::ScriptedUi ui_;
    catalog::ScriptedPickerOpener picker_;
    QSqlDatabase db_;
    ModalDriver modal_;
};

}  // namespace duvo::test
