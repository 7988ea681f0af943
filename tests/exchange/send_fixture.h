#pragma once
// What the send tests share: the send window as its rules see it, death
// certificates written column by column, and the fixture of a state office of
// 2012 (state 09, jurisdiction 03) with its working database, a destination
// folder and the package read back from the archive.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <set>

#include "catalog_lookup/template_picker.h"
#include "common/db/database.h"
#include "common/db/schema.h"
#include "common/paths.h"
#include "common/session.h"
#include "common/testing/scripted_ui.h"
#include "exchange/send.h"
#include "exchange/send_package.h"
#include "formats/archive.h"
#include "test_support.h"
#include "working_db.h"

namespace duvo::exchange::pruebas {

// The window as the rules see it: writing a box runs its change rule.
struct FormaEnvio : EnvioForm {
    Envios envios{*this};
    QMap<int, QString> textos;
    QMap<int, bool> deshabilitadas;
    QMap<int, QString> descripciones;
    QString periodos[2];
    bool lugares = true;
    int foco = -2;
    bool vivo = false;
    // The window disabled while a send runs: the real one takes no key and no
    // focus then, Salir included.
    bool ocupada = false;
    int ocupaciones = 0;  // times it was disabled

    QString texto(int c) const override { return textos.value(c); }
    void setTexto(int c, const QString &t) override {
        if (textos.value(c) == t && textos.contains(c)) return;
        textos[c] = t;
        if (vivo) envios.cambio(c);
    }
    bool habilitada(int c) const override { return !deshabilitadas.value(c); }
    void setHabilitada(int c, bool h) override { deshabilitadas[c] = !h; }
    void setDescripcion(int c, const QString &t) override { descripciones[c] = t; }
    QString periodo(int i) const override { return periodos[i]; }
    void setPeriodo(int i, const QString &t) override { periodos[i] = t; }
    void setLugaresHabilitados(bool h) override { lugares = h; }
    void enfoca(int c) override {
        EXPECT_FALSE(ocupada) << "the focus asked for box " << c << " of a disabled window";
        foco = c;
    }
    void setOcupada(bool o) override {
        EXPECT_NE(ocupada, o) << (o ? "disabled twice" : "freed while free");
        ocupada = o;
        if (o) ++ocupaciones;
    }
};

// Column values written as text.
inline QVariantMap columnas(std::initializer_list<std::pair<const char *, const char *>> l) {
    QVariantMap r;
    for (auto [k, v] : l) r.insert(QLatin1String(k), QString::fromUtf8(v));
    return r;
}

// One row of `tabla`, its columns in the order given.
inline void insertaFila(const QString &tabla, const QStringList &cols, const QVariantList &vals) {
    QStringList marcas;
    for (int i = 0; i < cols.size(); ++i) marcas << QStringLiteral("?");
    QSqlError e;
    ASSERT_TRUE(db::exec(db::cnBD(),
                         QStringLiteral("INSERT INTO ") + tabla + QStringLiteral(" (") + cols.join(',') +
                             QStringLiteral(") VALUES (") + marcas.join(',') + ')',
                         vals, &e))
        << e.text().toStdString();
}

// One death certificate: the key columns and whatever else the case needs.
inline void defuncion(const QString &folio, const QString &tipo, const QVariantMap &campos) {
    QStringList cols = {QStringLiteral("DEFFOLIO"), QStringLiteral("DEFTIPFORM")};
    QVariantList vals = {folio, tipo};
    for (auto it = campos.begin(); it != campos.end(); ++it) {
        cols << it.key();
        vals << it.value();
    }
    insertaFila(QStringLiteral("DEFUNCIONES"), cols, vals);
}

// Each column of a database's DEFUNCIONES as a receiver compares it (name,
// type, not null, default, key, kind, collation), then its indexes.
inline QStringList formaRecibida(QSqlDatabase d) {
    QStringList out;
    ::sqlite3 *h = db::sqliteHandle(d);
    EXPECT_NE(h, nullptr);
    QSqlQuery q(d);
    EXPECT_TRUE(q.exec(QStringLiteral("PRAGMA table_xinfo(DEFUNCIONES)")));
    while (q.next()) {
        QStringList campos;
        for (int i = 1; i < 7; ++i) campos << (q.value(i).isNull() ? QStringLiteral("\\0") : q.value(i).toString());
        const char *orden = nullptr;
        const QByteArray nombre = q.value(1).toString().toUtf8();
        if (h && sqlite3_table_column_metadata(h, "main", "DEFUNCIONES", nombre.constData(), nullptr, &orden, nullptr,
                                               nullptr, nullptr) == SQLITE_OK)
            campos << QString::fromUtf8(orden);
        out << campos.join(QLatin1Char('|'));
    }
    EXPECT_TRUE(q.exec(QStringLiteral("PRAGMA index_list(DEFUNCIONES)")));
    while (q.next()) out << QStringLiteral("index ") + q.value(1).toString();
    return out;
}

class EnvioBase : public ::testing::Test {
protected:
    void SetUp() override {
        abreBaseDeTrabajo(1);
        if (HasFatalFailure()) return;
        Session &s = session();
        s.sJurActual = QStringLiteral("03");
        s.sFechaCierre = QStringLiteral("15/02/2013");
        s.sLugarCaptura = QStringLiteral("01");
        s.sCluesCaptura = QString();
        s.sMpoCaptura = QStringLiteral("010");

        destino = home.file(QStringLiteral("envios"));
        QDir().mkpath(destino);
        forma.textos[CajaEstado] = QStringLiteral("09");
        forma.textos[CajaCarpeta] = destino;
        forma.periodos[0] = QStringLiteral("01/01/2012");
        forma.periodos[1] = QStringLiteral("31/12/2012");
    }
    void TearDown() override {
        // Whatever a test did, the window is free, the hourglass is back to
        // the arrow and no send's progress stays in the status.
        EXPECT_FALSE(forma.ocupada) << "a send left the window disabled";
        EXPECT_EQ(u.busy_, 0) << "the hourglass count is off";
        EXPECT_FALSE(u.status().contains(QLatin1Char('%'))) << u.status().toStdString();
        catalog::cierraPlantilla();
        db::closeCnBD();
        inyectaFallaEmpaque() = nullptr;
    }

