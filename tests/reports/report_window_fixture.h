/*
 * Gives the report-window tests a scratch database with the schema applied, catalogue rows for two
 * states, two sexes and four causes, and six death certificates. It also gives helpers to run SQL
 * and to drive combo boxes as a user would. SetUp must run first, because every helper works on
 * db_. Each statement goes through sql(), which fails the test with the driver's error text and
 * the statement. The deaths span 2011 and 2012, and one of them carries the date 99/99/9999.
 */
#pragma once
// The report window's database: the schema, a few catalogue rows and six
// deaths over two states, two years and four causes, on the shared connection.

#include <gtest/gtest.h>

#include <QComboBox>

#include "common/db/database.h"
#include "common/db/schema.h"
#include "common/testing/scripted_ui.h"
#include "test_support.h"

namespace duvo::test {

class ReportWindow : public ::testing::Test {
protected:
    void SetUp() override {
        db_ = openScratch(home_.file("DUVO1209.mdb"), QLatin1String(db::kCnBD));
        QSqlError e;
        ASSERT_TRUE(db::applySchema(db_, &e)) << db::errorText(e).toStdString();
        sql("INSERT INTO CatEstados (EDO, DESCRIP) VALUES ('09','CIUDAD DE MEXICO'), "
            "('15','MEXICO')");
        sql("INSERT INTO CatSexo (IdSexo, Descrip) VALUES ('1','HOMBRE'), ('2','MUJER')");
        sql("INSERT INTO CatCIE10 (Clave, Nombre) VALUES ('A09X','DIARREA'), ('I219','INFARTO'), "
            "('J189','NEUMONIA'), ('O150','ECLAMPSIA')");
        // Each row supplies folio, residence state, date, cause, sex and age. The capture state
        // '09', form type '1', age unit '3' and the extemporaneous flag 0 are fixed in the INSERT
        // below.
        const struct {
            const char *folio, *ent, *fecha, *causa, *sexo;
            int edad;
        } filas[] = {
            {"1", "09", "10/03/2012", "A09X", "1", 4},  {"2", "09", "11/05/2012", "I219", "2", 70},
            {"3", "15", "12/05/2012", "J189", "1", 30}, {"4", "15", "01/07/2012", "A09X", "2", 50},
            {"5", "09", "99/99/9999", "I219", "1", 60}, {"6", "15", "20/04/2011", "O150", "2", 25},
        };
        for (const auto &f : filas)
            sql("INSERT INTO DEFUNCIONES (CEDOCAPT, DEFFOLIO, DEFTIPFORM, DEFENT_HAB, DEFFECH_DEF, "
                "DEFCAUSABAS, "
                "DEFSEXO, DEFCLV_EDA, DEFEDAD, DEFEXTEMPORANEO) VALUES ('09', ?, '1', ?, ?, ?, ?, "
                "'3', ?, 0)",
                {f.folio, f.ent, f.fecha, f.causa, f.sexo, f.edad});
    }
    // ASSERT_TRUE inside a void helper returns only from this helper, so a failed statement marks
    // the test failed while the caller keeps going.
    void sql(const QString &s, const QVariantList &v = {}) {
        QSqlError e;
        ASSERT_TRUE(db::exec(db_, s, v, &e)) << db::errorText(e).toStdString() << s.toStdString();
    }
    // A user's pick in a drop-down list.
    static void elige(QComboBox *c, const QString &texto) {
        // findText gives -1 when no item matches, so the assertion stops here instead of selecting
        // index -1.
        const int i = c->findText(texto);
        ASSERT_GE(i, 0) << texto.toStdString();
        c->setCurrentIndex(i);
        // setCurrentIndex does not emit activated, so the signal is emitted by hand to reach
        // handlers that react to a user's pick.
        emit c->activated(i);
    }
    static QStringList textos(const QComboBox *c) {
        QStringList r;
        for (int i = 0; i < c->count(); ++i) r << c->itemText(i);
        return r;
    }

    TempHome home_;
    ui::ScriptedUi ui_;
    QSqlDatabase db_;
};

}  // namespace duvo::test
