/*
 * Gives each concentrated-report test a scratch database file in a temporary home, opened under
 * the shared connection name, with the schema applied and small catalogs of states, jurisdictions,
 * municipalities, epidemiological weeks and affiliations inserted. It also sets the session to
 * state 09 and year 2012. Tests add certificates with cert and ask folios which rows a WHERE
 * condition selects. Each statement that fails, fails the test and reports the error text and the
 * statement. TearDown lets go of the handle before closing the named connection.
 */
#pragma once
// A working database for the concentrated reports: the schema, a few places
// (two states, three jurisdictions of state 09, one of them without
// municipalities), epidemiological weeks across a month end and a year end,
// affiliations, and a scripted ui. The database is the shared connection.

#include <gtest/gtest.h>

#include <QSqlQuery>
#include <QSqlRecord>

#include "common/db/database.h"
#include "common/db/schema.h"
#include "common/session.h"
#include "common/testing/scripted_ui.h"
#include "test_support.h"

namespace duvo::concentrated_reports::prueba {

class ConcDb : public ::testing::Test {
protected:
    void SetUp() override {
        // The connection is named kCnBD, the same name TearDown closes.
        db_ = duvo::test::openScratch(home_.file(QStringLiteral("DUVO1209.mdb")),
                                      QLatin1String(db::kCnBD));
        QSqlError e;
        ASSERT_TRUE(db::applySchema(db_, &e)) << db::errorText(e).toStdString();
        sql("INSERT INTO CatEstados (EDO, DESCRIP) VALUES ('09', 'CIUDAD DE MEXICO'), "
            "('15', 'MEXICO'), ('88', 'NO APLICA'), ('36', 'ESTADOS UNIDOS MEXICANOS')");
        sql("INSERT INTO CATJURISD (EDO, JUR, DESCRIP) VALUES ('09', '01', 'JURIS NORTE'), "
            "('09', '02', 'JURIS SUR'), ('09', '03', 'JURIS SIN MUNICIPIOS'), ('15', '01', "
            "'JURIS TOLUCA')");
        // Jurisdiction 09-03 gets no municipality row, which the tests use as the jurisdiction
        // without municipalities; 777 and 999 sit in jurisdictions 01 and 02.
        sql("INSERT INTO CATMPO (EDO, MPO, JUR, DESCRIP) VALUES ('09', '002', '01', "
            "'AZCAPOTZALCO'), ('09', '005', '01', 'GUSTAVO A. MADERO'), ('09', '010', '02', "
            "'ALVARO OBREGON'), ('09', '777', '01', 'OTRO'), ('09', '999', '02', 'NO "
            "ESPECIFICADO'), ('15', '001', '01', 'ACAMBAY')");
        // Week 05 runs from January into February and week 53 from 2012 into 2013; week 54's start
        // text is not a date, so tests can expect it to count as a missing week.
        sql("INSERT INTO SEMANAS (Ano, Semana, FecIni, FecTer) VALUES "
            "('2012', '01', '01/01/2012', '07/01/2012'), "
            "('2012', '05', '29/01/2012', '04/02/2012'), "
            "('2012', '53', '30/12/2012', '05/01/2013'), "
            "('2012', '54', 'ab/cd/efgh', '05/01/2013')");
        sql("INSERT INTO CATDEREC (LLAVEDER, Descrip) VALUES ('01', 'NINGUNA'), ('02', "
            "'IMSS'), ('03', 'ISSSTE'), ('09', 'SEGURO POPULAR')");
        session().sEstadoActual = QStringLiteral("09");
        session().sAnoActual = QStringLiteral("2012");
    }
    void TearDown() override {
        // Clearing the member first means the fixture holds no copy of the connection when
        // closeConnection runs.
        db_ = QSqlDatabase();
        db::closeConnection(QLatin1String(db::kCnBD));
    }
    void sql(const QString &s, const QVariantList &v = {}) {
        QSqlError e;
        // An ASSERT inside this void helper ends only the helper, so the calling test goes on
        // after a failed statement.
        ASSERT_TRUE(db::exec(db_, s, v, &e)) << db::errorText(e).toStdString() << s.toStdString();
    }
    // A death certificate: folio and the columns given (key columns filled).
    void cert(const QString &folio, QVariantMap cols) {
        // These three always overwrite values the caller passed; the death date is only a default.
        cols.insert(QStringLiteral("CEDOCAPT"), QStringLiteral("09"));
        cols.insert(QStringLiteral("DEFFOLIO"), folio);
        cols.insert(QStringLiteral("DEFTIPFORM"), QStringLiteral("1"));
        if (!cols.contains(QStringLiteral("DEFFECH_DEF")))
            cols.insert(QStringLiteral("DEFFECH_DEF"), QStringLiteral("15/06/2012"));
        QStringList nombres, marcas;
        QVariantList v;
        // QVariantMap iterates in key order, so names, placeholders and values stay aligned: three
        // columns A, B, C give (A,B,C) VALUES (?,?,?).
        for (auto it = cols.begin(); it != cols.end(); ++it) {
            nombres << it.key();
            marcas << QStringLiteral("?");
            v << it.value();
        }
        sql(QStringLiteral("INSERT INTO DEFUNCIONES (%1) VALUES (%2)")
                .arg(nombres.join(QLatin1Char(',')), marcas.join(QLatin1Char(','))),
            v);
    }
    // The folios a condition selects, in folio order.
    QStringList folios(const QString &condicion, const QVariantList &valores) {
        QSqlQuery q(db_);
        QSqlError e;
        // EXPECT rather than ASSERT because gtest's ASSERT needs a void function; an empty
        // condition becomes WHERE 1, which selects every row.
        EXPECT_TRUE(db::execQuery(q,
                                  QStringLiteral("SELECT DEFFOLIO FROM DEFUNCIONES WHERE ") +
                                      (condicion.isEmpty() ? QStringLiteral("1") : condicion) +
                                      QStringLiteral(" ORDER BY DEFFOLIO"),
                                  valores, &e))
            << db::errorText(e).toStdString() << condicion.toStdString();
        QStringList r;
        while (q.next()) r << q.value(0).toString();
        return r;
    }

    duvo::test::TempHome home_;
    QSqlDatabase db_;
    ui::ScriptedUi ui_;
};

}  // namespace duvo::concentrated_reports::prueba
