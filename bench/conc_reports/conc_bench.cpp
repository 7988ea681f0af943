/*
 * Serves the concentrated-report benchmarks. principal parses the arguments, opens the national
 * year through abreAnioNacional, installs the report generators and warms the cache. It then hands
 * the round count to the caller's body, which builds Medida steps from corre and desnudo and
 * passes them to rondas and imprimeRazones. Cronometro replaces the report service's presenter for
 * the span of one corre call.
 */
#include "conc_bench.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <cstdio>

#include "bench_rounds.h"
#include "common/db/database.h"
#include "common/testing/scripted_ui.h"
#include "common/windows/application.h"
#include "legacy/concentrated/lista_detallada.h"
#include "reports_engine/report_service.h"

namespace duvo::bench::conc {

namespace {

// Made-up lists over the year's causes (CatCIE10, which gen_data fills): the
// Mexican list groups a cause by its first two characters, the principal-causes
// list by "P" and those two (a sub-cause adds the third), and a programme
// follows the letter. The chapters are the ICD-10 ones.
bool llenaListas() {
    QSqlDatabase db = db::cnBD();
    QStringList capitulos;
    // Two-digit ids: c = 3 gives ('03', 'CAPITULO 03').
    for (int c = 1; c <= 22; ++c)
        capitulos << QStringLiteral("('%1', 'CAPITULO %1')").arg(c, 2, 10, QLatin1Char('0'));
    // The order matters, since LISTAMX and PRINCAU are derived from LISTADET rows. For Clave
    // "a091": CAUSA A091, LM_MORTA A0, PRINMORTA PA09, and PROG_SUST1 is 65 % 12 + 1, giving "06".
    const QStringList sql = {
        QStringLiteral("INSERT OR IGNORE INTO Capitulo (IDCapitulo, Descrip) VALUES ") +
            capitulos.join(QStringLiteral(", ")),
        QStringLiteral("INSERT OR IGNORE INTO LISTADET (CAUSA, DESCRIP, LM_MORTA, PRINMORTA, "
                       "PROG_SUST1) SELECT upper(Clave), coalesce(Nombre, 'CAUSA ' || Clave), "
                       "upper(substr(Clave, 1, 2)), 'P' || upper(substr(Clave, 1, 3)), "
                       "printf('%02d', unicode(upper(Clave)) % 12 + 1) FROM CatCIE10"),
        QStringLiteral("INSERT OR IGNORE INTO LISTAMX (CAPITULO, GRUPO, DESCRIP_GRUPO) SELECT ") +
            legacy::concentrados::capituloDe(QStringLiteral("min(CAUSA)")) +
            QStringLiteral(", LM_MORTA, 'GRUPO ' || LM_MORTA FROM LISTADET GROUP BY LM_MORTA"),
        QStringLiteral("INSERT OR IGNORE INTO PRINCAU (principal, descrip, Desprinc) SELECT k, "
                       "'CAUSA PRINCIPAL ' || k, 'CAUSA PRINCIPAL ' || k FROM (SELECT DISTINCT "
                       "substr(PRINMORTA, 1, 3) AS k FROM LISTADET UNION SELECT PRINMORTA FROM "
                       "LISTADET UNION VALUES ('998'), ('999'))"),
    };
    QSqlError e;
    // All four statements share one transaction, so a failure leaves LISTADET empty rather than
    // half filled, which listasVacias would take as done.
    if (!db.transaction()) return false;
    for (const QString &s : sql)
        if (!db::exec(db, s, {}, &e)) {
            std::fprintf(stderr, "%s\n", qPrintable(db::errorText(e)));
            db.rollback();
            return false;
        }
    return db.commit();
}

bool listasVacias() {
    // Only LISTADET is checked; it is filled first and the other lists are derived from it.
    return db::scalar(db::cnBD(), QStringLiteral("SELECT count(*) FROM LISTADET")).toLongLong() == 0;
}

class Cronometro : public report::Presenter {
public:
    // The previous presenter is restored in the destructor, so an instance must live only around a
    // single report run.
    Cronometro() : previo_(report::reports().presenter()) { report::reports().setPresenter(this); }
    ~Cronometro() override { report::reports().setPresenter(previo_); }
    void present(std::shared_ptr<const report::Document> doc, const report::Request &r) override {
        // corre requires exactly one presentation per run.
        ++mostrados;
        // A null document counts as 0 rows.
        filas = doc ? doc->rowCount : 0;
        QElapsedTimer t;
        t.start();
        // The request is rendered again here and only this render is timed; ms accumulates if
        // present is called more than once.
        if (!report::reports().render(r).ok()) ++fallidos;
        ms += double(t.nsecsElapsed()) / 1e6;
    }
    int mostrados = 0, fallidos = 0, filas = 0;
    double ms = 0;

private:
    report::Presenter *previo_;
};

}  // namespace

bool abreAnioNacional(CertificateArgs &args) {
    // Read before openCertificates, which fills an empty path with the default file.
    const bool dada = !args.path.isEmpty();
    if (!openCertificates(args, QStringLiteral("duvo_bench_national_%1.mdb"), {QStringLiteral("--national")}))
        return false;
    // A named file, or one whose lists are already filled, is used as it stands.
    if (dada || !listasVacias()) return true;
    const QString nacional = args.path;
    // With rows 1200000, the copy is duvo_bench_conc_1200000.mdb.
    const QString copia = QDir::temp().filePath(QStringLiteral("duvo_bench_conc_%1.mdb").arg(args.rows));
    db::closeCnBD();
    if (!QFileInfo::exists(copia)) {
        std::printf("copying the national year to %s for the cause lists\n", qPrintable(copia));
        // Copying to .part and then renaming means an interrupted copy never leaves a file that
        // the exists check above would accept. The stale .part is removed because QFile::copy will
        // not overwrite an existing file.
        const QString a_medias = copia + QStringLiteral(".part");
        QFile::remove(a_medias);
        if (!QFile::copy(nacional, a_medias) || !QFile::rename(a_medias, copia)) {
            std::fprintf(stderr, "could not copy %s\n", qPrintable(nacional));
            return false;
        }
    }
    QString err;
    if (!db::openCnBD(copia, &err)) {
        std::fprintf(stderr, "%s\n", qPrintable(err));
        return false;
    }
    args.path = copia;
    // A copy left by an earlier run may already hold its lists.
    return !listasVacias() || llenaListas();
}

bool corre(const QString &ventana, const legacy::concentrados::Elecciones &e, double *paginas,
           int *filas) {
    Cronometro c;
    // A Listo result alone is not enough: exactly one presentation and no failed render are also
    // required.
    const bool ok = legacy::concentrados::ejecutaReporte(ventana, e) ==
                        legacy::concentrados::FinReporte::Listo &&
                    c.mostrados == 1 && c.fallidos == 0;
    *paginas = c.ms;
    *filas = c.filas;
    return ok;
}

long long desnudo(const QString &sql, const QVariantList &valores) {
    QSqlQuery q(db::cnBD());
    q.setForwardOnly(true);
    // -1 tells a failure apart from an empty result, though callers testing > 0 treat both alike.
    if (!db::execQuery(q, sql, valores)) return -1;
    long long filas = 0;
    while (q.next()) ++filas;
    return filas;
}

bool rondas(std::vector<Medida> &medidas, int cuantas) {
    printLoad("before");
    // Each round runs every measure once, so two rounds of the pair A, B run A B A B and a change
    // in load hits both sides.
    for (int r = 0; r < cuantas; ++r)
        for (Medida &m : medidas) {
            // A step that measures nothing apart leaves this negative, and its whole time is kept.
            double aparte = -1;
            QElapsedTimer t;
            t.start();
            if (!m.paso(&aparte)) {
                std::fprintf(stderr, "%s failed\n", m.nombre);
                // The first failure ends every round, and no medians are printed.
                return false;
            }
            const double ms = double(t.nsecsElapsed()) / 1e6;
            // A 900 ms run with 120 ms of layout stores 780 in ms and 120 in paginas.
            m.ms.push_back(aparte >= 0 ? ms - aparte : ms);
            if (aparte >= 0) m.paginas.push_back(aparte);
        }
    printLoad("after");
    for (const Medida &m : medidas) {
        // For an even count the upper middle is used: {1,2,3,4} gives 3.
        std::printf("%-36s median %8.1f ms  (", m.nombre, median(m.ms));
        for (double v : m.ms) std::printf(" %.1f", v);
        std::printf(" )");
        if (!m.paginas.empty()) std::printf("  report laid out: %.1f ms", median(m.paginas));
        std::printf("\n");
    }
    return true;
}

void imprimeRazones(const std::vector<Medida> &medidas) {
    // Pairs are (0,1), (2,3) and so on; an odd last measure is skipped. The 1.5x bound is only
    // printed, never checked.
    for (size_t i = 0; i + 1 < medidas.size(); i += 2)
        std::printf("ratio %-30s %.2fx (at most 1.5x)\n", medidas[i].nombre,
                    median(medidas[i].ms) / median(medidas[i + 1].ms));
}

int principal(int argc, char **argv, const QString &estado,
              const std::function<bool(int rondas)> &cuerpo) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    CertificateArgs args = readCertificateArgs(argc, argv, 1200000);
    // Taken out of rest before the application and the benchmark library read it.
    const int cuantas = int(takeNumber(args, "--rounds", 5));
    int n = args.restCount();
    ui::Application app(n, args.rest.data());
    if (!abreAnioNacional(args)) return 1;
    ui::ScriptedUi quiet;  // a box would wait for a click
    legacy::concentrados::installGeneradoresConcentrados();
    // The rows are discarded; this read only warms the cache with the same state filter the bare
    // statements use.
    desnudo(QStringLiteral("SELECT DEFCAUSABAS, count(*) FROM DEFUNCIONES WHERE DEFENT_DEF = ? GROUP BY 1"),
            {estado});
    return cuerpo(cuantas) ? 0 : 1;
}

}  // namespace duvo::bench::conc
