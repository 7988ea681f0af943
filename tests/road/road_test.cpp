// The office's road in one run, from empty data folders and the catalogue
// package the build makes: a health unit, its jurisdiction and its state are
// configured as their first start configures them; the unit keys a death and a
// fetal death certificate and sends them up; the jurisdiction receives them,
// sends up to the state and down to the unit; the state reviews its reception,
// has its deaths coded (MMDS package out, the coder's result file in), runs a
// statistical report and a case list and makes a backup. Every step is checked
// by what it left: rows, folios, counters, the report's table and files.
//
// The three offices share this process one after the other: leaving one closes
// its start-up (main window and lock), the shared connection and the session,
// and entering the next points DUVO_HOME and the settings store at its folders.

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QSqlQuery>

#include "common/db/schema.h"
#include "common/working_db.h"
#include "death_capture/capture_controller.h"
#include "death_capture/windows/capture_window.h"
#include "death_rules/rule_frame.h"
#include "exchange/reception_form.h"
#include "exchange/send.h"
#include "exchange/windows/reception_window.h"
#include "exchange/windows/send_window.h"
#include "fetal_capture/fetal_controller.h"
#include "fetal_capture/fetal_rule_table.h"
#include "fetal_capture/windows/fetal_window.h"
#include "formats/dbase.h"
#include "formats/xlsx_reader.h"
#include "maintenance/backups.h"
#include "maintenance/catalog_update_form.h"
#include "mmds/package_builder.h"
#include "mmds/reception.h"
#include "reports/case_list.h"
#include "reports/report_run.h"
#include "reports_engine/report_service.h"
#include "../startup/param_fixture.h"
#include "road_fixture.h"
#include "startup/param_store.h"
#include "startup/users.h"
#include "startup/windows/param_window.h"

