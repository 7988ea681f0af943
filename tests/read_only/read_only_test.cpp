// The read-only right ("Consultar") across the program: every action that
// changes data or settings, run through its own core code as a logged-in user
// who holds only that right, is refused with its message and leaves the data
// folder (every database's rows, every other file's bytes) and the settings
// store as they were. The operator answers Sí to every question, so that an
// action that failed to refuse would go on to write.

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDirIterator>
#include <QSettings>
#include <QSqlQuery>
#include <QSqlRecord>
#include <functional>

#include "catalog_admin/cause_lists.h"
#include "catalog_admin/controller.h"
#include "catalog_admin/descriptor.h"
#include "catalog_admin/reference_tables.h"
#include "catalog_lookup/testing/scripted_picker_opener.h"
#include "common/db/database.h"
#include "common/db/schema.h"
#include "common/paths.h"
#include "common/read_only.h"
#include "common/session.h"
#include "common/testing/scripted_ui.h"
#include "death_record/record_store.h"
#include "exchange/reception.h"
#include "exchange/review.h"
#include "exchange/review_form.h"
#include "fetal_capture/record_store.h"
#include "maintenance/backups.h"
#include "maintenance/catalog_update_form.h"
#include "maintenance/compaction.h"
#include "mmds/package_builder.h"
#include "mmds/packages.h"
#include "mmds/reception.h"
#include "mmds/review.h"
#include "reports/pivot_table.h"
#include "reports_engine/print_certificate.h"
#include "reports_engine/report_service.h"
#include "search_queries/gen_consultas.h"
#include "search_queries/query_export.h"
#include "startup/apply_params.h"
#include "startup/param_form.h"
#include "startup/param_store.h"
#include "startup/users.h"
#include "test_support.h"

using namespace duvo;

