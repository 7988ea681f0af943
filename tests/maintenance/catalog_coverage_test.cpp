// A new installation's template with the sample catalogue package loaded: every
// catalogue the program reads holds rows, and the fixed code lists of the fetal
// window hold the keys its rules name, where the rules expect them.
//
// The catalogues are not listed here by hand: they are every table of the
// schema that is no record, log or work table, together with every table that
// the look-ups, the fetal window's lists and the catalogue windows name. A new
// table is therefore a catalogue until it is said to be something else.
#include <gtest/gtest.h>

#include <QSet>
#include <QSqlDatabase>
#include <QSqlQuery>

#include "catalog_admin/cause_lists.h"
#include "catalog_admin/descriptor.h"
#include "catalog_admin/reference_tables.h"
#include "catalog_lookup/lookups.h"
#include "common/db/database.h"
#include "common/db/schema.h"
#include "common/paths.h"
#include "fetal_capture/fetal_rule_table.h"
#include "fetal_capture/pick_lists.h"
#include "fetal_capture/whole_check.h"
#include "maintenance/catalog_update.h"
#include "test_support.h"

using namespace duvo;

namespace {

const QString kSample = QStringLiteral(DUVO_SAMPLE_PACKAGE);

// Work tables of the schema, emptied and refilled by the run that uses them.
bool tablaDeTrabajo(const QString &t) {
    return t.compare(QLatin1String("TABDIN_DUVO"), Qt::CaseInsensitive) == 0;
}

class SampleTemplate : public ::testing::Test {
protected:
    void SetUp() override {
        QString e;
        ASSERT_TRUE(db::ensureTemplate(&e)) << e.toStdString();
        maintenance::UpdateOptions o;
        o.onlyBases = {QStringLiteral("DUVO0000.mdb")};
        const maintenance::UpdateResult r = maintenance::actualizaCatalogos(kSample, o);
        ASSERT_FALSE(r.failure) << r.detalle().toStdString();
        ASSERT_TRUE(db::openCnBD(paths::plantillaPath(), &e)) << e.toStdString();
    }
    void TearDown() override { db::closeCnBD(); }

    test::TempHome home;
};

}  // namespace

TEST_F(SampleTemplate, EveryCatalogueTheProgramReadsHoldsRows) {
    QSqlDatabase db = db::cnBD();
    QSet<QString> schema;  // upper-cased
    QMap<QString, QString> catalogos;  // upper-cased -> as named, with where it was named
    {
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec(QStringLiteral(
            "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%'")));
        while (q.next()) {
            const QString t = q.value(0).toString();
            schema.insert(t.toUpper());
            if (!maintenance::tablaProtegida(t) && !tablaDeTrabajo(t))
                catalogos.insert(t.toUpper(), t + QStringLiteral(" (schema)"));
        }
    }
    auto nombrada = [&](const QString &t, const char *donde) {
        const QString key = t.trimmed().toUpper();
        EXPECT_FALSE(maintenance::tablaProtegida(t) || tablaDeTrabajo(t))
            << t.toStdString() << " is read as a catalogue (" << donde << ")";
        if (!catalogos.contains(key)) catalogos.insert(key, t + QStringLiteral(" (") +
                                                                QString::fromLatin1(donde) +
                                                                QStringLiteral(")"));
    };
    for (const QString &t : catalog::catalogTables()) nombrada(t, "look-ups");
    for (const fetal_capture::DefCargador &c : fetal_capture::cargadores())
        nombrada(QString::fromLatin1(c.tabla), "fetal lists");
    namespace ca = catalog_admin;
    QVector<const ca::CatalogDescriptor *> ventanas = ca::allCatalogs();
    ventanas << &ca::catListaDetallada() << &ca::listaUno() << &ca::listaMX() << &ca::princCausas()
             << &ca::ocupHabitual() << &ca::catGBD() << &ca::padecimientos()
             << &ca::poblacion(ca::Nivel::Estado) << &ca::nacVivos(ca::Nivel::Estado)
             << &ca::semanasEpid() << &ca::catGpoEdad();
    for (const ca::CatalogDescriptor *d : ventanas)
        if (!d->table.isEmpty()) nombrada(d->table, "catalogue windows");

    QStringList faltan, vacias;
    for (auto it = catalogos.cbegin(); it != catalogos.cend(); ++it) {
        if (!schema.contains(it.key())) {
            faltan << it.value();
            continue;
        }
        if (db::scalar(db, QStringLiteral("SELECT count(*) FROM ") + db::ident(it.key())).toInt() == 0)
            vacias << it.value();
    }
    EXPECT_TRUE(faltan.isEmpty()) << "not in the schema: " << faltan.join(QStringLiteral(", ")).toStdString();
    EXPECT_TRUE(vacias.isEmpty()) << "empty: " << vacias.join(QStringLiteral(", ")).toStdString();
    // The look-ups alone name more than sixty catalogues: a derivation that
    // found almost nothing would prove nothing.
    EXPECT_GT(catalogos.size(), 60);
}