namespace duvo::road {

namespace {

using startup::frmParamInicio;
using Box = frmParamInicio::Box;

const QString kPaquete = QStringLiteral(DUVO_SAMPLE_PACKAGE);
const QString kUsuario = QStringLiteral("ANA");
const QString kClave = QStringLiteral("SECRETO1");  // the first supervisor's
const QString kClues = QStringLiteral("ASSSA000011");
const QString kFolioDefuncion = QStringLiteral("120000001");
const QString kFolioFetal = QStringLiteral("120000101");

// The boxes of a first configuration, in the order the operator keys them.
// A box the profile locks is not keyed; its locked value is checked instead.
struct Caja {
    int caja;
    const char *valor;
};

// The death certificate as the unit's operator keys it: text boxes by index
// (their reactions and leave rules run), dates by index ("d" entries).
struct Tecla {
    bool fecha;
    int indice;
    const char *valor;
};
const Tecla kDefuncion[] = {
    {false, 0, "120000001"},  {false, 109, "000000001"},   {false, 1, "JUAN"},
    {false, 2, "PEREZ"},      {false, 3, "LOPEZ"},         {false, 12, "NO ESPECIFICADO"},
    {false, 4, "1"},          {false, 5, "1"},             {false, 112, "2"},
    {false, 113, "70"},       {false, 11, "0"},            {false, 114, "1"},
    {false, 115, "70"},       {true, 0, "01/02/1940"},     {false, 9, "3"},
    {false, 10, "72"},        {false, 6, "000000000"},     {false, 13, "2"},
    {false, 14, "CALLE DE MUESTRA 10"},                    {false, 15, "01"},
    {false, 16, "001"},       {false, 17, "0001"},         {false, 7, "CENTRO"},
    {false, 19, "02"},        {false, 8, "04"},            {false, 18, "1"},
    {false, 20, "02"},        {false, 21, "12345"},        {false, 116, "03"},
    {false, 22, "01"},        {false, 117, "ASSSA000011"}, {false, 118, "CENTRO"},
    {true, 1, "05/03/2012"},  {true, 2, "10:30"},          {false, 33, "1"},
    {false, 34, "2"},         {false, 35, "DIARREA Y GASTROENTERITIS"},
    {false, 36, "2"},         {false, 37, "3"},            {false, 84, "8"},
    {false, 85, "8"},         {false, 86, "8"},            {false, 93, "MARIA"},
    {false, 94, "PEREZ"},     {false, 100, "GOMEZ"},       {false, 95, "01"},
    {false, 96, "1"},         {false, 97, "1234567"},      {false, 98, "PEDRO"},
    {false, 101, "RUIZ"},     {false, 102, "SOTO"},        {false, 119, "4491234567"},
    {false, 99, "CALLE DE MUESTRA 20"},                    {false, 120, "1"},
    {true, 3, "05/03/2012"},
    // A health unit does not register the death: the civil registry is locked.
    {false, 103, "88888"},    {false, 104, "88888"},       {false, 105, "88888"},
    {false, 106, "88"},       {false, 107, "888"},         {false, 108, "8888"},
    {true, 4, "88/88/8888"},
};

// The fetal death certificate: lists by the code of the entry chosen, text
// boxes by their text, in the window's order.
struct Control {
    const char *nombre;
    int codigo;          // a list's entry; -2 for a text box
    const char *texto;
};
const Control kFetal[] = {
    {"cbo_1", 2, ""},          {"txt_2", -2, "30"},        {"txt_3", -2, "1500"},
    {"cbo_4", 1, ""},          {"cbo_5_1", 1, ""},         {"txt_5_2", -2, "05"},
    {"cbo_6", 1, ""},          {"cbo_7", 2, ""},           {"cbo_7_1", 1, ""},
    {"txt_9_5", -2, "01"},     {"txt_9_4", -2, "001"},     {"txt_9_3", -2, "0001"},
    {"txt_9_2", -2, "CENTRO"}, {"txt_9_1", -2, "CALLE DE MUESTRA 5"},
    {"cbo_10", 1, ""},         {"txt_10_1", -2, "HOSPITAL GENERAL DE MUESTRA"},
    {"txt_10_2", -2, "ASSSA000022"},                       {"cbo_11", 1, ""},
    {"cbo_12", 8, ""},         {"cbo_13", 1, ""},          {"cbo_14_1", 2, ""},
    {"cbo_14_2", 88, ""},      {"txt_15_a", -2, "INMATURIDAD EXTREMA"},
    {"cbo_15_a", 1, ""},       {"txt_17n", -2, "ROSA"},    {"txt_17p", -2, "LOPEZ"},
    {"txt_17m", -2, "DIAZ"},   {"txt_18", -2, "LODR900101MASPZS09"},
    {"cbo_19", 1, ""},         {"cbo_20", 2, ""},          {"txt_21", -2, "22"},
    {"cbo_22", 2, ""},         {"txt_23_5", -2, "01"},     {"txt_23_4", -2, "001"},
    {"txt_23_3", -2, "0001"},  {"txt_23_2", -2, "CENTRO"}, {"txt_23_1", -2, "CALLE DE MUESTRA 6"},
    {"cbo_24", 2, ""},         {"cbo_25", 2, ""},         {"cbo_25_1", 2, ""},
    {"cbo_26", 2, ""},         {"txt_26_1", -2, "12345678901"},
    {"txt_27_1", -2, "01"},    {"txt_27_2", -2, "00"},      {"cbo_28", 1, ""},
    {"txt_28_1", -2, "0000000000"},                        {"txt_29n", -2, "JUAN"},
    {"txt_29p", -2, "PEREZ"},  {"txt_29m", -2, "GOMEZ"},   {"cbo_30", 1, ""},
    {"cbo_31", 1, ""},         {"txt_32", -2, "1234567"},  {"txt_33n", -2, "ANA"},
    {"txt_33p", -2, "RUIZ"},   {"txt_33m", -2, "DIAZ"},    {"txt_34_5", -2, "01"},
    {"txt_34_4", -2, "001"},   {"txt_34_3", -2, "0001"},   {"txt_34_2", -2, "CENTRO"},
    {"txt_34_1", -2, "CALLE DE MUESTRA 7"},                {"txt_35", -2, "4491234567"},
    {"cbo_36", 1, ""},
};

QString q(const char *t) { return QString::fromUtf8(t); }

qint64 cuenta(const QString &sql, const QVariantList &valores = {}) {
    return db::scalar(db::cnBD(), sql, valores).toLongLong();
}

QStringList foliosEn(const char *tabla, const char *columna) {
    QStringList r;
    QSqlQuery c(db::cnBD());
    c.exec(QStringLiteral("SELECT %1 FROM %2 ORDER BY 1").arg(q(columna), q(tabla)));
    while (c.next()) r << c.value(0).toString();
    return r;
}

// What travels of the death certificate: identity, age, the place of death
// its health unit filled in, the surveillance mark and the capture stamps.
QString huellaDefuncion() {
    return db::scalar(db::cnBD(),
                      QStringLiteral("SELECT DEFNOMBRE || '|' || DEFAPEPATER || '|' || DEFSEXO || '|' || "
                                     "DEFEDAD || '|' || DEFCLUES || '|' || DEFUNIMED || '|' || DEFENT_DEF || "
                                     "'|' || DEFDEL_DEF || '|' || DEFVEREPI || '|' || DEFCLUESCAPT_CRE FROM DEFUNCIONES"))
        .toString();
}

}  // namespace

class OfficeRoad : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(QFileInfo::exists(kPaquete)) << kPaquete.toStdString();
        users::setHashCost(users::HashCost::Minimum);
        // The field rules, as the program installs them.
        death_rules::installFieldRules();
        fetal_capture::installReglasFetal();
        for (Instalacion *i : {&unidad, &jurisdiccion, &estado}) {
            ASSERT_TRUE(i->carpeta.isValid());
            ASSERT_TRUE(QDir().mkpath(i->datos()) && QDir().mkpath(i->bandeja()));
        }
    }
    void TearDown() override {
        sale();
        session().resetClock();
        users::setHashCost(users::HashCost::Interactive);
    }

    // ---- switching offices ----

    void sale() {
        arranque.reset();
        catalog::cierraPlantilla();
        db::closeCnBD();
        session().reset();
        session().setClock([this] { return ahora; });
    }
    void entra(Instalacion &i) {
        sale();
        qputenv("DUVO_HOME", i.datos().toLocal8Bit());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, i.ajustes());
        op.ui.clear();
    }
    // The program's start on the office's folders: a first start makes the
    // first supervisor and shows the start-parameter window (its boxes keyed
    // from `cajas`); a later start opens the working database the settings
    // name. True when the program is running.
    bool arranca(Instalacion &i, const QList<Caja> &cajas = {}) {
        entra(i);
        startup::StartupHooks h;
        h.screenSize = [] { return QSize(1280, 800); };
        h.login = [this] { return login(); };
        h.abreParametrosInicio = [this, cajas](int modo) { return configura(modo, cajas); };
        arranque = std::make_unique<startup::StartupSequence>(h);
        return arranque->run() == startup::StartupSequence::Outcome::Running;
    }

    // The login window: on a first start (no user yet) the first supervisor is
    // made as the login window makes it; later starts log the same user in.
    bool login() {
        if (users::countUsers(db::cnBD()) == 0) {
            duvo::test::primerSupervisor();
            return session().UsuarioActual.loggedIn();
        }
        const users::LoginCheck r = users::fnValidaUsuario(db::cnBD(), kUsuario, kClave);
        if (r.status != users::LoginStatus::Admitted) return false;
        session().UsuarioActual = r.user;
        return true;
    }

    // The start-parameter window of a first start: the catalogue package is
    // offered and loaded into the template, Editar, the boxes keyed and left
    // one by one, Aceptar (the working database is created).
    bool configura(int modo, const QList<Caja> &cajas) {
        std::unique_ptr<frmParamInicio> w(startup::preparaParametrosInicio(modo));
        if (!w) return false;
        // What the window does once shown on a first configuration.
        catalog::cierraPlantilla();
        op.ui.files << kPaquete;
        EXPECT_TRUE(maintenance::ofrecePaqueteCatalogos(paths::plantillaPath())) << op.mensajes().toStdString();
        w->Form_Activate();
        w->cmdAccion_Click(2);
        for (const Caja &c : cajas) {
            if (w->bloqueado(c.caja)) {
                EXPECT_EQ(w->texto(c.caja), q(c.valor)) << "locked box " << c.caja;
                continue;
            }
            w->escribe(c.caja, q(c.valor));
            EXPECT_TRUE(w->validaCampo(c.caja)) << "box " << c.caja << ": " << op.mensajes().toStdString();
            w->controlador().alSalir(c.caja);
        }
        w->cmdAccion_Click(0);
        const bool aplicado = w->resultado() == frmParamInicio::Resultado::Aplicado;
        w.reset();
        catalog::cierraPlantilla();
        return aplicado;
    }

    // What a configured office holds: its working database open under the
    // name its parameters make, its owner and first supervisor of its profile,
    // the parameters in its settings store, the sample catalogues loaded.
    void revisaConfiguracion(int perfil, const QString &base) {
        EXPECT_EQ(QFileInfo(db::cnBD().databaseName()).fileName(), base);
        EXPECT_EQ(session().iPerfilAcceso, perfil);
        EXPECT_EQ(fnObtieneDatoCfg(QStringLiteral("Propietario")), QString::number(perfil));
        EXPECT_EQ(cuenta(QStringLiteral("SELECT PerfilId FROM Usuarios WHERE Nom_Usu = ?"), {kUsuario}), perfil);
        EXPECT_EQ(startup::leeParamInicioGuardados().iPerfilAcceso, perfil);
        EXPECT_EQ(cuenta(QStringLiteral("SELECT count(*) FROM CATCLUES WHERE CLUES = ?"), {kClues}), 1);
        EXPECT_EQ(cuenta(QStringLiteral("SELECT count(*) FROM DEFUNCIONES")), 0);
        EXPECT_EQ(cuenta(QStringLiteral("SELECT count(*) FROM DEFFETAL")), 0);
    }

    // ---- keying ----

    void capturaDefuncion() {
        capture::frmCapCerDef w;
        capture::CaptureController &c = w.controller();
        ASSERT_TRUE(c.startBrowsing());
        hojas.answers.enqueue(search::SheetTypeAnswer::choose(QStringLiteral("1")));
        c.cmdMenu_Click(4);  // Alta
        ASSERT_TRUE(c.bModoAlta) << op.mensajes().toStdString();
        for (const Tecla &t : kDefuncion) {
            if (t.fecha && !w.isEnabled(capture::CaptureController::mskId(t.indice))) {
                EXPECT_EQ(w.dateText(t.indice), q(t.valor)) << "locked date " << t.indice;
                continue;
            }
            if (t.fecha) {
                w.putDateText(t.indice, q(t.valor));
                EXPECT_TRUE(c.reglaFecha(t.indice)) << "date " << t.indice << ": " << op.mensajes().toStdString();
                continue;
            }
            // A box the keyed data locked holds the value its reaction wrote.
            if (!c.txtOn(t.indice)) {
                EXPECT_EQ(c.txt(t.indice), q(t.valor)) << "locked box " << t.indice;
                continue;
            }
            c.setTxt(t.indice, q(t.valor));
            EXPECT_TRUE(c.reglaCampo(t.indice)) << "box " << t.indice << ": " << op.mensajes().toStdString();
        }
        c.setChk(2, 1);  // a case for epidemiological surveillance
        // Grabar: the folio and the date of death keyed again.
        folios.steps.enqueue(search::FolioStep::type(kFolioDefuncion, QStringLiteral("05/03/2012")));
        c.cmdMenu_Click(6);
        EXPECT_EQ(op.ui.lastMessage(), QStringLiteral("Registro guardado exitosamente")) << op.mensajes().toStdString();
        EXPECT_FALSE(c.bModoAlta);
    }

    void capturaFetal() {
        fetal_capture::frmCapCerDefFetal w;
        fetal_capture::FetalController &f = w.controller();
        ASSERT_TRUE(f.Carga()) << op.mensajes().toStdString();
        f.Activa();
        hojas.answers.enqueue(search::SheetTypeAnswer::choose(QStringLiteral("1")));
        f.Alta();
        ASSERT_EQ(f.estado(), fetal_capture::EstadoFetal::Nuevo) << op.mensajes().toStdString();
        w.ponTexto(QStringLiteral("txtFolio"), kFolioFetal);
        ASSERT_TRUE(f.txtFolio_Validate()) << op.mensajes().toStdString();
        w.ponFecha(QStringLiteral("dtpFecha_8"), QDate(2012, 3, 5));
        w.ponHora(QTime(8, 5));
        for (const Control &c : kFetal) {
            const QString nombre = q(c.nombre);
            if (c.codigo != -2) {
                f.ponLista(nombre, c.codigo);
                EXPECT_EQ(w.lista(nombre), c.codigo) << c.nombre << " has no entry " << c.codigo;
                continue;
            }
            w.ponTexto(nombre, q(c.texto));
            EXPECT_TRUE(f.alSalir(nombre)) << c.nombre << ": " << op.mensajes().toStdString();
        }
        w.ponFecha(QStringLiteral("dtpFecha_37"), QDate(2012, 3, 6));
        f.Grabar();
        EXPECT_EQ(f.estado(), fetal_capture::EstadoFetal::Guardar) << op.mensajes().toStdString();
    }

    // ---- exchange ----

    // "Envío": the place fields keyed in the order given (a unit's are
    // locked), the package into the office's tray. Returns the package written.
    QString envia(Instalacion &i, const QList<std::pair<int, QString>> &lugar = {}) {
        op.ui.clear();
        exchange::frmEnvios w(QStringLiteral("AGUASCALIENTES"));
        exchange::Envios &e = w.envios();
        e.carga();
        for (const auto &[caja, texto] : lugar) {
            EXPECT_TRUE(w.habilitada(caja)) << "send box " << caja;
            w.setTexto(caja, texto);
            EXPECT_TRUE(e.valida(caja)) << "send box " << caja << ": " << op.mensajes().toStdString();
        }
        w.setTexto(exchange::CajaCarpeta, i.bandeja());
        const QStringList antes = QDir(i.bandeja()).entryList(QDir::Files);
        EXPECT_TRUE(e.cmdAceptar()) << op.mensajes().toStdString();
        QStringList nuevos = QDir(i.bandeja()).entryList(QDir::Files);
        for (const QString &n : antes) nuevos.removeAll(n);
        if (nuevos.size() != 1) {
            ADD_FAILURE() << "packages written: " << nuevos.join(' ').toStdString();
            return {};
        }
        EXPECT_TRUE(nuevos.first().startsWith(QStringLiteral("ENVIOCD")));
        // What the package holds, as the closing message counts it.
        EXPECT_TRUE(op.ui.lastMessage().contains(QStringLiteral("Total DEFUNCIONES = 1\r\rTotal DEFUNCIONES FETALES = 1")))
            << op.mensajes().toStdString();
        EXPECT_TRUE(op.alertas().isEmpty()) << op.alertas().join(QStringLiteral(" | ")).toStdString();
        return QDir(i.bandeja()).filePath(nuevos.first());
    }

    // "Recepción": one of the two buttons over a package.
    exchange::ResultadoRecepcion recibe(const QString &paquete, bool fetal) {
        exchange::frmRecepcion w(QStringLiteral("AGUASCALIENTES"));
        w.setPaquete(paquete);
        w.recepciones().recibe(fetal);
        return w.recepciones().ultimo();
    }

    Operador op;
    catalog::ScriptedPickerOpener picker;
    search::ScriptedSheetTypeOpener hojas;
    search::ScriptedFolioOpener folios;
    Revisor revisor;
    duvo::test::ScopedEnv home{"DUVO_HOME", QByteArray()};
    QDateTime ahora{QDate(2012, 6, 15), QTime(10, 0)};
    std::unique_ptr<startup::StartupSequence> arranque;

    Instalacion unidad{"unidad"};
    Instalacion jurisdiccion{"jurisdiccion"};
    Instalacion estado{"estado"};
};

