#pragma once
// A working database for the record tests: the real schema, a few catalogue
// rows, a session with a capture place and a user, and a certificate that
// passes every check before saving.

#include <gtest/gtest.h>

#include <QSqlQuery>
#include <QSqlRecord>

#include "common/db/database.h"
#include "common/db/schema.h"
#include "common/session.h"
#include "common/testing/scripted_ui.h"
#include "death_record/record.h"
#include "death_record/record_store.h"
#include "sample_certificate.h"
#include "test_support.h"

namespace duvo::death_record::test {

class RecordDb : public ::testing::Test {
public:
    void SetUp() override {
        const QString path = home.file(QStringLiteral("DUVO2401_01.mdb"));
        db = duvo::test::openScratch(path, QLatin1String(db::kCnBD));
        QSqlError e;
        ASSERT_TRUE(db::applySchema(db, &e)) << db::errorText(e).toStdString();
        ASSERT_TRUE(db::execScript(db, duvo::test::fixtureText(QStringLiteral("death_record_catalogs.sql")), &e))
            << db::errorText(e).toStdString();
        Session &s = session();
        s.sEstadoActual = QStringLiteral("09");
        s.sJurActual = QStringLiteral("05");
        s.iPerfilAcceso = 2;
        s.sLugarCaptura = QStringLiteral("01");
        s.sMpoCaptura = QString();
        s.sCluesCaptura = QStringLiteral("DFSSA001234");
        s.sFechaCierre = QStringLiteral("31/03/2025");
        s.UsuarioActual.Nom_Usu = QStringLiteral("ana");
        s.UsuarioActual.Der_usu = QStringLiteral("1");
        s.UsuarioActual.PerfilId = 2;
        s.sTipoHojaSel = QStringLiteral("1");
        s.bFechaIncompleta = false;
    }

    // The session's context at a fixed day.
    ContextoCaptura ctx(const QDate &hoy = QDate(2025, 3, 10)) {
        ContextoCaptura c = ContextoCaptura::deSesion();
        c.hoy = hoy;
        return c;
    }

    // A certificate that passes the check before saving (sheet "1").
    static RegistroCertDef completo(const QString &folio = QStringLiteral("240000123")) {
        return certificadoCompleto(folio, 2025);
    }

    // One row of DEFUNCIONES by folio (the first one), as a record.
    QSqlRecord fila(const QString &folio, const QString &fecha = QString()) {
        QSqlQuery q(db);
        q.prepare(fecha.isNull()
                      ? QStringLiteral("SELECT * FROM DEFUNCIONES WHERE DEFFOLIO = ?")
                      : QStringLiteral("SELECT * FROM DEFUNCIONES WHERE DEFFOLIO = ? AND DEFFECH_DEF = ?"));
        q.addBindValue(folio);
        if (!fecha.isNull()) q.addBindValue(fecha);
        EXPECT_TRUE(q.exec()) << db::errorText(q.lastError()).toStdString();
        if (!q.next()) return {};
        return q.record();
    }

    int cuenta(const QString &table) {
        return db::scalar(db, QStringLiteral("SELECT count(*) FROM ") + table).toInt();
    }

    duvo::test::TempHome home;
    ui::ScriptedUi scripted;
    QSqlDatabase db;
};

inline std::string s(const QString &t) { return t.toStdString(); }

}  // namespace duvo::death_record::test