namespace {

const QString kBD = QStringLiteral("DUVO1209.mdb");

// ---- the forms the actions drive, showing nothing

class ParamForm : public startup::ParametrosInicioForm {
public:
    // Box texts are kept by box number. The fields record edit mode and the result the controller
    // closed with, so the test can see whether Aceptar went through.
    QMap<int, QString> textos;
    bool edicion = false;
    std::optional<startup::ResultadoParamInicio> resultado;
    QString texto(int caja) const override { return textos.value(caja); }
    void escribe(int caja, const QString &text) override { textos[caja] = text; }
    // No box is ever reported as locked, and locking, focusing and descriptions do nothing.
    bool bloqueado(int) const override { return false; }
    void bloquea(int, bool) override {}
    void enfoca(int) override {}
    void descripcion(int, const QString &) override {}
    void muestraEdicion(bool e) override { edicion = e; }
    bool enEdicion() const override { return edicion; }
    void cierra(startup::ResultadoParamInicio r) override { resultado = r; }
};

class RevisionRecepcionForm : public exchange::VisorRecepcionForm {
public:
    // decision stays empty unless the viewer closes the form, which a refused Iniciar must not do.
    std::optional<exchange::DecisionRevision> decision;
    void setCaption(const QString &) override {}
    void aplicaEstado(const exchange::EstadoBotones &) override {}
    void setFiltro(int) override {}
    void filasCargadas() override {}
    void filaCambiada(int) override {}
    void setFilaActual(int) override {}
    void setMantenerCie(bool) override {}
    void setAplicarATodos(bool) override {}
    void muestraRevision(const exchange::VistaRevision &) override {}
    void cierra(exchange::DecisionRevision d) override { decision = d; }
};

class RevisionMMDSForm : public mmds::RevisionForm {
public:
    bool cerrada = false;
    // Box 202 answers I219, the seeded certificate's basic cause, so the reviewer has a code to
    // act on, and every other box is empty.
    QString texto(int caja) const override { return caja == 202 ? QStringLiteral("I219") : QString(); }
    void setTexto(int, const QString &) override {}
    void setEtiqueta(int, const QString &) override {}
    QString etiqueta(int) const override { return {}; }
    void setOpcion(int, bool) override {}
    void setCaption(const QString &) override {}
    // cerrada becomes true only if the reviewer closes the form.
    void cierra() override { cerrada = true; }
};

class ListaMMDSForm : public mmds::VisorMMDSForm {
public:
    // filas stays empty until muestraPaquetes runs. This tells a list shown with no rows apart
    // from one never shown.
    std::optional<QList<mmds::PaqueteMMDS>> filas;
    void setFiltro(mmds::FiltroPaquetes) override {}
    void muestraPaquetes(const QList<mmds::PaqueteMMDS> &f) override { filas = f; }
    void setCaption(const QString &) override {}
};

class GeneradorForm : public mmds::GeneradorMMDSForm {
public:
    // Fixed answers: package 0001, ten records from folio 120000001, without flags.
    QString consecutivo() const override { return QStringLiteral("0001"); }
    QString cantidad() const override { return QStringLiteral("10"); }
    QString folioInicial() const override { return QStringLiteral("120000001"); }
    bool conBanderas() const override { return false; }
    void setArchivoGenerado(const QString &) override {}
    void cierra() override {}
};

class RespaldoForm : public maintenance::RespaldoForm {
public:
    // The level starts at Estado, and the backup case later switches it to Jurisdiccion.
    // setCarpeta keeps whatever folder the action proposes.
    maintenance::NivelRespaldo nivel_ = maintenance::NivelRespaldo::Estado;
    QString carpeta_;
    maintenance::NivelRespaldo nivel() const override { return nivel_; }
    maintenance::TablasRespaldo tablas() const override { return maintenance::TablasRespaldo::Todas; }
    QString carpeta() const override { return carpeta_; }
    void setCarpeta(const QString &c) override { carpeta_ = c; }
    void cierra() override {}
};

// ---- what "nothing changed" compares

// Every table's rows of a SQLite file, read through a connection of its own.
QString filasDe(const QString &ruta) {
    // A fixed connection name, added and removed on each call.
    const QString nombre = QStringLiteral("huella_solo_consulta");
    QString out;
    {
        // The inner scope destroys the database handle and the queries before removeDatabase,
        // which Qt expects when a connection is removed.
        QSqlDatabase d = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), nombre);
        d.setDatabaseName(ruta);
        // Opened read-only, so taking the fingerprint cannot change the file it reads.
        d.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (!d.open()) return QStringLiteral("<no abre>");
        QStringList tablas;
        QSqlQuery t(d);
        // Tables are listed by name so that two fingerprints of equal data compare equal.
        t.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name"));
        while (t.next()) tablas << t.value(0).toString();
        for (const QString &tabla : tablas) {
            out += QStringLiteral("[") + tabla + QStringLiteral("]\n");
            QSqlQuery q(d);
            q.exec(QStringLiteral("SELECT * FROM ") + db::ident(tabla));
            while (q.next()) {
                QStringList v;
                for (int i = 0; i < q.record().count(); ++i)
                    v << (q.isNull(i) ? QStringLiteral("<null>") : q.value(i).toString());
                out += v.join(QLatin1Char('|')) + QLatin1Char('\n');
            }
        }
    }
    QSqlDatabase::removeDatabase(nombre);
    return out;
}

// The data folder (every file and folder: a database by its rows, any other
// file by its bytes) and the settings store.
QString huella(const QString &raiz) {
    QStringList partes;
    // Hidden entries and subfolders are included, and folders themselves are listed, so a new
    // empty folder also changes the fingerprint.
    QDirIterator it(raiz, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString ruta = it.next();
        const QFileInfo fi = it.fileInfo();
        const QString rel = QDir(raiz).relativeFilePath(ruta);
        // The settings folder under config is skipped here, because the settings are compared by
        // key and value at the end.
        if (rel == QLatin1String("config") || rel.startsWith(QLatin1String("config/"))) continue;
        // SQLite's own side files come and go with reading connections.
        if (rel.endsWith(QLatin1String("-journal")) || rel.endsWith(QLatin1String("-wal")) ||
            rel.endsWith(QLatin1String("-shm")))
            continue;
        if (fi.isDir()) {
            partes << rel + QStringLiteral("/");
        } else if (db::sniff(ruta) == db::FileKind::SQLite) {
            partes << rel + QStringLiteral(":\n") + filasDe(ruta);
        } else {
            // Any other file is compared by the SHA-256 of its bytes.
            partes << rel + QStringLiteral(": ") +
                          QString::fromLatin1(QCryptographicHash::hash(test::fileBytes(ruta),
                                                                      QCryptographicHash::Sha256)
                                                  .toHex());
        }
    }
    // Sorted because QDirIterator gives no fixed order.
    partes.sort();
    QSettings st;
    QStringList ajustes;
    // Every settings key, with its value as text, joins the fingerprint, so any saved setting
    // shows up.
    for (const QString &k : st.allKeys()) ajustes << k + QLatin1Char('=') + st.value(k).toString();
    return partes.join(QLatin1Char('\n')) + QStringLiteral("\n--- ajustes\n") +
           ajustes.join(QLatin1Char('\n'));
}

