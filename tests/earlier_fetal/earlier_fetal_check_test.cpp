// The whole-record check of the earlier form: its refusals in order, where each
// one places the operator, and the dates decided each from its own boxes.

#include "earlier_fetal_fixture.h"
#include "earlier_fetal/whole_check.h"

namespace duvo::earlier_fetal::test {
namespace {

using EarlierFetalCheck = EarlierFetalDb;

TEST_F(EarlierFetalCheck, RefusalsInOrder) {
    guarda(QStringLiteral("000012345"));
    // Each case names the step expected to refuse ("" when the record passes), and the section and
    // box where the operator is placed; -1 means none. The stored-folio case expects section -1
    // with box 0, so that refusal places the focus on the folio box without choosing a section.
    struct Caso {
        const char *nombre;
        bool cambiando;
        QMap<int, QString> cambios;
        const char *paso;  // "" passes
        int seccion;
        int caja;
    };
    // Today is fixed so the date cases hold on any run. From the message checked below, the
    // complete boxes give an expulsion on 05/03/2025 and a certification in March 2025. Setting
    // box 56 to "11" makes the certification 11/03/2025, one day after today.
    const QDate hoy(2025, 3, 10);
    // Boxes 8, 9 and 10 are the expulsion's day, month and year, and 56, 57 and 58 the
    // certification's. A date of 99/99/9999 counts as unknown and skips only the comparison
    // between the two dates, so an expulsion day of 32 is still refused. All-zero expulsion dates
    // and folios are refused when adding and accepted when changing, because a change does not
    // look at the folio.
    const Caso casos[] = {
        {"folio 0", false, {{0, "0"}}, "folio", 0, 0},
        {"folio of zeros", false, {{0, "000"}}, "folio", 0, 0},
        {"folio blank", false, {{0, "   "}}, "folio", 0, 0},
        {"folio A1", false, {{0, "A1"}}, "folio", 0, 0},
        {"folio 12 passes", false, {{0, "12"}}, "", -1, -1},
        {"stored folio as typed short", false, {{0, "12345"}}, "folio-existe", -1, 0},
        {"changing checks no folio", true, {{0, "0"}}, "", -1, -1},
        {"expulsion date missing", false, {{9, ""}}, "fecha-def", 0, 8},
        {"expulsion 31/04", false, {{8, "31"}, {9, "04"}}, "fecha-def-invalida", 0, 8},
        {"expulsion part no number", false, {{9, "0A"}}, "fecha-def-invalida", 0, 8},
        {"adding expulsion of zeros",
         false,
         {{8, "00"}, {9, "00"}, {10, "0000"}},
         "fecha-def-invalida",
         0,
         8},
        {"changing expulsion of zeros", true, {{8, "00"}, {9, "00"}, {10, "0000"}}, "", -1, -1},
        {"unknown expulsion, known certification",
         false,
         {{8, "99"}, {9, "99"}, {10, "9999"}},
         "",
         -1,
         -1},
        {"unknown expulsion, certification after today",
         false,
         {{8, "99"}, {9, "99"}, {10, "9999"}, {56, "11"}},
         "cert-futura",
         3,
         56},
        {"known expulsion, unknown certification",
         false,
         {{56, "99"}, {57, "99"}, {58, "9999"}},
         "",
         -1,
         -1},
        {"unknown certification still invalid expulsion",
         false,
         {{56, "99"}, {57, "99"}, {58, "9999"}, {8, "32"}},
         "fecha-def-invalida",
         0,
         8},
        {"sex and cause missing: sex only", false, {{1, ""}, {29, ""}}, "req-1", 0, 1},
        {"mother's age of blanks", false, {{31, "  "}}, "req-31", 2, 31},
        {"municipality of death", false, {{14, ""}}, "req-14", 0, 14},
        {"basic cause missing", false, {{29, ""}}, "req-29", 1, 29},
        {"basic cause of three", false, {{29, "P95"}}, "causa-corta", 1, 29},
        {"certified by missing", false, {{45, ""}}, "req-45", 3, 45},
        {"certification missing", false, {{57, ""}}, "fecha-cert", 3, 56},
        {"certification invalid", false, {{56, "32"}}, "fecha-cert-invalida", 3, 56},
        {"certification after today", false, {{56, "11"}}, "cert-futura", 3, 56},
        {"certification before expulsion", false, {{56, "04"}}, "def-posterior", 0, 8},
        {"both today", false, {{8, "10"}, {56, "10"}}, "", -1, -1},
    };
    // Each case starts from a fresh set of complete boxes, so one case's changes cannot leak into
    // the next.
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        ValoresCajas v = cajasCompletas(QStringLiteral("250000123"));
        for (auto it = c.cambios.cbegin(); it != c.cambios.cend(); ++it) v[it.key()] = it.value();
        // The second argument selects change mode. The database is used for the stored-folio
        // lookup, and that lookup finds "12345" as the stored 000012345 because the typed folio is
        // padded to nine digits first.
        const RevisionAnterior r = fnValidaDatosFetales(v, c.cambiando, db, hoy);
        // ok must agree with an empty step name, so a passing case also checks that no step was
        // reported.
        EXPECT_EQ(r.ok, QString::fromLatin1(c.paso).isEmpty());
        EXPECT_EQ(r.paso, QString::fromLatin1(c.paso));
        EXPECT_EQ(r.seccion, c.seccion);
        EXPECT_EQ(r.caja, c.caja);
    }
}

TEST_F(EarlierFetalCheck, WhatEachRefusalShows) {
    const QDate hoy(2025, 3, 10);
    ValoresCajas v = cajasCompletas(QStringLiteral("12"));
    RevisionAnterior r = fnValidaDatosFetales(v, false, db, hoy);
    ASSERT_TRUE(r.ok);
    // "12" is padded with zeros to nine digits. limpiaPanel is set only on a pass here.
    EXPECT_EQ(r.folio, QStringLiteral("000000012"));
    EXPECT_TRUE(r.limpiaPanel);

    // A blank folio: a beep, no message.
    v[0] = QString();
    r = fnValidaDatosFetales(v, false, db, hoy);
    ASSERT_EQ(r.avisos.size(), 1u);
    EXPECT_TRUE(r.avisos[0].beep);
    EXPECT_TRUE(r.avisos[0].message.isEmpty());

    // A stored folio.
    guarda(QStringLiteral("000000012"));
    v[0] = QStringLiteral("12");
    r = fnValidaDatosFetales(v, false, db, hoy);
    ASSERT_EQ(r.avisos.size(), 1u);
    EXPECT_EQ(r.avisos[0].message,
              QStringLiteral(
                  "El Folio del Certificado de Muerte Fetal ya existe, verifique por favor..."));
    EXPECT_EQ(r.avisos[0].title, QStringLiteral("Certificados de Defunción Fetales"));

    // An invalid expulsion date: the date check's own box, then this one.
    v = cajasCompletas();
    v[8] = QStringLiteral("31");
    v[9] = QStringLiteral("4");
    // A one-digit month is accepted as April, so 31/04 is the day error. The date check's own
    // message comes first, and then the check of the whole record adds its own message.
    r = fnValidaDatosFetales(v, false, db, hoy);
    ASSERT_EQ(r.avisos.size(), 2u);
    EXPECT_EQ(r.avisos[0].message, QStringLiteral("Dia incorrecto, por favor verifique"));
    EXPECT_EQ(r.avisos[1].message,
              QStringLiteral("La Fecha de Defunción es inválida, verifique...."));

    // A required field: the status panel and a beep; the basic cause beeps twice.
    v = cajasCompletas();
    v[31] = QString();
    // A missing required field produces no message box. The status-panel text carries the message,
    // and habilitaMarco asks the window to enable the field's frame.
    r = fnValidaDatosFetales(v, false, db, hoy);
    ASSERT_EQ(r.avisos.size(), 1u);
    EXPECT_EQ(r.avisos[0].status.value_or(QString()),
              QStringLiteral("La Edad de la Madre no puede ir sin datos, verifique...."));
    EXPECT_TRUE(r.habilitaMarco);
    v = cajasCompletas();
    v[29] = QString();
    r = fnValidaDatosFetales(v, false, db, hoy);
    ASSERT_EQ(r.avisos.size(), 2u);
    EXPECT_TRUE(r.avisos[0].beep && r.avisos[1].beep);

    // A certification after today names both dates and leaves only its section open.
    v = cajasCompletas();
    v[56] = QStringLiteral("11");
    // The message puts each date on its own line, separated by \r. soloEseMarco tells the window
    // to leave only the certification's section open.
    r = fnValidaDatosFetales(v, false, db, hoy);
    ASSERT_EQ(r.avisos.size(), 1u);
    EXPECT_EQ(r.avisos[0].message,
              QStringLiteral("La Fecha de certificación no puede ser mayor a la del Sistema, "
                             "verifique...\rFecha Defunción = 05/03/2025\rFecha Certificación = "
                             "11/03/2025"));
    EXPECT_EQ(r.avisos[0].title, QStringLiteral("Certificado de Defunción Fetal"));
    EXPECT_TRUE(r.soloEseMarco);
}

TEST_F(EarlierFetalCheck, AFailingFolioQueryIsReportedNotPassed) {
    // Dropping the table makes the stored-folio query fail. The result is then the "error" step,
    // not a pass, and its message carries the query error after " -- ".
    ASSERT_TRUE(db::exec(db, QStringLiteral("DROP TABLE DEFFETAL")));
    const RevisionAnterior r =
        fnValidaDatosFetales(cajasCompletas(), false, db, QDate(2025, 3, 10));
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.paso, QStringLiteral("error"));
    ASSERT_EQ(r.avisos.size(), 1u);
    EXPECT_TRUE(r.avisos[0].message.contains(QStringLiteral(" -- ")));
    EXPECT_EQ(r.avisos[0].title, QStringLiteral("Certificado de Defunción Fetal - CDDF"));
}

}  // namespace
}  // namespace duvo::earlier_fetal::test
