#pragma once
// What the reception tests share: a scripted decider, certificates as column
// maps, the start parameters as the parameter window stores them, the place
// catalogues, and the fixture that writes a sender's package with the send
// code and receives it into a fresh working database.
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <functional>
#include <map>

#include "catalog_lookup/template_picker.h"
#include "common/db/database.h"
#include "common/db/schema.h"
#include "common/paths.h"
#include "common/session.h"
#include "common/testing/scripted_ui.h"
#include "exchange/reception.h"
#include "exchange/reception_form.h"
#include "exchange/send_package.h"
#include "startup/param_form.h"
#include "test_support.h"
#include "working_db.h"

namespace duvo::exchange::pruebas {

// The reception window as its run sees it: the package's path and nothing drawn.
struct FormaRecepcion : RecepcionForm {
    QString ruta;
    QString paquete() const override { return ruta; }
    void setPaquete(const QString &r) override { ruta = r; }
    void setDato(int, const QString &) override {}
    bool revisionVisible() const override { return false; }
    void muestraRevision(bool) override {}
    // The window disabled while a reception runs, Salir included.
    bool ocupada = false;
    int ocupaciones = 0;
    void setOcupada(bool o) override {
        EXPECT_NE(ocupada, o) << (o ? "disabled twice" : "freed while free");
        ocupada = o;
        if (o) ++ocupaciones;
    }
};

// The decider as a test scripts it.
struct Decisor : DecisorRecepcion {
    bool dudoso = false, reemplazo = true;
    int avisos = 0;
    QStringList preguntas;
    std::function<void()> alPreguntar;  // runs when a question is asked, mid-run
    std::function<DecisionRevision(QSqlDatabase, const ContextoRevision &, bool *)> revision;
    void avisaRemitenteAntiguo() override { ++avisos; }
    bool aceptaDudoso(const QString &t) override {
        if (alPreguntar) alPreguntar();
        preguntas << t;
        return dudoso;
    }
    bool confirmaReemplazo(const QString &t) override {
        if (alPreguntar) alPreguntar();
        preguntas << t;
        return reemplazo;
    }
    DecisionRevision revisa(QSqlDatabase cn, const ContextoRevision &ctx, bool *mantenerCie) override {
        return revision ? revision(cn, ctx, mantenerCie) : DecisionRevision::Cancelada;
    }
};

using Campos = std::map<QString, QString>;

inline void inserta(QSqlDatabase d, const QString &tabla, const Campos &campos) {
    QStringList cols, marcas;
    QVariantList vals;
    for (const auto &[k, v] : campos) {
        cols << k;
        marcas << QStringLiteral("?");
        vals << (v == QLatin1String("<null>") ? QVariant() : QVariant(v));
    }
    QSqlError e;
    ASSERT_TRUE(db::exec(d, QStringLiteral("INSERT INTO ") + tabla + " (" + cols.join(',') + ") VALUES (" +
                                marcas.join(',') + ')',
                         vals, &e))
        << e.text().toStdString();
}

// A death certificate of state 09 of 2012 with its key filled.
inline Campos cert(const QString &folio, const QString &tipo, Campos extra = {}) {
    Campos c = {{"CEDOCAPT", "09"},          {"DEFFOLIO", folio},         {"DEFFECH_DEF", "15/03/2012"},
                {"DEFNIVCAPT_CRE", "3"},     {"DEFINSTCAPT_CRE", "01"},   {"DEFEDOCAPT_CRE", "09"},
                {"DEFJURCAPT_CRE", "03"},    {"DEFMPOCAPT_CRE", "010"},   {"DEFCLUESCAPT_CRE", "DFSSA000001"},
                {"DEFTIPFORM", tipo},        {"DEFNOMBRE", "RECIBIDO"},   {"DEFFOLIOCO", folio}};
    for (const auto &[k, v] : extra) c[k] = v;
    return c;
}


// A fetal certificate of state 09 of 2012 with its key filled.
inline Campos fetal(const QString &folio, Campos extra = {}) {
    Campos c = {{"FETFOLIO", folio}, {"edo", "09"}, {"PRODANIO", "2012"}, {"PRODENT_OCUR", "09"},
                {"PRODMPO_OCUR", "010"}, {"PRODLOC_OCUR", "0001"}, {"PRODSITIO", "1"}, {"PRO_CLUES", ""},
                {"idTipoHojaCertificado", "1"}, {"USUAR_CRE", "ana"}, {"FETFEC_CRE", "01/01/2012"}};
    for (const auto &[k, v] : extra) c[k] = v;
    return c;
}

// Names and contents of every file under a folder.
inline std::map<QString, QByteArray> huella(const QString &carpeta) {
    std::map<QString, QByteArray> r;
    QDirIterator it(carpeta, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString f = it.next();
        QFile x(f);
        x.open(QIODevice::ReadOnly);
        r[QDir(carpeta).relativeFilePath(f)] = QCryptographicHash::hash(x.readAll(), QCryptographicHash::Sha256);
    }
    return r;
}

inline constexpr const char *kStem = "ENVIOCD1209_01_25032012_143005";

// The start-parameter window's boxes, to configure a profile as an operator
// does: the profile locks and fills its boxes, the open ones are typed.
class Configuracion : public startup::ParametrosInicioForm {
public:
    startup::ControladorParamInicio control{*this};
    QMap<int, QString> textos;
    QSet<int> bloqueadas;