TEST_F(OfficeRoad, CertificatesTravelFromTheUnitToTheStateAndBack) {
    using exchange::ResultadoRecepcion;
    // The questions an operator answers on this road; any other fails.
    op.espera(q("¿Desea cargar ahora un paquete de actualización de catálogos"), ui::Answer::Yes);
    op.espera(q("¿Desea crear la Base de Datos vacía?"), ui::Answer::Yes);
    op.espera(q(" Desea dar de alta un nuevo folio ? "), ui::Answer::Yes);
    op.espera(q(" Esta seguro Guardar la información ? "), ui::Answer::Yes);
    // A health unit cannot change what it saved.
    op.espera(q("Una vez guardado el registro no se permitirá su modificación o borrado"), ui::Answer::Yes);

    // ---- 1. Three first starts from empty folders.
    const QString ano = QStringLiteral("2012");
    ASSERT_TRUE(arranca(estado, {{Box::Ano, "2012"}, {Box::Perfil, "1"}, {Box::Institucion, "01"},
                                 {Box::Estado, "01"}}))
        << op.mensajes().toStdString();
    revisaConfiguracion(1, QStringLiteral("DUVO1201_01.mdb"));
    ASSERT_TRUE(arranca(jurisdiccion, {{Box::Ano, "2012"}, {Box::Perfil, "2"}, {Box::Institucion, "01"},
                                       {Box::Estado, "01"}, {Box::Jurisdiccion, "01"}}))
        << op.mensajes().toStdString();
    revisaConfiguracion(2, QStringLiteral("DUVO1201_0101.mdb"));
    ASSERT_TRUE(arranca(unidad, {{Box::Ano, "2012"}, {Box::Perfil, "3"}, {Box::Institucion, "01"},
                                 {Box::Estado, "01"}, {Box::Jurisdiccion, "88"}, {Box::Clues, "ASSSA000011"}}))
        << op.mensajes().toStdString();
    revisaConfiguracion(3, QStringLiteral("DUVO1201_ASSSA000011.mdb"));

    // ---- 2. The unit keys a death and a fetal death certificate.
    ahora = QDateTime(QDate(2012, 6, 15), QTime(11, 0));
    ASSERT_TRUE(arranca(unidad)) << op.mensajes().toStdString();
    capturaDefuncion();
    capturaFetal();
    EXPECT_EQ(foliosEn("DEFUNCIONES", "DEFFOLIO"), QStringList{kFolioDefuncion});
    EXPECT_EQ(foliosEn("DEFFETAL", "FETFOLIO"), QStringList{kFolioFetal});
    const QString huella = huellaDefuncion();
    EXPECT_EQ(huella, q("JUAN|PEREZ|1|72|ASSSA000011|CENTRO DE SALUD DE MUESTRA UNO (MUESTRA)|01|001|1|ASSSA000011"));
    EXPECT_EQ(db::scalar(db::cnBD(), QStringLiteral("SELECT PRODSEXO || '|' || MADEDAD FROM DEFFETAL")).toString(),
              QStringLiteral("2|22"));

    // ---- 3. The unit sends up.
    const QString deUnidad = envia(unidad);
    ASSERT_FALSE(deUnidad.isEmpty());

    // ---- 4. The jurisdiction receives it: new records only.
    ahora = QDateTime(QDate(2012, 6, 16), QTime(9, 0));
    ASSERT_TRUE(arranca(jurisdiccion)) << op.mensajes().toStdString();
    {
        const ResultadoRecepcion d = recibe(deUnidad, false);
        ASSERT_EQ(d.estado, ResultadoRecepcion::Estado::Recibida) << op.mensajes().toStdString();
        EXPECT_EQ(d.modo, exchange::ModoNuevos);
        EXPECT_EQ(d.remitente.perfil, 3);
        EXPECT_EQ(d.cuentas.nuevos, 1);
        const ResultadoRecepcion f = recibe(deUnidad, true);
        ASSERT_EQ(f.estado, ResultadoRecepcion::Estado::Recibida) << op.mensajes().toStdString();
        EXPECT_EQ(f.cuentas.nuevos, 1);
    }
    EXPECT_EQ(foliosEn("DEFUNCIONES", "DEFFOLIO"), QStringList{kFolioDefuncion});
    EXPECT_EQ(foliosEn("DEFFETAL", "FETFOLIO"), QStringList{kFolioFetal});
    EXPECT_EQ(huellaDefuncion(), huella);
    EXPECT_TRUE(op.alertas().isEmpty()) << op.alertas().join(QStringLiteral(" | ")).toStdString();

    // ---- 5. The jurisdiction sends up (its whole area) and down to the unit.
    const QString deJurisdiccion = envia(jurisdiccion);
    ASSERT_FALSE(deJurisdiccion.isEmpty());
    ahora = ahora.addSecs(60);
    const QString aUnidad = envia(jurisdiccion, {{exchange::CajaPerfil, QStringLiteral("3")},
                                                 {exchange::CajaSitio, QStringLiteral("01")},
                                                 {exchange::CajaEntidad, QStringLiteral("01")},
                                                 {exchange::CajaClues, kClues}});
    ASSERT_FALSE(aUnidad.isEmpty());

    // ---- 6. The state receives through its review.
    ahora = QDateTime(QDate(2012, 6, 17), QTime(9, 0));
    ASSERT_TRUE(arranca(estado)) << op.mensajes().toStdString();
    {
        const ResultadoRecepcion d = recibe(deJurisdiccion, false);
        ASSERT_EQ(d.estado, ResultadoRecepcion::Estado::Recibida) << op.mensajes().toStdString();
        EXPECT_EQ(d.modo, exchange::ModoRevision);
        EXPECT_EQ(d.remitente.perfil, 2);
        EXPECT_EQ(d.cuentas.revision.recibidos, 1);
        ASSERT_EQ(revisor.filas.size(), 1);
        EXPECT_EQ(revisor.filas.first().folio, kFolioDefuncion);
        EXPECT_TRUE(revisor.filas.first().esNueva());
        const ResultadoRecepcion f = recibe(deJurisdiccion, true);
        ASSERT_EQ(f.estado, ResultadoRecepcion::Estado::Recibida) << op.mensajes().toStdString();
        EXPECT_EQ(f.cuentas.revision.recibidos, 1);
    }
    EXPECT_EQ(foliosEn("DEFUNCIONES", "DEFFOLIO"), QStringList{kFolioDefuncion});
    EXPECT_EQ(foliosEn("DEFFETAL", "FETFOLIO"), QStringList{kFolioFetal});
    EXPECT_EQ(huellaDefuncion(), huella);
    EXPECT_TRUE(op.alertas().isEmpty()) << op.alertas().join(QStringLiteral(" | ")).toStdString();

    // ---- 7. The state has its deaths coded: an MMDS package goes to the
    // coder, whose result file (a dBASE table) comes back with the basic cause.
    {
        mmds::ParametrosPaquete p;
        p.consecutivo = QStringLiteral("0001");
        p.cantidad = QStringLiteral("1");
        p.folioInicial = kFolioDefuncion;
        const mmds::ResultadoPaquete r = mmds::generaPaquete(db::cnBD(), p, estado.bandeja(),
                                                             formats::CodePage::Windows1252, ahora.date());
        ASSERT_EQ(r.estado, mmds::ResultadoPaquete::Estado::Generado) << r.mensaje.toStdString();
        EXPECT_EQ(r.registros, 1);
        EXPECT_TRUE(QFileInfo::exists(r.ruta));

        const QString lot = QDir(estado.bandeja()).filePath(QStringLiteral("MMDS0001.lot"));
        const QMap<QString, QString> codificado{{QStringLiteral("FOLCERT"), kFolioDefuncion},
                                                {QStringLiteral("CAUSA11"), QStringLiteral("DIARREA Y GASTROENTERITIS")},
                                                {QStringLiteral("CODCAU11"), QStringLiteral("A09X")},
                                                {QStringLiteral("CAUSADEF"), QStringLiteral("A09")},
                                                {QStringLiteral("DESDOBLA"), QStringLiteral("X")}};
        QList<formats::DbfField> campos;
        QList<QVariant> valores;
        for (const QString &c : mmds::camposResultado()) {
            campos << formats::DbfField{c, 'C', c.startsWith(QLatin1String("CAUSA")) ? 120 : 50, 0};
            valores << codificado.value(c);
        }
        formats::DbfWriter w;
        QString e;
        ASSERT_TRUE(w.open(lot, campos, ahora.date(), &e)) << e.toStdString();
        ASSERT_TRUE(w.appendRecord(valores, &e)) << e.toStdString();
        ASSERT_TRUE(w.close(&e)) << e.toStdString();
        op.ui.files << lot;
        mmds::recibeResultadoMMDS(db::cnBD(), estado.bandeja());
        EXPECT_EQ(db::scalar(db::cnBD(), QStringLiteral("SELECT DEFCAUSABAS FROM DEFUNCIONES")).toString(),
                  QStringLiteral("A09X"))
            << op.mensajes().toStdString();
        EXPECT_EQ(db::scalar(db::cnBD(), QStringLiteral("SELECT RECIBIDO FROM DEF_PAQUETESMMDS")).toString(),
                  QStringLiteral("Si"));
    }

    // ---- 8. A statistical report over the state's deaths.
    {
        report::RecordingPresenter mostrados;
        reportes::Selecciones s;
        s.reporte = QStringLiteral("Lista Detallada");
        s.tipoLugar = QStringLiteral("Residencia");
        s.entidades = {QStringLiteral("01  AGUASCALIENTES")};
        s.anio = ano;
        reportes::CorridaReporte corrida(db::cnBD());
        // REPLISTADO's rows with deaths, as "Clave Totales EDAD65": the cause
        // code, the total and the column of the deceased's age group.
        QStringList filas;
        corrida.alLlenar = [&filas](const reportes::Combinacion &) {
            QSqlQuery c(db::cnBD());
            c.exec(QStringLiteral("SELECT Clave, Totales, EDAD0 + EDAD1_4 + EDAD5_14 + EDAD15_24 + "
                                  "EDAD25_44 + EDAD45_64, EDAD65, EDAD_SI + EDAD_NE FROM REPLISTADO "
                                  "WHERE Totales > 0"));
            while (c.next())
                filas << QStringLiteral("%1 %2 %3 %4 %5")
                             .arg(c.value(0).toString(), c.value(1).toString(), c.value(2).toString(),
                                  c.value(3).toString(), c.value(4).toString());
        };
        ASSERT_TRUE(corrida.ejecuta(s)) << op.mensajes().toStdString();
        EXPECT_EQ(corrida.reportesMostrados(), 1);
        ASSERT_EQ(mostrados.shown.size(), 1);
        EXPECT_EQ(mostrados.shown.first().request.title, QStringLiteral("LISTA DETALLADA"));
        // One death of diarrhoea, among those of 65 and over; no other age.
        EXPECT_EQ(filas, QStringList{QStringLiteral("A09X 1 0 1 0")});
    }

    // ---- 9. The state's case list over the received deaths.
    {
        const QString libro = QDir(estado.bandeja()).filePath(QStringLiteral("EPIDEMIOLOGICAS.xlsx"));
        reportes::CamposCasos campos;
        campos.estado = QStringLiteral("01");
        const reportes::ResultadoCasos r =
            reportes::escribeCasos(db::cnBD(), reportes::ListaCasos::Epidemiologicas, campos, libro);
        ASSERT_TRUE(r.ok) << r.numero << " " << r.descripcion.toStdString();
        EXPECT_EQ(r.filas, 1);
        QStringList hojas;
        QString e;
        ASSERT_TRUE(formats::listXlsxSheets(libro, &hojas, &e)) << e.toStdString();
        EXPECT_EQ(hojas, reportes::hojasCasos(reportes::ListaCasos::Epidemiologicas));
        formats::XlsxSheetData hoja;
        ASSERT_TRUE(formats::readXlsxSheet(libro, hojas.value(0), &hoja, &e)) << e.toStdString();
        ASSERT_EQ(hoja.rows.size(), 2);  // headings and the one death
        QStringList celdas;
        for (const QVariant &v : hoja.rows.at(1)) celdas << v.toString();
        EXPECT_TRUE(celdas.contains(kFolioDefuncion)) << celdas.join('|').toStdString();
    }

    // ---- 10. The state's backup of its certificates.
    {
        class Dialogo : public maintenance::RespaldoForm {
        public:
            explicit Dialogo(QString c) : carpeta_(std::move(c)) {}
            maintenance::NivelRespaldo nivel() const override { return maintenance::NivelRespaldo::Estado; }
            maintenance::TablasRespaldo tablas() const override {
                return maintenance::TablasRespaldo::DefuncionesFetales;
            }
            QString carpeta() const override { return carpeta_; }
            void setCarpeta(const QString &c) override { carpeta_ = c; }
            void cierra() override {}

        private:
            QString carpeta_;
        } dialogo(estado.bandeja());
        ASSERT_TRUE(maintenance::prRespaldaBD(dialogo)) << op.mensajes().toStdString();
        const QString copia = QDir(estado.bandeja()).filePath(
            maintenance::nombreRespaldo(maintenance::NivelRespaldo::Estado,
                                        maintenance::TablasRespaldo::DefuncionesFetales, ano, QStringLiteral("01")));
        ASSERT_TRUE(QFileInfo::exists(copia)) << copia.toStdString();
        QString e;
        ASSERT_TRUE(db::openFile(copia, QStringLiteral("road_respaldo"), &e)) << e.toStdString();
        {
            QSqlDatabase r = QSqlDatabase::database(QStringLiteral("road_respaldo"));
            EXPECT_EQ(db::scalar(r, QStringLiteral("SELECT group_concat(DEFFOLIO) FROM DEFUNCIONES")).toString(),
                      kFolioDefuncion);
            EXPECT_EQ(db::scalar(r, QStringLiteral("SELECT group_concat(FETFOLIO) FROM DEFFETAL")).toString(),
                      kFolioFetal);
        }
        db::closeConnection(QStringLiteral("road_respaldo"));
    }
    EXPECT_TRUE(op.alertas().isEmpty()) << op.alertas().join(QStringLiteral(" | ")).toStdString();

    // ---- 11. The unit receives what its jurisdiction sent down: a replacement.
    op.espera(q("¿Desea continuar?"), ui::Answer::Yes);
    ahora = QDateTime(QDate(2012, 6, 18), QTime(9, 0));
    ASSERT_TRUE(arranca(unidad)) << op.mensajes().toStdString();
    {
        const ResultadoRecepcion d = recibe(aUnidad, false);
        ASSERT_EQ(d.estado, ResultadoRecepcion::Estado::Recibida) << op.mensajes().toStdString();
        EXPECT_EQ(d.modo, exchange::ModoReemplazo);
        EXPECT_EQ(d.remitente.perfil, 2);
        EXPECT_EQ(d.cuentas.copiados, 1);
        EXPECT_EQ(d.cuentas.nuevos, 0);
        const ResultadoRecepcion f = recibe(aUnidad, true);
        ASSERT_EQ(f.estado, ResultadoRecepcion::Estado::Recibida) << op.mensajes().toStdString();
        EXPECT_EQ(f.cuentas.copiados, 1);
    }
    EXPECT_EQ(foliosEn("DEFUNCIONES", "DEFFOLIO"), QStringList{kFolioDefuncion});
    EXPECT_EQ(foliosEn("DEFFETAL", "FETFOLIO"), QStringList{kFolioFetal});
    EXPECT_EQ(huellaDefuncion(), huella);
    EXPECT_TRUE(op.alertas().isEmpty()) << op.alertas().join(QStringLiteral(" | ")).toStdString();

    // ---- 12. Whatever the three programs made in their data folders (the
    // folders, databases, packages kept, locks) is their user's alone.
    sale();
    const QFileDevice::Permissions ajenos = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                            QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
    for (const Instalacion *i : {&unidad, &jurisdiccion, &estado}) {
        QDirIterator it(i->datos(), QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        QStringList hechos;
        while (it.hasNext()) {
            const QFileInfo fi(it.next());
            hechos << fi.fileName();
            EXPECT_EQ(fi.permissions() & ajenos, QFileDevice::Permissions()) << fi.filePath().toStdString();
        }
        EXPECT_TRUE(hechos.contains(QStringLiteral("Datos")) && hechos.contains(QStringLiteral("DUVO0000.mdb")))
            << hechos.join(' ').toStdString();
    }
}

}  // namespace duvo::road