    QString zip() const {
        return QDir(destino).filePath(QStringLiteral("ENVIOCD1209_01_25032012_143005.ZIP"));
    }
    QString baseEnDatos() const {
        return QDir(paths::datosDir()).filePath(QStringLiteral("ENVIOCD1209_01_25032012_143005.mdb"));
    }

    // The package as the receiver opens it: the database taken out of the archive.
    QSqlDatabase abrePaquete() {
        QString err;
        const QString miembro = QStringLiteral("ENVIOCD1209_01_25032012_143005.mdb");
        QList<formats::ArchiveEntry> miembros;
        EXPECT_TRUE(formats::listArchive(zip(), &miembros, &err)) << err.toStdString();
        EXPECT_EQ(miembros.size(), 1);
        EXPECT_TRUE(formats::extractMember(zip(), miembro, extraida.path(), miembro,
                                           formats::kDefaultMemberLimit, &err))
            << err.toStdString();
        EXPECT_TRUE(db::openFile(QDir(extraida.path()).filePath(miembro), QStringLiteral("paquete"),
                                 &err))
            << err.toStdString();
        return QSqlDatabase::database(QStringLiteral("paquete"));
    }
    std::set<QString> filas(QSqlDatabase d) {
        std::set<QString> out;
        QSqlQuery q(d);
        q.exec(QStringLiteral("SELECT DEFFOLIO || '/' || DEFTIPFORM FROM DEFUNCIONES"));
        while (q.next()) out.insert(q.value(0).toString());
        return out;
    }
    void cierraPaquete() { db::closeConnection(QStringLiteral("paquete")); }

    duvo::test::TempHome home;
    ui::ScriptedUi u;
    duvo::test::FixedClock reloj{QDateTime(QDate(2012, 3, 25), QTime(14, 30, 5))};
    QString destino;
    QTemporaryDir extraida;
    FormaEnvio forma;
};

}  // namespace duvo::exchange::pruebas
