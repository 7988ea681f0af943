// The selection of a send walked whole: for every profile of the send window,
// records whose own place (state, site, state and jurisdiction of death,
// health unit), whose capture stamps of creation or of the last change
// (institution, state, jurisdiction, level, municipality, health unit) and
// whose reception history match the window's fields or not, each one case:
// in the package or not. For the external causes' send, every edge of the
// period, of the coded dates and of the basic cause.
//
// Each table is sent once and every row checked by its folio (SCOPED_TRACE
// names the case); a record that matches nothing of its case carries places
// and stamps that match no field.
#include <gtest/gtest.h>

#include <QStringList>
#include <map>
#include <string>
#include <vector>

#include "send_fixture.h"
#include "table_rows.h"

using namespace duvo;
using namespace duvo::exchange;
using namespace duvo::exchange::pruebas;

namespace {

using Columnas = std::vector<std::pair<const char *, const char *>>;

// A record that no field of any table below selects: state 09 (the
// installation's, so that only the state box keeps it out of a blank profile's
// send), every place and stamp elsewhere.
const Columnas kNinguno = {
    {"CEDOCAPT", "09"},         {"DEFSITIO", "98"},        {"DEFENT_DEF", "15"},       {"DEFJUR_DEF", "08"},
    {"DEFCLUES", "OCSSA000000"}, {"DEFNIVCAPT_CRE", "9"},  {"DEFINSTCAPT_CRE", "98"},  {"DEFEDOCAPT_CRE", "15"},
    {"DEFJURCAPT_CRE", "08"},   {"DEFMPOCAPT_CRE", "999"}, {"DEFCLUESCAPT_CRE", "OCSSA000000"},
    {"DEFNIVCAPT", "9"},        {"DEFINSTCAPT", "98"},     {"DEFEDOCAPT", "15"},       {"DEFJURCAPT", "08"},
    {"DEFMPOCAPT", "999"},      {"DEFCLUESCAPT", "OCSSA000000"}, {"DEFCAUSABAS", "I219"},
    {"DEFFECH_DEF", "15/03/2012"}};

// One record of a selection table. caso names it in failure output, and cambios overrides
// kNinguno's columns. historia, when not empty, adds one history row. enviado says whether its
// folio must be in the package exactly once.
struct Fila {
    const char *caso;
    Columnas cambios;   // over kNinguno
    Columnas historia;  // a history row of its folio (empty: none), over kNinguno's stamps
    bool enviado;
};

// One send window and its records. estado, perfil, sitio, entidad, jur, mpo and clues go into the
// window's boxes of the same name, an empty text leaving a box blank. Each table runs as its own
// test.
struct TablaSeleccion {
    const char *nombre;
    const char *estado, *perfil, *sitio, *entidad, *jur, *mpo, *clues;
    std::vector<Fila> filas;
    std::string nombreFila() const { return nombre; }
};

// The history row's stamps start as kNinguno's.
const char *const kSellos[] = {"DEFNIVCAPT_CRE", "DEFINSTCAPT_CRE", "DEFEDOCAPT_CRE", "DEFJURCAPT_CRE",
                               "DEFMPOCAPT_CRE", "DEFCLUESCAPT_CRE", "DEFNIVCAPT",    "DEFINSTCAPT",
                               "DEFEDOCAPT",     "DEFJURCAPT",      "DEFMPOCAPT",     "DEFCLUESCAPT"};

// In these tables, a record's own place counts only when its capture state equals the state box,
// as the "otra entidad de captura" rows show, except in the national table with state 36. Matching
// creation or modification stamps, or a matching history row, send a record from any capture
// state. Perfil4 with municipality 777 takes the level-4 forensic stamps of any municipality of
// state 09. With a blank profile only the capture state decides: 09 keeps out state 15 even when
// every place matches, while 36, 99 and an empty state send it.
const TablaSeleccion kTablas[] = {
    {"Perfil0_Sitio01_Nacional", "36", "0", "01", "", "", "", "", {
        {"sitio de ocurrencia", {{"DEFSITIO", "01"}}, {}, true},
        {"sitio de ocurrencia, otra entidad de captura", {{"DEFSITIO", "01"}, {"CEDOCAPT", "15"}}, {}, true},
        {"otro sitio", {{"DEFSITIO", "02"}}, {}, false},
        {"institución de creación", {{"DEFINSTCAPT_CRE", "01"}}, {}, true},
        {"institución de la última modificación", {{"DEFINSTCAPT", "01"}}, {}, true},
        {"historia: institución de creación", {}, {{"DEFINSTCAPT_CRE", "01"}}, true},
        {"historia: institución de la modificación", {}, {{"DEFINSTCAPT", "01"}}, true},
        {"historia de otra institución", {}, {{"DEFINSTCAPT_CRE", "02"}}, false},
        {"nada coincide", {}, {}, false},
    }},
    {"Perfil1_Sitio01_Entidad09", "09", "1", "01", "09", "", "", "", {
        {"lugar propio", {{"DEFSITIO", "01"}, {"DEFENT_DEF", "09"}}, {}, true},
        {"lugar propio, otra entidad de captura", {{"DEFSITIO", "01"}, {"DEFENT_DEF", "09"}, {"CEDOCAPT", "15"}}, {}, false},
        {"lugar propio, otro sitio", {{"DEFSITIO", "02"}, {"DEFENT_DEF", "09"}}, {}, false},
        {"lugar propio, otra entidad de defunción", {{"DEFSITIO", "01"}, {"DEFENT_DEF", "14"}}, {}, false},
        {"sellos de creación", {{"DEFINSTCAPT_CRE", "01"}, {"DEFEDOCAPT_CRE", "09"}}, {}, true},
        {"sellos de la modificación", {{"DEFINSTCAPT", "01"}, {"DEFEDOCAPT", "09"}}, {}, true},
        {"institución de creación, entidad de la modificación", {{"DEFINSTCAPT_CRE", "01"}, {"DEFEDOCAPT", "09"}}, {},
         true},
        {"sellos de creación, otra entidad de captura",
         {{"DEFINSTCAPT_CRE", "01"}, {"DEFEDOCAPT_CRE", "09"}, {"CEDOCAPT", "15"}}, {}, true},
        {"sólo la institución", {{"DEFINSTCAPT_CRE", "01"}}, {}, false},
        {"sólo la entidad", {{"DEFEDOCAPT_CRE", "09"}}, {}, false},
        {"historia con ambos sellos", {}, {{"DEFINSTCAPT_CRE", "01"}, {"DEFEDOCAPT_CRE", "09"}}, true},
        {"historia de otra entidad", {}, {{"DEFINSTCAPT", "01"}, {"DEFEDOCAPT", "14"}}, false},
        // Its own place neither met nor failed (a Null site): its stamps send it.
        {"sitio nulo, sellos de creación",
         {{"DEFSITIO", nullptr}, {"DEFENT_DEF", "09"}, {"DEFINSTCAPT_CRE", "01"}, {"DEFEDOCAPT_CRE", "09"}}, {}, true},
        {"nada coincide", {}, {}, false},
    }},
    {"Perfil2_Entidad09_Jurisdiccion03", "09", "2", "", "09", "03", "", "", {
        {"lugar propio", {{"DEFENT_DEF", "09"}, {"DEFJUR_DEF", "03"}}, {}, true},
        {"lugar propio, otra jurisdicción", {{"DEFENT_DEF", "09"}, {"DEFJUR_DEF", "05"}}, {}, false},
        {"lugar propio, otra entidad de defunción", {{"DEFENT_DEF", "14"}, {"DEFJUR_DEF", "03"}}, {}, false},
        {"lugar propio, otra entidad de captura", {{"DEFENT_DEF", "09"}, {"DEFJUR_DEF", "03"}, {"CEDOCAPT", "15"}}, {},
         false},
        {"sellos de creación", {{"DEFEDOCAPT_CRE", "09"}, {"DEFJURCAPT_CRE", "03"}}, {}, true},
        {"sellos de la modificación", {{"DEFEDOCAPT", "09"}, {"DEFJURCAPT", "03"}}, {}, true},
        {"entidad de creación, jurisdicción de la modificación", {{"DEFEDOCAPT_CRE", "09"}, {"DEFJURCAPT", "03"}}, {},
         true},
        {"sellos de otra jurisdicción", {{"DEFEDOCAPT_CRE", "09"}, {"DEFJURCAPT_CRE", "05"}}, {}, false},
        {"sellos de otra entidad", {{"DEFEDOCAPT_CRE", "14"}, {"DEFJURCAPT_CRE", "03"}}, {}, false},
        {"historia con ambos sellos", {}, {{"DEFEDOCAPT", "09"}, {"DEFJURCAPT", "03"}}, true},
        {"historia de otra jurisdicción", {}, {{"DEFEDOCAPT_CRE", "09"}, {"DEFJURCAPT_CRE", "05"}}, false},
        {"lugar propio y sellos: una vez", {{"DEFENT_DEF", "09"}, {"DEFJUR_DEF", "03"}, {"DEFEDOCAPT_CRE", "09"},
                                             {"DEFJURCAPT_CRE", "03"}}, {{"DEFEDOCAPT_CRE", "09"}, {"DEFJURCAPT_CRE", "03"}},
         true},
        {"nada coincide", {}, {}, false},
    }},
    {"Perfil3_Clues", "09", "3", "", "", "", "", "DFSSA000003", {
        {"unidad de ocurrencia", {{"DEFCLUES", "DFSSA000003"}}, {}, true},
        {"unidad de ocurrencia, otra entidad de captura", {{"DEFCLUES", "DFSSA000003"}, {"CEDOCAPT", "15"}}, {}, false},
        {"otra unidad de ocurrencia", {{"DEFCLUES", "DFSSA000004"}}, {}, false},
        {"unidad de creación", {{"DEFCLUESCAPT_CRE", "DFSSA000003"}}, {}, true},
        {"unidad de la modificación", {{"DEFCLUESCAPT", "DFSSA000003"}}, {}, true},
        {"historia: unidad de creación", {}, {{"DEFCLUESCAPT_CRE", "DFSSA000003"}}, true},
        {"historia de otra unidad", {}, {{"DEFCLUESCAPT", "DFSSA000004"}}, false},
        {"nada coincide", {}, {}, false},
    }},
    {"Perfil4_Entidad09_Municipio010", "09", "4", "08", "09", "88", "010", "", {
        {"sitio 44", {{"DEFSITIO", "44"}}, {}, true},
        {"sitio 44, otra entidad de captura", {{"DEFSITIO", "44"}, {"CEDOCAPT", "15"}}, {}, false},
        {"creado por el forense del municipio",
         {{"DEFEDOCAPT_CRE", "09"}, {"DEFNIVCAPT_CRE", "4"}, {"DEFMPOCAPT_CRE", "010"}}, {}, true},
        {"modificado por el forense del municipio", {{"DEFEDOCAPT", "09"}, {"DEFNIVCAPT", "4"}, {"DEFMPOCAPT", "010"}},
         {}, true},
        {"forense de otro municipio", {{"DEFEDOCAPT_CRE", "09"}, {"DEFNIVCAPT_CRE", "4"}, {"DEFMPOCAPT_CRE", "020"}},
         {}, false},
        {"otro nivel en el municipio", {{"DEFEDOCAPT_CRE", "09"}, {"DEFNIVCAPT_CRE", "3"}, {"DEFMPOCAPT_CRE", "010"}},
         {}, false},
        {"forense de otra entidad", {{"DEFEDOCAPT_CRE", "14"}, {"DEFNIVCAPT_CRE", "4"}, {"DEFMPOCAPT_CRE", "010"}}, {},
         false},
        // The state and the level must be of the same capture place.
        {"entidad de creación, nivel de la modificación",
         {{"DEFEDOCAPT_CRE", "09"}, {"DEFNIVCAPT", "4"}, {"DEFMPOCAPT_CRE", "010"}}, {}, false},
        {"historia del forense del municipio", {},
         {{"DEFEDOCAPT", "09"}, {"DEFNIVCAPT", "4"}, {"DEFMPOCAPT", "010"}}, true},
        {"historia de otro municipio", {},
         {{"DEFEDOCAPT_CRE", "09"}, {"DEFNIVCAPT_CRE", "4"}, {"DEFMPOCAPT_CRE", "020"}}, false},
        {"nada coincide", {}, {}, false},
    }},
    {"Perfil4_Entidad09_OficinaEstatal777", "09", "4", "08", "09", "88", "777", "", {
        {"forense de un municipio", {{"DEFEDOCAPT_CRE", "09"}, {"DEFNIVCAPT_CRE", "4"}, {"DEFMPOCAPT_CRE", "020"}}, {},
         true},
        {"forense de otro municipio", {{"DEFEDOCAPT", "09"}, {"DEFNIVCAPT", "4"}, {"DEFMPOCAPT", "030"}}, {}, true},
        {"otro nivel", {{"DEFEDOCAPT_CRE", "09"}, {"DEFNIVCAPT_CRE", "3"}}, {}, false},
        {"forense de otra entidad", {{"DEFEDOCAPT_CRE", "14"}, {"DEFNIVCAPT_CRE", "4"}}, {}, false},
        {"nada coincide", {}, {}, false},
    }},
    {"SinPerfil_Entidad09", "09", "", "01", "09", "03", "010", "DFSSA000003", {
        {"capturado en la entidad", {}, {}, true},
        {"capturado en otra entidad, todo lo demás de aquí",
         {{"CEDOCAPT", "15"}, {"DEFSITIO", "01"}, {"DEFENT_DEF", "09"}, {"DEFJUR_DEF", "03"},
          {"DEFINSTCAPT_CRE", "01"}, {"DEFEDOCAPT_CRE", "09"}, {"DEFJURCAPT_CRE", "03"},
          {"DEFCLUESCAPT_CRE", "DFSSA000003"}}, {{"DEFEDOCAPT_CRE", "09"}, {"DEFJURCAPT_CRE", "03"}}, false},
    }},
    {"SinPerfil_Nacional36", "36", "", "", "", "", "", "", {
        {"capturado en la entidad", {}, {}, true},
        {"capturado en otra entidad", {{"CEDOCAPT", "15"}}, {}, true},
    }},
    {"SinPerfil_Entidad99", "99", "", "", "", "", "", "", {
        {"capturado en otra entidad", {{"CEDOCAPT", "15"}}, {}, true},
    }},
    {"SinPerfil_EntidadVacia", "", "", "", "", "", "", "", {
        {"capturado en otra entidad", {{"CEDOCAPT", "15"}}, {}, true},
    }},
};

// Writes the table's records (folio = the row's number) and their history.
void escribe(const std::vector<Fila> &filas) {
    // Each row i becomes folio i + 1, zero-padded to nine digits; the third row is 000000003. Rows
    // recomputes the same number when checking.
    for (size_t i = 0; i < filas.size(); ++i) {
        const QString folio = QStringLiteral("%1").arg(i + 1, 9, 10, QLatin1Char('0'));
        std::map<QString, QString> c;
        // kNinguno is written first, then the case's changes over it. The Null-site case passes
        // nullptr here, which becomes a null QString.
        for (const auto &[k, v] : kNinguno) c[QLatin1String(k)] = QString::fromUtf8(v);
        for (const auto &[k, v] : filas[i].cambios) c[QLatin1String(k)] = QString::fromUtf8(v);
        QVariantMap m;
        for (const auto &[k, v] : c) m.insert(k, v);
        defuncion(folio, QStringLiteral("1"), m);
        // Without history, the record stands alone.
        if (filas[i].historia.empty()) continue;
        std::map<QString, QString> h;
        // The history row starts from the record's own stamps after its changes, not only from
        // kNinguno's. In "lugar propio y sellos: una vez", both the record and its history match,
        // and the check for exactly one copy shows the folio is written only once.
        for (const char *s : kSellos) h[QLatin1String(s)] = c[QLatin1String(s)];
        for (const auto &[k, v] : filas[i].historia) h[QLatin1String(k)] = QString::fromUtf8(v);
        QStringList cols{QStringLiteral("DEFFOLIO")};
        QVariantList vals{folio};
        // The comma operator appends the column and its value in one step, keeping both lists in
        // the map's key order.
        for (const auto &[k, v] : h) cols << k, vals << v;
        insertaFila(QStringLiteral("DEFUNCIONES_BITACORA"), cols, vals);
    }
}

// The folios of the package's DEFUNCIONES, each as often as it stands there.
std::multiset<QString> foliosDelPaquete(QSqlDatabase d) {
    // A multiset keeps duplicates, so a folio written twice counts 2 and fails the check for
    // exactly one.
    std::multiset<QString> r;
    QSqlQuery q(d);
    q.exec(QStringLiteral("SELECT DEFFOLIO FROM DEFUNCIONES"));
    while (q.next()) r.insert(q.value(0).toString());
    return r;
}

// Each instance gets a fresh EnvioBase fixture and one TablaSeleccion; folios restart at 000000001
// in every table.
class SeleccionTabla : public EnvioBase, public ::testing::WithParamInterface<TablaSeleccion> {};

TEST_P(SeleccionTabla, Rows) {
    const TablaSeleccion &t = GetParam();
    escribe(t.filas);
    // escribe's ASSERTs only leave the helper, so a failed write is caught here before any send is
    // made.
    if (HasFatalFailure()) return;
    session().iPerfilAcceso = 0;
    // All seven boxes are set from the table, blank ones to an empty text.
    forma.textos[CajaEstado] = QString::fromUtf8(t.estado);
    forma.textos[CajaPerfil] = QString::fromUtf8(t.perfil);
    forma.textos[CajaSitio] = QString::fromUtf8(t.sitio);
    forma.textos[CajaEntidad] = QString::fromUtf8(t.entidad);
    forma.textos[CajaJurisdiccion] = QString::fromUtf8(t.jur);
    forma.textos[CajaMunicipio] = QString::fromUtf8(t.mpo);
    forma.textos[CajaClues] = QString::fromUtf8(t.clues);
    // On failure, the last message shown is printed.
    ASSERT_TRUE(forma.envios.prGeneraEnvio()) << u.lastMessage().toStdString();
    QSqlDatabase d = abrePaquete();
    const std::multiset<QString> enviados = foliosDelPaquete(d);
    // The handle is dropped before cierraPaquete, so this test holds no copy of the connection
    // when the package is closed.
    d = QSqlDatabase();
    cierraPaquete();
    for (size_t i = 0; i < t.filas.size(); ++i) {
        SCOPED_TRACE(t.filas[i].caso);
        const QString folio = QStringLiteral("%1").arg(i + 1, 9, 10, QLatin1Char('0'));
        // Expected rows must appear exactly once, and the others not at all.
        EXPECT_EQ(enviados.count(folio), t.filas[i].enviado ? 1u : 0u);
    }
    // Every table folio already counted 0 or 1, so this fails only when foreign folios outnumber
    // the rows left out.
    EXPECT_LE(enviados.size(), t.filas.size());
}

// Runs Rows once for each table in kTablas.
INSTANTIATE_TEST_SUITE_P(Seleccion, SeleccionTabla, ::testing::ValuesIn(kTablas), NombreFila());

// ---------------------------------------------------------------- external causes

struct FilaCausas {
    const char *caso;
    const char *fecha, *causa, *estado;  // date of death, basic cause (nullptr: Null), capture state
    bool en09, en36;                     // sent by the state 09, by the national state box
};

// The period 01/03/2012 to 30/04/2012: the months 03 and 04 of 2012.
const FilaCausas kCausas[] = {
    {"el día antes del periodo", "29/02/2012", "X599", "09", false, false},
    {"el primer día", "01/03/2012", "X599", "09", true, true},
    {"el último día", "30/04/2012", "X599", "09", true, true},
    {"el día después", "01/05/2012", "X599", "09", false, false},
    {"el año anterior", "15/03/2011", "X599", "09", false, false},
    {"fecha del todo ignorada", "99/99/9999", "X599", "09", true, true},
    {"día y mes ignorados del año", "99/99/2012", "X599", "09", true, true},
    {"día y mes ignorados de otro año", "99/99/2011", "X599", "09", false, false},
    {"no especificada", "88/88/8888", "X599", "09", true, true},
    {"día ignorado del mes anterior al periodo", "99/02/2012", "X599", "09", false, false},
    {"día ignorado del primer mes", "99/03/2012", "X599", "09", true, true},
    {"día ignorado del último mes", "99/04/2012", "X599", "09", true, true},
    {"día ignorado del mes siguiente", "99/05/2012", "X599", "09", false, false},
    {"día ignorado del mes en otro año", "99/03/2011", "X599", "09", false, false},
    {"mes ignorado de un día conocido", "15/99/2012", "X599", "09", false, false},
    {"causa V", "15/03/2012", "V019", "09", true, true},
    {"causa W", "15/03/2012", "W000", "09", true, true},
    {"causa Y", "15/03/2012", "Y200", "09", true, true},
    {"causa en minúscula", "15/03/2012", "x599", "09", true, true},
    {"otra causa", "15/03/2012", "I219", "09", false, false},
    {"causa vacía", "15/03/2012", "", "09", false, false},
    {"sin causa", "15/03/2012", nullptr, "09", false, false},
    {"otra causa con fecha codificada", "99/99/9999", "I219", "09", false, false},
    {"otra entidad de captura", "15/03/2012", "X599", "15", false, true},
    {"otra entidad, fecha codificada", "99/03/2012", "X599", "15", false, true},
};

// Parameterized by the state box, 09 or 36.
class CausasExternasTabla : public EnvioBase, public ::testing::WithParamInterface<const char *> {};

TEST_P(CausasExternasTabla, Rows) {
    const QString estado = QLatin1String(GetParam());
    // Each entry becomes folio index + 1, padded to nine digits. Only the capture state, the date
    // of death and the basic cause are set, and a nullptr cause is passed as an empty QVariant.
    for (size_t i = 0; i < std::size(kCausas); ++i) {
        const FilaCausas &f = kCausas[i];
        QVariantMap m;
        m.insert(QStringLiteral("CEDOCAPT"), QLatin1String(f.estado));
        m.insert(QStringLiteral("DEFFECH_DEF"), QLatin1String(f.fecha));
        m.insert(QStringLiteral("DEFCAUSABAS"), f.causa ? QVariant(QString::fromUtf8(f.causa)) : QVariant());
        defuncion(QStringLiteral("%1").arg(i + 1, 9, 10, QLatin1Char('0')), QStringLiteral("1"), m);
    }
    // The profile and place fields play no part.
    forma.textos[CajaEstado] = estado;
    // These values differ from the records' capture state 09, and the expectations below ignore
    // them.
    forma.textos[CajaPerfil] = QStringLiteral("2");
    forma.textos[CajaEntidad] = QStringLiteral("15");
    forma.textos[CajaJurisdiccion] = QStringLiteral("05");
    // The period runs from the first of March to the last day of April 2012. Known dates must fall
    // inside it. 99/03/2012 and 99/04/2012 pass by their month, 99/99/2012 by its year, and
    // 99/99/9999 and 88/88/8888 pass on the date alone. 15/99/2012, an unknown month with a known
    // day, is left out.
    forma.periodos[0] = QStringLiteral("01/03/2012");
    forma.periodos[1] = QStringLiteral("30/04/2012");
    ASSERT_TRUE(forma.envios.cmdCausasExternas()) << u.lastMessage().toStdString();
    QSqlDatabase d = abrePaquete();
    const std::multiset<QString> enviados = foliosDelPaquete(d);
    d = QSqlDatabase();
    cierraPaquete();
    size_t esperados = 0;
    for (size_t i = 0; i < std::size(kCausas); ++i) {
        SCOPED_TRACE(kCausas[i].caso);
        // Under state 36 the rows captured in state 15 are sent too; under 09 they are not.
        const bool enviado = estado == QLatin1String("36") ? kCausas[i].en36 : kCausas[i].en09;
        // The sum counts the expected folios: 11 of the 25 entries under 09, and 13 under 36.
        esperados += enviado;
        EXPECT_EQ(enviados.count(QStringLiteral("%1").arg(i + 1, 9, 10, QLatin1Char('0'))), enviado ? 1u : 0u);
    }
    // The closing message must end with that total, for example Total DEFUNCIONES = 11 for state
    // 09.
    EXPECT_TRUE(u.lastMessage().endsWith(QStringLiteral("Total DEFUNCIONES = ") + QString::number(esperados)))
        << u.lastMessage().toStdString();
}

// Names the two instances Entidad09 and Entidad36.
INSTANTIATE_TEST_SUITE_P(CausasExternas, CausasExternasTabla, ::testing::Values("09", "36"),
                         [](const ::testing::TestParamInfo<const char *> &i) {
                             return std::string("Entidad") + i.param;
                         });

}  // namespace