// ---- the installation: a state office with a certificate of each kind

class SoloConsultaTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Points the user-scope settings into the temporary home and empties them, so each test
        // starts with no settings.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                           home_.file(QStringLiteral("config")));
        QSettings().clear();
        QString e;
        ASSERT_TRUE(db::ensureTemplate(&e)) << e.toStdString();
        Session &s = session();
        StartParameters p;
        // Year 2012, closing date 31/03/2013, profile 1, capture place 01, state 09. A later
        // action checks that the closing date is still 31/03/2013 afterwards.
        p.sAnoActual = QStringLiteral("2012");
        p.sFechaCierre = QStringLiteral("31/03/2013");
        p.iPerfilAcceso = 1;
        p.sLugarCaptura = QStringLiteral("01");
        p.sEstadoActual = QStringLiteral("09");
        s.setStartParameters(p);
        ASSERT_TRUE(startup::guardaParamInicio(p));
        s.sRutaDatos = paths::datosDir();
        // The leading slash in sNombreBD lets sRutaDatos + sNombreBD form the path.
        s.sNombreBD = QStringLiteral("/") + kBD;
        s.sRutaBD = s.sRutaDatos + s.sNombreBD;
        {
            // A scratch connection builds the schema and the seed rows. It is closed and removed
            // before openCnBD opens the working connection on the same file.
            QSqlDatabase d = test::openScratch(s.sRutaBD, QStringLiteral("solo_consulta_datos"));
            QSqlError err;
            ASSERT_TRUE(db::applySchema(d, &err)) << db::errorText(err).toStdString();
            ASSERT_TRUE(db::execScript(d, test::fixtureText(QStringLiteral("catalog_admin.sql")), &err))
                << db::errorText(err).toStdString();
            // One row for each action to work on: a death certificate 120000001, a fetal one
            // 120000002, disease 0001 with its program cause, and MMDS package 0001.
            ASSERT_TRUE(db::execScript(d, QStringLiteral(R"SQL(
INSERT INTO DUVOCfgIni (IdSistema, NombreBD, Propietario, TipoBase, Anio, FechaCierre)
  VALUES (1, 'DUVO1209.mdb', 1, 0, 2012, '2013-03-31');
INSERT INTO DEFUNCIONES (CEDOCAPT, DEFFOLIO, DEFFECH_DEF, DEFTIPFORM, DEFCAUSABAS, DEFSEXO)
  VALUES ('09', '120000001', '10/03/2012', '1', 'I219', '1');
INSERT INTO DEFFETAL (FETFOLIO, edo) VALUES ('120000002', '09');
INSERT INTO ENFERMED (CAUSA, DESCRIP, PROG_SUS) VALUES ('0001', 'COLERA', '01');
INSERT INTO PROGENF (PROGRAMA, ENFERM) VALUES ('0001', 'A000');
INSERT INTO DEF_PAQUETESMMDS (CONSECUTIVO) VALUES ('0001');
)SQL"),
                                        &err))
                << db::errorText(err).toStdString();
            d.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("solo_consulta_datos"));
        ASSERT_TRUE(db::openCnBD(s.sRutaBD, &e)) << e.toStdString();
        // Two users of the state profile; the one logged in is a supervisor who
        // may only look.
        for (const auto &[nombre, derecho] : {std::pair{"ANA", "1"}, std::pair{"LEO", "2"}}) {
            users::NewUser u;
            u.Nom_Usu = QString::fromLatin1(nombre);
            u.password = u.confirmation = QStringLiteral("CLAVE1");
            u.Tip_Usu = users::kTipoSupervisor;
            u.Der_usu = QString::fromLatin1(derecho);
            u.PerfilId = 1;
            ASSERT_EQ(users::createUser(db::cnBD(), u, &e), users::Result::Ok) << e.toStdString();
        }
        s.UsuarioActual = users::fnValidaUsuario(db::cnBD(), QStringLiteral("LEO"),
                                                 QStringLiteral("CLAVE1"))
                              .user;
        // A precondition for every case: the logged-in user must be read-only.
        ASSERT_TRUE(s.UsuarioActual.soloConsulta());
        // A backup of the same name already in the data folder.
        QFile::copy(s.sRutaBD, QDir(s.sRutaDatos).filePath(QStringLiteral("J1209.mdb")));
        // The operator says Sí to every question.
        ui_.onShow = [this](const ui::UiCall &c) {
            if (c.buttons != ui::Buttons::OK) ui_.answers.enqueue(ui::Answer::Yes);
        };
    }
    void TearDown() override {
        db::closeCnBD();
        session().reset();
    }

    test::TempHome home_;
    ui::ScriptedUi ui_;
    catalog::ScriptedPickerOpener picker_;
};