TEST_F(SampleTemplate, TheFetalListsHoldTheKeysTheRulesNameAtTheirPlaces) {
    using fetal_capture::Cargador;
    namespace k = fetal_capture::claves;
    struct Caso {
        Cargador lista;
        int clave;
        int posicion;  // in the list with its blank entry first; -1: anywhere
    };
    const Caso casos[] = {
        {Cargador::SiNoClave, k::kSi, 1},
        {Cargador::SiNoClave, k::kMadreNoVive, 2},
        {Cargador::SiNo, k::kSi, 1},
        {Cargador::SiNo, k::kNo, -1},
        {Cargador::SiNo, k::kSeIgnora, -1},
        {Cargador::ProductoEmbarazo, k::kProductoMultiple1, 2},
        {Cargador::ProductoEmbarazo, k::kProductoMultiple2, 3},
        {Cargador::Procedimiento, k::kProcedimientoNoAplica[0], 1},
        {Cargador::Procedimiento, k::kProcedimientoNoAplica[1], 2},
        {Cargador::Procedimiento, k::kProcedimientoNoAplica[2], 3},
        {Cargador::Procedimiento, k::kProcedimientoOtro, 4},
        {Cargador::Procedimiento, k::kProcedimientoSeIgnora, 5},
        {Cargador::ParentescoAgresor, k::kNoAplica, -1},
        {Cargador::ParentescoAgresor, k::kParentescosNoMenor[0], -1},
        {Cargador::ParentescoAgresor, k::kParentescosNoMenor[1], -1},
        {Cargador::ParentescoAgresor, k::kParentescosNoMenor[2], -1},
        {Cargador::ParentescoAgresor, k::kParentescosNoMenor[3], -1},
        {Cargador::EstadoConyugal, k::kEstadoConyugalCasada, -1},
        {Cargador::EstadoConyugal, k::kEstadoConyugalSeIgnora, -1},
        {Cargador::Escolaridad, k::kEscolaridadProfesional, -1},
        {Cargador::CertificadoPor, k::kCertificanteSinCedula[0], 5},
        {Cargador::CertificadoPor, k::kCertificanteSinCedula[1], 6},
        {Cargador::Afiliacion, k::kAfiliacionNinguna, 1},
        // The fetal reports count 1 as men and 2 as women.
        {Cargador::Sexo, 1, -1},
        {Cargador::Sexo, 2, -1},
    };
    for (const Caso &c : casos) {
        const char *nombre = fetal_capture::defCargador(c.lista).nombre;
        fetal_capture::ListaFetal l;
        ASSERT_TRUE(fetal_capture::cargaLista(db::cnBD(), c.lista, &l)) << nombre;
        const int en = fetal_capture::sbBuscaValorCbo(l, c.clave);
        EXPECT_GT(en, 0) << nombre << " lacks key " << c.clave;
        if (c.posicion >= 0) {
            EXPECT_EQ(en, c.posicion) << nombre << " key " << c.clave;
        }
    }
    // The cause kinds the picker serves: exactly three.
    fetal_capture::ListaFetal causas;
    ASSERT_TRUE(fetal_capture::cargaLista(db::cnBD(), Cargador::CausaFue, &causas));
    EXPECT_EQ(causas.size(), 4);
}

// The principal-causes report of the Mexican list shows its rows 997 and 998
// below the ranking with their descriptions from PRINCAU; ill-defined causes
// count under 998.
TEST_F(SampleTemplate, ThePrincipalCausesFixedRowsHaveDescriptions) {
    for (const char *fila : {"997", "998"}) {
        const QString d = db::scalar(db::cnBD(),
                                     QStringLiteral("SELECT Descrip FROM PRINCAU WHERE trim(principal) = ?"),
                                     {QString::fromLatin1(fila)})
                              .toString();
        EXPECT_FALSE(d.trimmed().isEmpty()) << fila;
    }
    EXPECT_EQ(db::scalar(db::cnBD(), QStringLiteral("SELECT trim(prinmorta) FROM CatCIE10 WHERE Clave = 'R99X'"))
                  .toString(),
              QStringLiteral("998"));
}
