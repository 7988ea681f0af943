/*
 * Each test gets a fresh scratch database file inside a temporary home, with the schema applied
 * and the shared session filled in before the test body runs. The helpers guarda, valor and cuenta
 * then seed and read DEFFETAL through that same connection. Members are built before SetUp runs,
 * so the home directory already exists when SetUp names the file inside it.
 */
#pragma once
// A working database for the earlier fetal window's tests: the real schema, a
// session in state 05 for 2025 with a user who may change records, the clock on
// 10 March 2025, and a complete earlier-form certificate that passes the
// whole-record check.

#include <gtest/gtest.h>

#include <QSqlQuery>
#include <QSqlRecord>

#include "common/db/database.h"
#include "common/db/schema.h"
#include "common/session.h"
#include "common/testing/scripted_ui.h"
#include "earlier_fetal/field_model.h"
#include "test_support.h"

namespace duvo::earlier_fetal::test {

// Turns a Qt text into a std::string so gtest failure messages can print it.
inline std::string s(const QString &t) {
    return t.toStdString();
}

// Every box of a certificate keyed on 10 March 2025 (expelled 5 March,
// certified 6 March).
inline ValoresCajas cajasCompletas(const QString &folio = QStringLiteral("250000123")) {
    // Keys are box indices, listed in no numeric order. Boxes 8 to 10 hold the expulsion day,
    // month and year, and 56 to 58 hold the certification date. Box 11 is the hour and 52 the
    // minutes. Passing a different folio lets one test build several distinct rows.
    return {
        {0, folio},        {1, "2"},        {2, "30"},       {3, "1500"},      {4, "1"},
        {5, "1"},          {6, "1"},        {7, "1"},        {8, "05"},        {9, "03"},
        {10, "2025"},      {11, "08"},      {52, "30"},      {12, "CALLE 1"},  {15, "0001"},
        {14, "015"},       {13, "05"},      {16, "1"},       {42, "HOSPITAL"}, {17, "1"},
        {18, "8"},         {19, "1"},       {20, "1"},       {21, "P95X"},     {22, "MUERTE FETAL"},
        {61, "2"},         {23, "P000"},    {24, "CAUSA B"}, {62, "1"},        {25, "P011"},
        {26, "CAUSA C"},   {63, "1"},       {27, "O100"},    {28, "CAUSA D"},  {64, "1"},
        {59, "O200"},      {60, "CAUSA E"}, {65, "1"},       {29, "P95X"},     {30, "MARIA"},
        {43, "LOPEZ"},     {44, "PEREZ"},   {31, "30"},      {32, "1"},        {33, "CALLE 2"},
        {36, "0001"},      {35, "015"},     {34, "05"},      {40, "3"},        {41, "1"},
        {72, "AF123"},     {37, "10"},      {38, "1"},       {39, "0"},        {47, "2"},
        {66, "250000001"}, {50, "JUAN"},    {51, "01"},      {45, "1"},        {46, "1234567"},
        {48, "DR PEREZ"},  {49, "CALLE 3"}, {56, "06"},      {57, "03"},       {58, "2025"},
    };
}

class EarlierFetalDb : public ::testing::Test {
public:
    void SetUp() override {
        db = duvo::test::openScratch(home.file(QStringLiteral("DUVO2505_01.mdb")),
                                     QLatin1String(db::kCnBD));
        QSqlError e;
        // If the schema fails, this fatal assertion leaves SetUp before the session is filled, and
        // gtest then skips the test body.
        ASSERT_TRUE(db::applySchema(db, &e)) << s(db::errorText(e));
        Session &ss = session();
        ss.sAnoActual = QStringLiteral("2025");
        ss.sEstadoActual = QStringLiteral("05");
        ss.sJurActual = QStringLiteral("03");
        ss.iPerfilAcceso = 2;
        ss.sLugarCaptura = QStringLiteral("01");
        ss.sCluesCaptura = QStringLiteral("CLSSA000001");
        ss.UsuarioActual.Nom_Usu = QStringLiteral("ana");
        ss.UsuarioActual.Der_usu = QStringLiteral("1");
        ss.UsuarioActual.PerfilId = 2;
    }

    // Stores a row of the earlier form (no sheet type) or, with a sheet type,
    // of the current form.
    void guarda(const QString &folio, const QString &hoja = {},
                const QString &nombreMadre = QStringLiteral("MARIA")) {
        // An empty sheet type binds a null QVariant, so idTipoHojaCertificado is stored as NULL.
        // For example, guarda("250000001", "1", "ANA") stores a row of the current form instead.
        QSqlError e;
        ASSERT_TRUE(
            db::exec(db,
                     QStringLiteral("INSERT INTO DEFFETAL (FETFOLIO, MADNOMBRE, "
                                    "idTipoHojaCertificado, PRODDIA) VALUES (?, ?, ?, '05')"),
                     {folio, nombreMadre, hoja.isEmpty() ? QVariant() : QVariant(hoja)}, &e))
            << s(db::errorText(e));
    }

    QVariant valor(const QString &folio, const QString &columna) {
        // Only the folio is bound. The column name is pasted into the SQL text, so it must be a
        // plain column name written by the test.
        return db::scalar(db,
                          QStringLiteral("SELECT ") + columna +
                              QStringLiteral(" FROM DEFFETAL WHERE FETFOLIO = ?"),
                          {folio});
    }

    // Returns the query's single value as an int, for example a count(*).
    int cuenta(const QString &sql) { return db::scalar(db, sql).toInt(); }

    duvo::test::TempHome home;
    // This moment is the one the model tests expect in the stamp columns, as "10/03/2025
    // 09:15:07".
    duvo::test::FixedClock clock{QDateTime(QDate(2025, 3, 10), QTime(9, 15, 7))};
    ui::ScriptedUi scripted;
    QSqlDatabase db;
};

}  // namespace duvo::earlier_fetal::test