// Builds the expected refusal text for an action from textoSoloConsulta.
QString no(const char *accion) { return textoSoloConsulta(QString::fromUtf8(accion)); }

// A supervisor who may change data, as a user window would add her.
users::NewUser nuevaUsuaria() {
    // EVA holds kDerechoActualizar. Creating her is the write that a read-only LEO must be
    // refused.
    users::NewUser u;
    u.Nom_Usu = QStringLiteral("EVA");
    u.password = u.confirmation = QStringLiteral("CLAVE2");
    u.Tip_Usu = users::kTipoSupervisor;
    u.Der_usu = users::kDerechoActualizar;
    u.PerfilId = 1;
    return u;
}

}  // namespace

TEST_F(SoloConsultaTest, EveryActionThatChangesDataOrSettingsIsRefused) {
    using catalog_admin::CatalogController;
    using catalog_admin::Command;
    // Altas, Cambios and Bajas of one catalogue window over its first row.
    const auto catalogo = [](const catalog_admin::CatalogDescriptor &d) {
        CatalogController c(d);
        c.open();
        for (Command cmd : {Command::Altas, Command::Cambios, Command::Bajas}) c.run(cmd);
    };
    const QString catalogoNo = no("modificar el catálogo");
    const QStringList tresVeces{catalogoNo, catalogoNo, catalogoNo};

    struct Accion {
        const char *nombre;
        std::function<void()> corre;
        QStringList mensajes;
    };
    const Accion acciones[] = {
        {"Parámetros de Inicio: Editar",
         [] {
             ParamForm f;
             startup::ControladorParamInicio c(f);
             c.llena(startup::leeParamInicioGuardados());
             // Button 2, Editar, is refused and edit mode stays off.
             c.boton(2);
             EXPECT_FALSE(f.edicion);
         },
         {no("cambiar los parámetros de inicio")}},
        {"Parámetros de Inicio: Aceptar con otra fecha de cierre",
         [] {
             ParamForm f;
             startup::ControladorParamInicio c(f);
             c.llena(startup::leeParamInicioGuardados());
             // Edit mode is forced on directly, so Aceptar is reached with a changed closing date.
             // It must neither close with a result nor stay in edit mode.
             f.edicion = true;
             f.escribe(startup::kCajaCierre, QStringLiteral("31/12/2013"));
             c.boton(0);
             EXPECT_FALSE(f.resultado.has_value());
             EXPECT_FALSE(f.edicion);
         },
         {no("cambiar los parámetros de inicio")}},
        {"Parámetros de Inicio: aplicación",
         [] {
             StartParameters p = session().startParameters();
             p.sFechaCierre = QStringLiteral("31/12/2013");
             // Applying changed parameters fails and leaves the session's closing date as seeded.
             EXPECT_EQ(startup::prAplicaParametrosInicio(p), startup::ResultadoAplica::Fallido);
             EXPECT_EQ(session().sFechaCierre, QStringLiteral("31/03/2013"));
         },
         {no("cambiar los parámetros de inicio")}},
        {"Usuarios: alta",
         [] {
             EXPECT_EQ(users::createUser(db::cnBD(), nuevaUsuaria()), users::Result::SoloConsulta);
         },
         {no("administrar los usuarios")}},
        {"Usuarios: cambio (sus propios derechos)",
         [] {
             users::UserChange c;
             c.Nom_Usu = QStringLiteral("LEO");
             c.PerfilId = 1;
             c.Tip_Usu = users::kTipoSupervisor;
             c.Der_usu = users::kDerechoActualizar;
             c.newPassword = c.confirmation = QStringLiteral("OTRA1");
             // LEO trying to raise his own rights and change his password is refused like any
             // other change.
             EXPECT_EQ(users::updateUser(db::cnBD(), c), users::Result::SoloConsulta);
         },
         {no("administrar los usuarios")}},
        {"Usuarios: baja",
         [] {
             EXPECT_EQ(users::deleteUser(db::cnBD(), QStringLiteral("ANA"), 1, QStringLiteral("LEO")),
                       users::Result::SoloConsulta);
         },
         {no("administrar los usuarios")}},
        {"Catálogo de Derechohabiencia", [&] { catalogo(catalog_admin::derechoHab()); }, tresVeces},
        {"Catálogo de Estados", [&] { catalogo(catalog_admin::catEstados()); }, tresVeces},
        {"Población por estado",
         [&] { catalogo(catalog_admin::poblacion(catalog_admin::Nivel::Estado)); }, tresVeces},
        {"Nacidos vivos por jurisdicción",
         [&] { catalogo(catalog_admin::nacVivos(catalog_admin::Nivel::Jurisdiccion)); }, tresVeces},
        {"Semanas epidemiológicas", [&] { catalogo(catalog_admin::semanasEpid()); }, tresVeces},
        {"Grupos de edad", [&] { catalogo(catalog_admin::catGpoEdad()); }, tresVeces},
        {"Padecimientos y sus causas",
         [&] {
             // Three refusals come from the catalogue window and two from its causes window, five
             // in all.
             catalogo(catalog_admin::padecimientos());
             CatalogController c(catalog_admin::padecimientos());
             c.open();
             catalog_admin::CausasPadecimiento causas(c);
             causas.carga(QStringLiteral("0001"));
             causas.cmdAccion(0);  // A&diciona
             // A refused A&diciona leaves nothing open, and &Quitar over row 0 is refused as well.
             EXPECT_FALSE(causas.abierto());
             causas.cmdAccion(1, 0);  // &Quitar
         },
         {catalogoNo, catalogoNo, catalogoNo, catalogoNo, catalogoNo}},
        {"Captura de defunciones: alta, cambios y borrado",
         [] {
             const auto ctx = death_record::ContextoCaptura::deSesion();
             death_record::RegistroCertDef r;
             LlaveCertificado llave;
             llave.DEFFOLIO = QStringLiteral("120000001");
             // Insert, update and delete are each refused before writing. The first two show the
             // "guardar" text and the delete shows "borrar".
             for (const death_record::ResultadoGrabado &g :
                  {death_record::grabaAlta(db::cnBD(), r, ctx),
                   death_record::grabaCambios(db::cnBD(), r, llave, ctx),
                   death_record::borraCertDef(db::cnBD(), llave, ctx)}) {
                 EXPECT_EQ(g.falla, death_record::FallaGrabado::SoloConsulta);
                 // muestraFalla shows the refusal message that the case counts.
                 death_record::muestraFalla(g);
             }
         },
         {no("guardar certificados"), no("guardar certificados"), no("borrar certificados")}},
        {"Captura de defunciones fetales y formato anterior",
         [] {
             namespace fc = fetal_capture;
             const auto ctx = fc::ContextoFetal::deSesion();
             fc::RegistroFetal r;
             r.FETFOLIO = QStringLiteral("120000002");
             const fc::ColumnasFetales cols{{QStringLiteral("PRODSEXO"), QStringLiteral("1")}};
             // Five fetal writes, of which only the third is a deletion, so only that one shows
             // the "borrar" text.
             for (const death_record::ResultadoGrabado &g :
                  {fc::sbInsertaDatos(db::cnBD(), r, ctx), fc::sbActualizaDatos(db::cnBD(), r, ctx),
                   fc::sbEliminaFolio(db::cnBD(), r.FETFOLIO, ctx),
                   fc::sbInsertaFormatoAnterior(db::cnBD(), QStringLiteral("120000003"), cols, ctx),
                   fc::sbActualizaFormatoAnterior(db::cnBD(), r.FETFOLIO, cols, ctx)}) {
                 EXPECT_EQ(g.falla, death_record::FallaGrabado::SoloConsulta);
                 fc::muestraFallaFetal(g);
             }
         },
         {no("guardar certificados"), no("guardar certificados"), no("borrar certificados"),
          no("guardar certificados"), no("guardar certificados")}},
        {"Recepción de paquetes",
         [this] {
             exchange::OrdenRecepcion o;
             // This zip is never created here. The only message expected is the refusal.
             o.rutaZip = home_.file(QStringLiteral("ENVIOCD1209.zip"));
             o.rutaDatos = session().sRutaDatos;
             o.nombreBD = session().sNombreBD;
             o.receptor = session().startParameters();
             exchange::DecisorUi decisor;
             const exchange::ResultadoRecepcion r = exchange::recibePaquete(o, decisor);
             EXPECT_FALSE(r.efectuada.value_or(false));
             // The test shows the result's message itself, in the form the window gives it, so it
             // is counted.
             ui_.message(r.mensaje, ui::Icon::Exclamation, r.titulo);  // as the window shows it
         },
         {no("recibir paquetes")}},
        {"Revisión de la recepción: Iniciar",
         [] {
             RevisionRecepcionForm f;
             exchange::ContextoRevision ctx;
             ctx.perfilReceptor = 1;
             exchange::VisorRecepcion v(f, db::cnBD(), ctx);
             // A refused Iniciar leaves the viewer with no decision.
             v.boton(exchange::kIniciar);
             EXPECT_FALSE(v.decision().has_value());
         },
         {no("aplicar la revisión de un paquete")}},
        {"Revisión de la recepción: aplicación",
         [this] {
             exchange::ContextoRevision ctx;
             ctx.perfilReceptor = 1;
             exchange::CuentasRevision cuentas;
             QSqlError e;
             QString mensaje;
             // completaRevision returns false and hands back its refusal text, which the test then
             // shows.
             EXPECT_FALSE(exchange::completaRevision(db::cnBD(), ctx, false, &cuentas, &e, &mensaje));
             ui_.message(mensaje, ui::Icon::Exclamation);  // as the reception shows it
         },
         {no("aplicar la revisión de un paquete")}},
        {"MMDS: nuevo paquete y reseteo de la lista",
         [] {
             ListaMMDSForm f;
             const QString carpeta = QDir(session().sRutaDatos).filePath(QStringLiteral("Archivos_para_MMDS"));
             mmds::VisorMMDS v(f, db::cnBD(), carpeta);
             // Three refusals in order: nuevo, resetea, then the builder called directly.
             v.nuevo();
             v.resetea();
             GeneradorForm g;
             EXPECT_FALSE(mmds::prGeneraPaquete(g, db::cnBD(), carpeta));
         },
         {no("generar paquetes MMDS"), no("resetear la lista de paquetes MMDS"),
          no("generar paquetes MMDS")}},
        {"MMDS: recepción de resultados",
         [] { mmds::recibeResultadoMMDS(db::cnBD(), session().sRutaDatos); },
         {no("recibir resultados MMDS")}},
        {"MMDS: revisión de resultados",
         [] {
             RevisionMMDSForm f;
             mmds::RegistroRevision r;
             r.insert(QStringLiteral("DEFFOLIO"), QStringLiteral("120000001"));
             r.insert(QStringLiteral("FOLCERT"), QStringLiteral("120000001"));
             mmds::RevisorMMDS rev(f, db::cnBD(), mmds::TipoRevision::CodigosLargos, {r});
             // siguiente is refused and the form stays open.
             rev.siguiente();
             EXPECT_FALSE(f.cerrada);
         },
         {no("revisar resultados MMDS")}},
        {"Compactación",
         [] { EXPECT_EQ(maintenance::compactaDesdeMenu(), maintenance::ResultadoCompacta::Rechazada); },
         {no("compactar la base de datos")}},
        {"Actualización de catálogos",
         [this] {
             maintenance::ActualizaCatalogosForm f;
             // The catalogue zip is never created here; the action is refused first.
             EXPECT_FALSE(f.cmdAceptar_Click(home_.file(QStringLiteral("CATALOGOS.zip"))));
         },
         {no("actualizar los catálogos")}},
        {"Respaldo del estado (compacta antes) y respaldo que reemplaza otro",
         [] {
             RespaldoForm f;
             f.carpeta_ = session().sRutaDatos;
             // The state-level refusal mentions the compaction done before it. The
             // jurisdiction-level refusal names the J1209.mdb copied in SetUp.
             EXPECT_FALSE(maintenance::prRespaldaBD(f));
             f.nivel_ = maintenance::NivelRespaldo::Jurisdiccion;
             EXPECT_FALSE(maintenance::prRespaldaBD(f));
         },
         {no("respaldar la base de datos completa del estado, que se compacta antes"),
          no("reemplazar el respaldo J1209.mdb")}},
        {"Tabla dinámica", [] { reportes::prGeneraTablaDinamica(); },
         {no("generar la tabla dinámica")}},
        // Reading actions a read-only user may take: their work tables live
        // with the connection and never reach the working database.
        {"Impresión del certificado",
         [] {
             // The presenter records the reports shown. Printing must show exactly one report and
             // no message, and leave the data unchanged.
             report::RecordingPresenter vista;
             LlaveCertificado k;
             k.DEFFOLIO = QStringLiteral("120000001");
             k.CEDOCAPT = QStringLiteral("09");
             k.DEFFECH_DEF = QStringLiteral("10/03/2012");
             k.DEFTIPFORM = QStringLiteral("1");
             EXPECT_TRUE(imprimeCertificado(k));
             EXPECT_EQ(vista.shown.size(), 1);
         },
         {}},
        {"Generador de consultas: tabla y lista impresa",
         [this] {
             report::RecordingPresenter vista;
             search::GeneradorConsultas g(db::cnBD());
             g.agrega(QStringLiteral("DEFFOLIO"));
             using R = search::GeneradorConsultas::Resultado;
             // Excel output yields the grid. Its work table holds one row, since only one seeded
             // certificate has DEFSEXO 1, and the table is removed afterwards.
             EXPECT_EQ(g.ejecuta(QStringLiteral("DEFSEXO"), QStringLiteral("="), QStringLiteral("1"),
                                 {}, {}, false, search::FormatoSalida::Excel),
                       R::Grid);
             const search::ConsultaExportada &ce = search::consultaExportada();
             QSqlError err;
             EXPECT_TRUE(search::creaGenConsul(db::cnBD(), ce.sSQLConsulta, ce.binds,
                                               ce.columnasGrid, &err))
                 << db::errorText(err).toStdString();
             EXPECT_EQ(search::FilasGenConsul(db::cnBD()).filas(), 1);
             search::eliminaGenConsul(db::cnBD());
             EXPECT_EQ(g.ejecuta(QStringLiteral("DEFSEXO"), QStringLiteral("="), QStringLiteral("1"),
                                 {}, {}, false, search::FormatoSalida::Imprimir),
                       R::Imprimir);
             // The queued input answers the prompt that preparaReporte shows while it prepares the
             // printed list.
             ui_.inputs.enqueue(QStringLiteral("Lista"));
             QString titulo;
             QStringList columnas;
             EXPECT_TRUE(search::preparaReporte(db::cnBD(), &titulo, &columnas));
             search::eliminaGenConsul(db::cnBD());
         },
         {}},
    };

    // For each action: take the fingerprint and the database bytes, clear the recorded calls, run
    // the action, then compare messages, fingerprint and bytes.
    for (const Accion &a : acciones) {
        SCOPED_TRACE(a.nombre);
        const QString antes = huella(home_.path());
        const QByteArray bytes = test::fileBytes(session().sRutaBD);
        ui_.clear();
        a.corre();
        EXPECT_EQ(ui_.messages(), a.mensajes);
        EXPECT_EQ(huella(home_.path()), antes);
        // Not a page of the working database changed, its schema included.
        EXPECT_TRUE(test::fileBytes(session().sRutaBD) == bytes);
        // The working connection must still be open, because the next action runs on it.
        ASSERT_TRUE(db::cnBDOpen());
    }
}