    QString texto(int caja) const override { return textos.value(caja); }
    void escribe(int caja, const QString &t) override {
        if (textos.value(caja) == t) return;
        textos[caja] = t;
        if (caja >= 0) control.alCambiar(caja);
    }
    bool bloqueado(int caja) const override { return bloqueadas.contains(caja); }
    void bloquea(int caja, bool b) override {
        if (b) bloqueadas.insert(caja);
        else bloqueadas.remove(caja);
    }
    void enfoca(int) override {}
    void descripcion(int, const QString &) override {}
    void muestraEdicion(bool) override {}
    bool enEdicion() const override { return true; }
    void cierra(startup::ResultadoParamInicio) override {}
};

// Profile `perfil` of 2012 as the window stores it, with what its operator
// types into the open boxes (institution 01 where it is open).
inline StartParameters configura(int perfil, const QString &estado, const QString &jur = {}, const QString &clues = {},
                          const QString &mpo = {}) {
    using namespace startup;
    Configuracion c;
    c.escribe(CajaAno, QStringLiteral("2012"));
    c.escribe(kCajaCierre, QStringLiteral("31/03/2013"));
    c.escribe(CajaPerfil, QString::number(perfil));
    const std::pair<int, QString> tecleado[] = {
        {CajaInstitucion, QStringLiteral("01")}, {CajaEstado, estado}, {CajaJurisdiccion, jur},
        {CajaMunicipio, mpo}, {CajaClues, clues}};
    for (const auto &[caja, valor] : tecleado)
        if (!c.bloqueado(caja)) c.escribe(caja, valor);
    return c.control.parametros();
}

// The place catalogues of the working database: units of state 01 in the
// municipalities of jurisdictions 01 and 02, one of state 14.
inline constexpr const char *kLugares = R"SQL(
INSERT INTO CATCLUES (CLUES, NOM_UNI, INST, CVE_ENT, CVE_MUN) VALUES
 ('ASSSA000011', 'CENTRO DE SALUD UNO', 'SSA', '01', '001'),
 ('ASSSA000033', 'CENTRO DE SALUD DOS', 'SSA', '01', '002'),
 ('JCSSA000011', 'CENTRO DE SALUD TRES', 'SSA', '14', '039'),
 ('DFSSA000003', 'CENTRO DE SALUD DF', 'SSA', '09', '010');
INSERT INTO CatJurisdMpo (EDO, JUR, MPO) VALUES
 ('01', '01', '001'), ('01', '02', '002'), ('14', '01', '039'), ('09', '03', '010');
)SQL";

class Recibe : public ::testing::Test {
protected:
    void SetUp() override {
        abreBaseDeTrabajo(1);
        if (HasFatalFailure()) return;
        session().sJurActual = QStringLiteral("03");
        envios = home.file(QStringLiteral("envios"));
        QDir().mkpath(envios);
        emisor.sAnoActual = QStringLiteral("2012");
        emisor.sEstadoActual = QStringLiteral("09");
        emisor.sJurActual = QStringLiteral("03");
        emisor.sFechaCierre = QStringLiteral("15/02/2013");
        emisor.iPerfilAcceso = 3;
        emisor.sMpoCaptura = QStringLiteral("010");
    }
    void TearDown() override {
        inyectaFallaFusion() = nullptr;
        leePaqueteFilaPorFila() = false;
        catalog::cierraPlantilla();
        db::closeCnBD();
    }

