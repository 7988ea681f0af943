// The fetal reports by the mother's state of residence over a fixture of
// about thirty certificates of both forms: the rows checked against counts
// made here row by row, the run through a recording presenter, the no-data
// path, the state's name and the menu handler's trap.

#include <QAction>
#include <QFile>
#include <QMenu>
#include <QSettings>

#include "earlier_fetal_fixture.h"
#include "earlier_fetal/fetal_reports.h"
#include "reports_engine/report_service.h"
#include "startup/windows/main_window.h"

namespace duvo::earlier_fetal::test {
namespace {

struct Certificado {
    QVariant edo, sexo, atencion, certifico, hoja;
};

// Turns a null pointer into a null QVariant, which is bound as Null, and anything else into a
// Latin-1 string, so a nullptr entry in the tables below gives a Null column.
QVariant v(const char *t) {
    return t ? QVariant(QString::fromLatin1(t)) : QVariant();
}

// Thirty certificates: Null and empty states, "88" and "99", codes outside
// each list, Null counted columns, rows of the earlier and the current form.
QVector<Certificado> certificados() {
    // The four lists are 10, 7, 8 and 9 long and are each indexed by i modulo their own length, so
    // their combinations keep shifting over the 30 rows; row 3, for example, gets a Null state, a
    // Null sex, attention "4" and certifier "4", and only rows 0, 4, 8 … 28 get hoja "1".
    const char *edos[] = {"05", "05", "19", nullptr, "", "88", "99", "05", "01", "19"};
    const char *sexos[] = {"1", "2", "9", nullptr, "1", "2", "1"};
    const char *atenciones[] = {"1", "2", "3", "4", "8", nullptr, "9", "1"};
    const char *certificantes[] = {"1", "2", "3", "4", "5", "0", nullptr, "9", "1"};
    QVector<Certificado> cs;
    for (int i = 0; i < 30; ++i)
        cs.push_back({v(edos[i % 10]), v(sexos[i % 7]), v(atenciones[i % 8]),
                      v(certificantes[i % 9]), i % 4 == 0 ? v("1") : QVariant()});
    return cs;
}

// The rows a report must show, counted certificate by certificate.
QVector<FilaReporteFetal> esperadas(const QVector<Certificado> &cs, ReporteFetal r) {
    // Builds the expected rows without SQL. The report picks which column is counted. Null and ""
    // states share the key "" and so share one row. Each certificate adds to its state's row and
    // to the national row "00".
    const DefinicionReporteFetal &d = definicionReporteFetal(r);
    QMap<QString, FilaReporteFetal> porEdo;
    FilaReporteFetal nacional{QStringLiteral("00"), 0, QVector<qint64>(d.categorias.size(), 0)};
    for (const Certificado &c : cs) {
        const QVariant col = r == ReporteFetal::Sexo       ? c.sexo
                             : r == ReporteFetal::Atencion ? c.atencion
                                                           : c.certifico;
        const QString edo = c.edo.isNull() ? QString() : c.edo.toString();
        FilaReporteFetal &f = porEdo[edo];
        f.edo = edo;
        // QMap's operator[] has just default-constructed a row with no categories, so a state's
        // first certificate sizes them.
        if (f.categorias.isEmpty()) f.categorias.resize(d.categorias.size());
        for (FilaReporteFetal *x : {&f, &nacional}) {
            // A certificate always counts in the total, even when its counted column is Null; a
            // Null column adds to no category.
            ++x->total;
            if (col.isNull()) continue;
            // The last category catches everything: k starts there and moves only when the code
            // equals one of the earlier codes. A code outside the list, "99" say, stays in the
            // last category.
            int k = int(d.categorias.size()) - 1;
            for (int i = 0; i < k; ++i)
                if (col.toString() == QLatin1String(d.categorias[i].codigo)) k = i;
            ++x->categorias[k];
        }
    }
    // The national row goes first, then the QMap gives the states in key order, so the
    // Null-and-empty row "" comes before "01", "05", "19", "88" and "99".
    QVector<FilaReporteFetal> filas{nacional};
    for (const FilaReporteFetal &f : porEdo) filas << f;  // QMap: code order
    return filas;
}

// Only state "05" is put in the state catalogue, so it is the only state whose name descEntidad
// can find.
class FetalReports : public EarlierFetalDb {
public:
    void SetUp() override {
        EarlierFetalDb::SetUp();
        ASSERT_TRUE(
            db::exec(db, QStringLiteral("INSERT INTO CatEstados VALUES ('05','COAHUILA')")));
    }
    void llena() {
        // Folios count up from 1 and are zero-padded to nine digits, so the first is "000000001"
        // and the thirtieth is "000000030".
        int folio = 0;
        for (const Certificado &c : certificados()) {
            QSqlError e;
            ASSERT_TRUE(db::exec(db,
                                 QStringLiteral("INSERT INTO DEFFETAL (FETFOLIO, MADENT_HAB, "
                                                "PRODSEXO, PRODATENMED, CERCERTIFI, "
                                                "idTipoHojaCertificado) VALUES (?, ?, ?, ?, ?, ?)"),
                                 {QStringLiteral("%1").arg(++folio, 9, 10, QLatin1Char('0')), c.edo,
                                  c.sexo, c.atencion, c.certifico, c.hoja},
                                 &e))
                << s(db::errorText(e));
        }
    }
    report::RecordingPresenter presenter;
};

// Flattens a row into "state total c1 c2 …" so that a mismatch prints the whole row on one line.
std::string texto(const FilaReporteFetal &f) {
    QStringList t{f.edo, QString::number(f.total)};
    for (qint64 n : f.categorias) t << QString::number(n);
    return s(t.join(QLatin1Char(' ')));
}

TEST_F(FetalReports, RowsMatchTheCountsOfEachCertificate) {
    llena();
    for (ReporteFetal r :
         {ReporteFetal::Sexo, ReporteFetal::Atencion, ReporteFetal::Certificante}) {
        SCOPED_TRACE(definicionReporteFetal(r).reporte);
        QSqlError e;
        const QVector<FilaReporteFetal> filas = filasReporteFetal(db, r, &e);
        ASSERT_FALSE(e.isValid()) << s(db::errorText(e));
        const QVector<FilaReporteFetal> quiero = esperadas(certificados(), r);
        ASSERT_EQ(filas.size(), quiero.size());
        for (int i = 0; i < filas.size(); ++i) EXPECT_EQ(texto(filas[i]), texto(quiero[i]));
        // Null and empty states make one row; the states add up to the nation.
        qint64 suma = 0;
        // Index 0 is the national row. Every certificate lands in exactly one state row, so the
        // state rows must add up to 30.
        for (int i = 1; i < filas.size(); ++i) suma += filas[i].total;
        EXPECT_EQ(suma, 30);
        EXPECT_EQ(filas[0].total, 30);
        EXPECT_EQ(filas[1].edo, QString());
    }
}

TEST_F(FetalReports, ARunPreviewsTheRowsAndCanBeSaved) {
    llena();
    ASSERT_TRUE(prReporteFetalesSexo());
    ASSERT_EQ(presenter.shown.size(), 1);
    const report::Document *doc = presenter.last();
    // The name is compared with its trailing space, which is what descEntidad gives for "05".
    EXPECT_EQ(presenter.shown.last().request.params.value(QStringLiteral("DescEntidad")),
              QStringLiteral("COAHUILA "));
    const QString todo = doc->allText();
    EXPECT_TRUE(todo.contains(QStringLiteral("COAHUILA"))) << s(todo);
    const QVector<FilaReporteFetal> quiero = esperadas(certificados(), ReporteFetal::Sexo);
    EXPECT_EQ(doc->rowCount, quiero.size());
    for (const FilaReporteFetal &f : quiero) {
        QStringList piezas{QString::number(f.total)};
        for (qint64 n : f.categorias) piezas << QString::number(n);
        EXPECT_TRUE(todo.contains(piezas.join(QStringLiteral(" | ")))) << texto(f) << "\n"
                                                                       << s(todo);
    }
    EXPECT_EQ(scripted.status(), QStringLiteral("Listo....."));
    EXPECT_EQ(scripted.beeps, 2);
    EXPECT_TRUE(doc->proposedPdfPath().endsWith(QStringLiteral("rptFetxSEXO.pdf")));
    const QString pdf = home.file(QStringLiteral("fetales.pdf"));
    ASSERT_TRUE(doc->writePdf(pdf));
    EXPECT_GT(QFile(pdf).size(), 0);

    // The other two reports run the same way; a second run shows the same.
    ASSERT_TRUE(prReporteFetalesAtencion());
    ASSERT_TRUE(prReporteFetalesCertificante());
    ASSERT_TRUE(prReporteFetalesCertificante());
    // Runs 2 and 3 are the same certifier report. The check compares their first pages, split at
    // the form feed, from character 30 onwards.
    EXPECT_EQ(presenter.shown[2].document->allText().section(QLatin1Char('\f'), 0, 0).mid(30),
              presenter.shown[3].document->allText().section(QLatin1Char('\f'), 0, 0).mid(30));
}

// No llena here, so the table is empty. onShow records the busy count at the moment the box
// appears; it must be 0 there and again afterwards.
TEST_F(FetalReports, AnEmptyTableShowsNothing) {
    // The box is shown with the ordinary pointer, and none is left behind.
    int relojAlMostrar = -1;
    scripted.onShow = [&](const ui::UiCall &) { relojAlMostrar = scripted.busy_; };
    for (int i = 0; i < 3; ++i) {
        scripted.clear();
        prReportesFetales(i);
        EXPECT_EQ(relojAlMostrar, 0);
        EXPECT_EQ(scripted.busy_, 0);
        ASSERT_TRUE(scripted.lastBox());
        EXPECT_EQ(scripted.lastBox()->text,
                  QStringLiteral("No existe información para los datos que indico, verifique "
                                 "por favor..."));
        EXPECT_EQ(scripted.lastBox()->title, QStringLiteral("Reportes DUVO"));
        EXPECT_EQ(scripted.lastBox()->icon, ui::Icon::Information);
        EXPECT_EQ(scripted.status(), QStringLiteral("Error........."));
    }
    EXPECT_TRUE(presenter.shown.isEmpty());
    scripted.clear();
    // An index past the three reports makes no UI call at all: no box, no status and no beep.
    prReportesFetales(3);
    EXPECT_TRUE(scripted.calls.isEmpty());
}

TEST_F(FetalReports, TheStateNameAndTheTrap) {
    EXPECT_EQ(descEntidad(db, QStringLiteral("05")), QStringLiteral("COAHUILA "));
    // A code missing from the catalogue and a Null Descrip both give an empty name.
    EXPECT_EQ(descEntidad(db, QStringLiteral("07")), QString());
    ASSERT_TRUE(db::exec(db, QStringLiteral("UPDATE CatEstados SET Descrip = NULL")));
    EXPECT_EQ(descEntidad(db, QStringLiteral("05")), QString());

    // With the table dropped, the query fails, so the handler's trap shows its own box titled
    // "Reportes Fetales DUVO" instead of the no-data box, and it leaves the status empty.
    ASSERT_TRUE(db::exec(db, QStringLiteral("DROP TABLE DEFFETAL")));
    prReportesFetales(1);
    ASSERT_TRUE(scripted.lastBox());
    EXPECT_EQ(scripted.lastBox()->title, QStringLiteral("Reportes Fetales DUVO"));
    EXPECT_TRUE(scripted.lastBox()->text.contains(QStringLiteral(" - \r")))
        << s(scripted.lastBox()->text);
    EXPECT_EQ(scripted.status(), QString());
    EXPECT_TRUE(presenter.shown.isEmpty());
}

// The menu is built twice: once without the setting, to see it hidden, and once with it. The
// setting is removed at the end so that later tests start hidden again.
TEST_F(FetalReports, ReportesFetalesOnlyUnderTheHiddenMenuSetting) {
    llena();
    {
        startup::mdiPrincipal main;
        EXPECT_FALSE(main.menu(QStringLiteral("mnuRptFetales"))->menuAction()->isVisible());
    }
    QSettings().setValue(QStringLiteral("Menus/MostrarOcultos"), true);
    {
        startup::mdiPrincipal main;
        QMenu *m = main.menu(QStringLiteral("mnuRptFetales"));
        ASSERT_NE(m, nullptr);
        EXPECT_TRUE(m->menuAction()->isVisible());
        EXPECT_EQ(m->title(), QStringLiteral("Reportes &Fetales"));
        const char *captions[] = {"Por &sexo del producto", "Por &quién atendió la expulsión",
                                  "Por quién &certificó"};
        for (int i = 0; i < 3; ++i) {
            const QString item = QStringLiteral("mnuReportesFetales(%1)").arg(i);
            QAction *a = main.action(item);
            ASSERT_NE(a, nullptr);
            EXPECT_EQ(a->text(), QString::fromUtf8(captions[i]));
            // Each item is given a handler that calls the report of its own index, so triggering
            // the three items must show three previews over the filled table.
            main.setHandler(item, [i] { prReportesFetales(i); });
            a->trigger();
        }
        EXPECT_EQ(presenter.shown.size(), 3);
    }
    QSettings().remove(QStringLiteral("Menus/MostrarOcultos"));
}

}  // namespace
}  // namespace duvo::earlier_fetal::test