// Only the code the user window writes for updating ("1") lets a user change
// data: any other code a row of Usuarios may hold is read-only, and that user
// is refused like one with "Consultar" and changes nothing.
TEST_F(SoloConsultaTest, EveryRightsCodeButTheUpdatingOneIsReadOnly) {
    // Rights codes written straight into LEO's row, with whether that code must make him
    // read-only.
    const struct {
        const char *caso;
        QVariant codigo;
        bool soloConsulta;
    } casos[] = {
        {"Actualizar", QStringLiteral("1"), false},
        {"Actualizar, blank-padded", QStringLiteral(" 1   "), false},
        {"Consultar", QStringLiteral("2"), true},
        {"a code no window writes", QStringLiteral("3"), true},
        {"zero-padded Consultar", QStringLiteral("02"), true},
        {"zero-padded Actualizar", QStringLiteral("01"), true},
        {"a word", QStringLiteral("consulta"), true},
        {"the word Consultar", QStringLiteral("Consultar"), true},
        {"the word Actualizar", QStringLiteral("Actualizar"), true},
        {"empty", QStringLiteral(""), true},
        {"NULL", QVariant(), true},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso);
        // A null QVariant binds as SQL NULL for the last case.
        ASSERT_TRUE(db::exec(db::cnBD(), QStringLiteral("UPDATE Usuarios SET Der_usu = ? WHERE Nom_Usu = 'LEO'"),
                             {c.codigo}));
        // Logging in again rereads the rights from the row just updated.
        session().UsuarioActual =
            users::fnValidaUsuario(db::cnBD(), QStringLiteral("LEO"), QStringLiteral("CLAVE1")).user;
        ASSERT_TRUE(session().UsuarioActual.loggedIn());
        EXPECT_EQ(session().UsuarioActual.soloConsulta(), c.soloConsulta);
        // Only the read-only codes go on to attempt writes. Each attempt must be refused with
        // exactly the two messages and leave everything unchanged.
        if (!c.soloConsulta) continue;
        const QString antes = huella(home_.path());
        const QByteArray bytes = test::fileBytes(session().sRutaBD);
        ui_.clear();
        // An empty record is enough here, because the refusal is checked first.
        const death_record::ResultadoGrabado g = death_record::grabaAlta(
            db::cnBD(), death_record::RegistroCertDef(), death_record::ContextoCaptura::deSesion());
        EXPECT_EQ(g.falla, death_record::FallaGrabado::SoloConsulta);
        death_record::muestraFalla(g);
        EXPECT_EQ(users::createUser(db::cnBD(), nuevaUsuaria()), users::Result::SoloConsulta);
        EXPECT_EQ(ui_.messages(), (QStringList{no("guardar certificados"), no("administrar los usuarios")}));
        EXPECT_EQ(huella(home_.path()), antes);
        EXPECT_TRUE(test::fileBytes(session().sRutaBD) == bytes);
    }
}

