/*
 * Writes the review table and, for each compared folio, the columns where its stored and received
 * records differ into a two-sheet workbook. prExportaDiferenciasExcel counts what the workbook
 * would hold, refuses early when a sheet cannot take it, then asks for the path and calls
 * escribeDiferencias. escribeDiferencias repeats the size check, opens one XlsxWriter and fills
 * sheet 1 and then sheet 2 through it, discarding the file at the first failure. Every failure
 * travels back as a ResultadoDiferencias carrying an error number and text, which the caller shows
 * as "number - text".
 */
#include "exchange/review_workbook.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlQuery>
#include <QSqlRecord>

#include "common/db/database.h"
#include "common/paths.h"
#include "common/ui/ui.h"
#include "formats/xlsx_writer.h"
#include "search_queries/query_export.h"

namespace duvo::exchange {

namespace {

constexpr int kErrorArchivo = 75;     // path/file access error
constexpr int kSinRegistro = 3021;    // no current record
// Floor for the heading count of the differences sheet; encabezadoDiferencias writes at least this
// many headings even when fewer columns are compared.
constexpr int kColumnasMinimas = 150; // c1..c150

// The folio column differs by table kind; sheet 2 lists folios from this column.
QString folioDe(bool fetal) { return fetal ? QStringLiteral("FETFOLIO") : QStringLiteral("DEFFOLIO"); }

// The review rows whose folio has a stored record to compare with.
QString condicionComparados(bool fetal) {
    // The same condition feeds the count in cuentaDiferencias and the folio list of sheet 2, so
    // the size check counts exactly the folios that will be written.
    return fetal ? QStringLiteral(" WHERE nuevo IS NULL")
                 : QStringLiteral(" WHERE nuevo IS NULL AND registro_bloqueado IS NULL");
}

// A non-NULL value of any type goes in through toString, so numbers and dates are written as text
// too.
formats::XlsxCell celdaTexto(const QVariant &v) {
    return v.isNull() ? formats::XlsxCell::empty() : formats::XlsxCell::ofText(v.toString());
}

// Only the error fields are set; ok stays false and the counts stay zero.
ResultadoDiferencias falloSql(const QSqlError &e) {
    ResultadoDiferencias r;
    r.numero = db::errorNumber(e);
    r.descripcion = db::errorDescription(e);
    return r;
}

// Used for file and logic failures that carry no QSqlError, such as kErrorArchivo and
// kSinRegistro.
ResultadoDiferencias fallo(int numero, const QString &descripcion) {
    ResultadoDiferencias r;
    r.numero = numero;
    r.descripcion = descripcion;
    return r;
}

// Sheet 1: every row and column of the review table, in table order.
bool escribePrincipal(QSqlDatabase cn, formats::XlsxWriter &w, qint64 *filas, ResultadoDiferencias *r) {
    QString error;
    QSqlQuery q(cn);
    // Each row is read once, in order, so no backward scrolling is needed.
    q.setForwardOnly(true);
    QSqlError e;
    if (!db::execQuery(q, QStringLiteral("SELECT * FROM temp.DEFUNCIONES_REVISA ORDER BY rowid"), {}, &e)) {
        *r = falloSql(e);
        return false;
    }
    // The column names come from the result's record rather than from a fetched row, so the
    // heading row is written even when the table is empty.
    const QSqlRecord rec = q.record();
    QStringList nombres;
    for (int i = 0; i < rec.count(); ++i) nombres << rec.fieldName(i);
    if (!w.addSheet(hojaTablaPrincipal(), &error) || !w.writeHeader(nombres, &error)) {
        *r = fallo(kErrorArchivo, error);
        return false;
    }
    // One row buffer sized to the column count; every cell is overwritten on each row.
    QList<formats::XlsxCell> celdas(nombres.size());
    while (q.next()) {
        for (int i = 0; i < celdas.size(); ++i) celdas[i] = celdaTexto(q.value(i));
        if (!w.appendRow(celdas, &error)) {
            *r = fallo(kErrorArchivo, error);
            return false;
        }
        // Counts data rows only, not the heading row.
        ++*filas;
    }
    // next() returns false both at the end and on failure; lastError tells the two apart.
    if (q.lastError().isValid()) {
        *r = falloSql(q.lastError());
        return false;
    }
    return true;
}

// Sheet 2: four rows per compared folio (the folio; the differing columns'
// names; their stored values; their received values).
bool escribeDiferenciasFolios(QSqlDatabase cn, bool fetal, formats::XlsxWriter &w, const AvanceDiferencias &avance,
                              qint64 *folios, ResultadoDiferencias *r) {
    QString error;
    QSqlError e;
    // The folios are taken first, so no statement stays open while each
    // folio's records are read.
    QStringList lista;
    {
        QSqlQuery q(cn);
        q.setForwardOnly(true);
        if (!db::execQuery(q,
                           QStringLiteral("SELECT ") + folioDe(fetal) +
                               QStringLiteral(" FROM temp.DEFUNCIONES_REVISA") + condicionComparados(fetal) +
                               QStringLiteral(" ORDER BY rowid"),
                           {}, &e)) {
            *r = falloSql(e);
            return false;
        }
        while (q.next()) lista << q.value(0).toString();
        if (q.lastError().isValid()) {
            *r = falloSql(q.lastError());
            return false;
        }
    }
    // The sheet is added only after the folio list has been read, so a failing folio query leaves
    // the workbook with sheet 1 alone.
    if (!w.addSheet(hojaDiferencias(), &error) || !w.writeHeader(encabezadoDiferencias(fetal), &error)) {
        *r = fallo(kErrorArchivo, error);
        return false;
    }
    // Built once and reused as the second cell of rows two to four of each folio.
    static const formats::XlsxCell kNombres = formats::XlsxCell::ofText(QStringLiteral("Campos de base de datos"));
    static const formats::XlsxCell kExistente = formats::XlsxCell::ofText(QStringLiteral("Registro existente"));
    static const formats::XlsxCell kRecibido = formats::XlsxCell::ofText(QStringLiteral("Registro recibido"));
    const qint64 total = lista.size();
    QList<formats::XlsxCell> nombres, existentes, recibidos;
    ComparadorDiferencias comparador(cn, fetal);
    for (qint64 i = 0; i < total; ++i) {
        const QString &folio = lista.at(i);
        // Progress is reported before each comparison and counts from 1, so the first folio
        // reports (1, total).
        if (avance) avance(i + 1, total);
        bool encontrado = false;
        const QList<Diferencia> difs = comparador.compara(folio, &encontrado, &e);
        if (e.isValid()) {
            *r = falloSql(e);
            return false;
        }
        // Every listed folio must have both records; one missing record stops the whole sheet with
        // error 3021 and names the folio.
        if (!encontrado) {
            *r = fallo(kSinRegistro, QStringLiteral("Falta el registro existente o el recibido del folio ") + folio +
                                         QStringLiteral("; no se puede comparar."));
            return false;
        }
        const formats::XlsxCell f = formats::XlsxCell::ofText(folio);
        // Each row starts with the folio and a label, so the k-th differing column lands in column
        // k+2; this is why encabezadoDiferencias adds 2.
        nombres = {f, kNombres};
        existentes = {f, kExistente};
        recibidos = {f, kRecibido};
        for (const Diferencia &d : difs) {
            nombres << formats::XlsxCell::ofText(d.columna);
            // A NULL is written as the empty text.
            existentes << celdaTexto(d.existente);
            recibidos << celdaTexto(d.recibido);
        }
        // A folio with no differences still takes four rows, the last three holding only the folio
        // and its label.
        if (!w.appendRow({f}, &error) || !w.appendRow(nombres, &error) || !w.appendRow(existentes, &error) ||
            !w.appendRow(recibidos, &error)) {
            *r = fallo(kErrorArchivo, error);
            return false;
        }
        ++*folios;
    }
    return true;
}

}  // namespace

QString hojaTablaPrincipal() { return QStringLiteral("Tabla_principal"); }
QString hojaDiferencias() { return QStringLiteral("Diferencias_Registros"); }

QStringList encabezadoDiferencias(bool fetal) {
    // With 40 compared columns n is max(150, 42) = 150; with 200 it is max(150, 202) = 202.
    const int n = std::max<int>(kColumnasMinimas, int(columnasDiferencias(fetal).size()) + 2);
    QStringList r;
    r.reserve(n);
    for (int i = 1; i <= n; ++i) r << QStringLiteral("c%1").arg(i);
    return r;
}

// t is written only when both counts succeed; error may be null when the caller needs only the
// result.
bool cuentaDiferencias(QSqlDatabase cn, bool fetal, TamanoDiferencias *t, QSqlError *error) {
    QSqlError e;
    const QVariant filas = db::scalar(cn, QStringLiteral("SELECT count(*) FROM temp.DEFUNCIONES_REVISA"), {}, &e);
    if (e.isValid()) {
        if (error) *error = e;
        return false;
    }
    const QVariant folios = db::scalar(
        cn, QStringLiteral("SELECT count(*) FROM temp.DEFUNCIONES_REVISA") + condicionComparados(fetal), {}, &e);
    if (e.isValid()) {
        if (error) *error = e;
        return false;
    }
    t->filasRevision = filas.toLongLong();
    t->folios = folios.toLongLong();
    return true;
}

QString problemaTamano(const TamanoDiferencias &t, qint64 filasPorHoja) {
    const qint64 cabenFilas = filasPorHoja - 1;  // below the heading row
    if (t.filasRevision > cabenFilas)
        return QStringLiteral("La tabla de revisión tiene %1 registros y una hoja de Excel admite %2; "
                              "no se escribió el archivo.")
            .arg(t.filasRevision)
            .arg(cabenFilas);
    // Each folio takes four rows. With filasPorHoja 101, cabenFilas is 100 and 100 / 4 = 25 folios
    // fit; a 26th fails.
    if (t.folios > cabenFilas / 4)
        return QStringLiteral("Hay %1 folios por comparar y la hoja de diferencias admite %2 (cuatro renglones "
                              "por folio); no se escribió el archivo.")
            .arg(t.folios)
            .arg(cabenFilas / 4);
    return {};
}

ResultadoDiferencias escribeDiferencias(QSqlDatabase cn, bool fetal, const QString &ruta,
                                        const AvanceDiferencias &avance) {
    ResultadoDiferencias r;
    TamanoDiferencias t;
    QSqlError e;
    // The size is checked again here so that a direct call without the dialog is also refused
    // before any file is opened.
    if (!cuentaDiferencias(cn, fetal, &t, &e)) return falloSql(e);
    const QString problema = problemaTamano(t, formats::kXlsxMaxRows);
    if (!problema.isEmpty()) return fallo(kErrorArchivo, problema);

    formats::XlsxWriter w;
    QString error;
    if (!w.open(ruta, &error)) return fallo(kErrorArchivo, error);
    // Sheet 1 is written before sheet 2, and a failure in either has already filled r through the
    // helper.
    if (!escribePrincipal(cn, w, &r.filasRevision, &r) ||
        !escribeDiferenciasFolios(cn, fetal, w, avance, &r.folios, &r)) {
        w.discard();
        return r;
    }
    // A failing close returns a fresh result, so the row and folio counts are reported as zero.
    if (!w.close(&error)) return fallo(kErrorArchivo, error);
    r.ok = true;
    return r;
}

void prExportaDiferenciasExcel(QSqlDatabase cn, const ContextoRevision &ctx) {
    // One way of reporting every failure: beep, a critical box, and the error status.
    const auto reportaFallo = [](const QString &texto) {
        ui::ui().beep();
        ui::ui().msgBox(texto, ui::Icon::Critical, ui::Buttons::OK, QStringLiteral("Reportes"));
        ui::ui().setStatus(QStringLiteral("Error......"));
    };

    // Too many rows for a sheet is said before a file is asked for.
    TamanoDiferencias t;
    QSqlError e;
    if (!cuentaDiferencias(cn, ctx.fetal, &t, &e)) {
        reportaFallo(db::errorText(e));
        return;
    }
    const QString problema = problemaTamano(t, formats::kXlsxMaxRows);
    if (!problema.isEmpty()) {
        reportaFallo(problema);
        return;
    }

    const QString titulo = QStringLiteral("Exportar Datos");
    // With no received file name only the data folder is offered; otherwise that name plus ".xlsx"
    // inside it.
    const QString propuesto =
        ctx.archivoRecibido.isEmpty() ? paths::datosDir()
                                      : QDir(paths::datosDir()).filePath(ctx.archivoRecibido + QStringLiteral(".xlsx"));
    QString ruta = ui::ui().saveFile(titulo, propuesto, QStringLiteral("Microsoft Excel (*.xlsx)"));
    // An empty path is a cancelled dialog; a path with no file name part also ends without a
    // message.
    if (ruta.isEmpty() || QFileInfo(ruta).fileName().isEmpty()) return;
    if (QFileInfo(ruta).suffix().isEmpty()) {
        // The dialog asked about the name as typed; the one with the extension is asked about here.
        ruta += QStringLiteral(".xlsx");
        if (QFileInfo::exists(ruta) &&
            ui::ui().msgBox(QStringLiteral("El archivo ") + ruta + QStringLiteral(" ya existe. ¿Desea reemplazarlo?"),
                            ui::Icon::Question, ui::Buttons::YesNo, titulo) != ui::Answer::Yes)
            return;
    }
    // Never over the working database, the template or another open database.
    const QString destino = search::problemaDestino(ruta);
    if (!destino.isEmpty()) {
        ui::ui().msgBox(destino, ui::Icon::Critical, ui::Buttons::OK, titulo);
        return;
    }

    ResultadoDiferencias r;
    {
        ui::Hourglass reloj;
        // The status changes on every folio, while events are processed only every 200 folios (at
        // 200, 400, ...).
        r = escribeDiferencias(cn, ctx.fetal, ruta, [](qint64 i, qint64 n) {
            ui::ui().setStatus(QStringLiteral("Procesando diferencias, registro %1 de %2").arg(i).arg(n));
            if (i % 200 == 0) ui::ui().processEvents();
        });
    }
    if (!r.ok) {
        // Shown as "number - description", e.g. "3021 - Falta el registro ...".
        reportaFallo(QString::number(r.numero) + QStringLiteral(" - ") + r.descripcion);
        return;
    }
    ui::ui().setStatus(QStringLiteral("Proceso Teminado"));
    ui::ui().message(QStringLiteral("Archivo terminado"), ui::Icon::Information,
                     QStringLiteral("Exporta a formato .XLS"));
    ui::ui().beep();
}

}  // namespace duvo::exchange