    // Writes the sender's package with the send code: its records, its
    // cancellations (deaths, fetal); `cambia` may alter the package database
    // before it is zipped. Returns the zip's path.
    QString paquete(const QList<Campos> &registros, const QStringList &cancelados = {},
                    const std::function<void(QSqlDatabase)> &cambia = {}, const QList<Campos> &fetales = {},
                    const QStringList &fetalesCancelados = {}) {
        return empaca(basePaquete(registros, cancelados, fetales, fetalesCancelados), cambia);
    }

    // The package database the send writes for these records, not zipped (the
    // same file each time: what a test makes many packages from).
    QString basePaquete(const QList<Campos> &registros, const QStringList &cancelados = {},
                        const QList<Campos> &fetales = {}, const QStringList &fetalesCancelados = {}) {
        const QString origen = home.file(QStringLiteral("emisor.mdb"));
        QFile::remove(origen);
        EXPECT_TRUE(QFile::copy(paths::plantillaPath(), origen));
        QFile(origen).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        {
            QSqlDatabase e = test::openScratch(origen, QStringLiteral("emisor"));
            for (const Campos &c : registros) inserta(e, QStringLiteral("DEFUNCIONES"), c);
            for (const Campos &c : fetales) inserta(e, QStringLiteral("DEFFETAL"), c);
            for (const QString &f : cancelados)
                inserta(e, QStringLiteral("DEFUNCIONESBorradosCancelados"), {{"DEFFOLIO", f}});
            for (const QString &f : fetalesCancelados)
                inserta(e, QStringLiteral("DEFFETALBorradosCancelados"), {{"FETFOLIO", f}});
        }
        db::closeConnection(QStringLiteral("emisor"));
        const QString base = home.file(QStringLiteral("paquete_enviado.mdb"));
        QFile::remove(base);
        OrdenPaquete o;
        o.rutaBD = origen;
        o.rutaBase = base;
        o.condiciones = {Condicion{}};
        o.parametros = emisor;
        EXPECT_FALSE(escribePaquete(o).has_value());
        return base;
    }

    // A copy of the package database `base`, altered by `cambia`, zipped as
    // the send zips it. Returns the zip's path.
    QString empaca(const QString &base, const std::function<void(QSqlDatabase)> &cambia = {}) {
        const QString copia = home.file(QString::fromLatin1(kStem) + QStringLiteral(".mdb"));
        QFile::remove(copia);
        EXPECT_TRUE(QFile::copy(base, copia));
        if (cambia) {
            QSqlDatabase p = test::openScratch(copia, QStringLiteral("paquete"));
            cambia(p);
        }
        db::closeConnection(QStringLiteral("paquete"));
        const QString zip = QDir(envios).filePath(QString::fromLatin1(kStem) + QStringLiteral(".ZIP"));
        QFile::remove(zip);
        EXPECT_FALSE(empacaEnvio(copia, zip).has_value());
        QFile::remove(copia);
        return zip;
    }

    OrdenRecepcion orden(const QString &zip, bool fetal = false) {
        OrdenRecepcion o;
        o.rutaZip = zip;
        o.fetal = fetal;
        o.rutaDatos = session().sRutaDatos;
        o.nombreBD = session().sNombreBD;
        o.nombrePlantilla = QFileInfo(paths::plantillaPath()).fileName();
        o.receptor = session();
        o.estado = [this](const QString &t) { estados << t; };
        return o;
    }
    ResultadoRecepcion recibe(const QString &zip, bool fetal = false) { return recibePaquete(orden(zip, fetal), decisor); }

    // A reception that must be refused: neither the data folder nor the zip's
    // folder changes. The working database is opened again after.
    ResultadoRecepcion rechazada(const OrdenRecepcion &o) {
        const auto datos = huella(session().sRutaDatos);
        const auto junto = huella(envios);
        const ResultadoRecepcion r = recibePaquete(o, decisor);
        EXPECT_NE(r.estado, ResultadoRecepcion::Estado::Recibida);
        db::closeCnBD();
        EXPECT_EQ(huella(session().sRutaDatos), datos);
        EXPECT_EQ(huella(envios), junto);
        QString err;
        EXPECT_TRUE(db::openCnBD(session().sRutaBD, &err)) << err.toStdString();
        return r;
    }

    qint64 n(const QString &sql) { return db::scalar(db::cnBD(), sql).toLongLong(); }
    QStringList filas(const QString &sql) {
        QStringList r;
        QSqlQuery q(db::cnBD());
        q.exec(sql);
        while (q.next()) r << q.value(0).toString();
        return r;
    }

    test::TempHome home;
    ui::ScriptedUi u;
    QString envios;
    StartParameters emisor;
    Decisor decisor;
    QStringList estados;
};

}  // namespace duvo::exchange::pruebas