// Opening the MMDS package list as a read-only user, its table and its folder
// missing, makes neither: the list shows no package and nothing is written.
TEST_F(SoloConsultaTest, OpeningTheMmdsListWithoutItsTableOrFolderWritesNothing) {
    // Removes both the package table and the MMDS folder, so opening the list has something it
    // could create.
    ASSERT_TRUE(db::exec(db::cnBD(), QStringLiteral("DROP TABLE DEF_PAQUETESMMDS")));
    const QString carpeta = paths::mmdsDir();
    ASSERT_TRUE(QDir(carpeta).removeRecursively());
    const QString antes = huella(home_.path());
    const QByteArray bytes = test::fileBytes(session().sRutaBD);
    ui_.clear();
    // Preparing and activating the list must create neither the table nor the folder.
    mmds::preparaVisorMMDS(db::cnBD(), carpeta);
    ListaMMDSForm f;
    mmds::VisorMMDS v(f, db::cnBD(), carpeta);
    // activa shows the packages: an empty list is shown with no message.
    v.activa();
    ASSERT_TRUE(f.filas.has_value());
    EXPECT_TRUE(f.filas->isEmpty());
    EXPECT_TRUE(ui_.messages().isEmpty()) << ui_.messages().join(' ').toStdString();
    EXPECT_FALSE(QFileInfo::exists(carpeta));
    EXPECT_FALSE(db::tableExists(db::cnBD(), QStringLiteral("DEF_PAQUETESMMDS")));
    EXPECT_EQ(huella(home_.path()), antes);
    EXPECT_TRUE(test::fileBytes(session().sRutaBD) == bytes);
}
