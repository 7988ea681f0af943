/*
 * Builds one MMDS package from the working database. Eligible uncoded death certificates are read
 * from a starting folio in folio order. Each row is recoded into the 43 character fields of
 * camposPaquete and checked against field width and code page. generaPaquete checks the
 * parameters, that the package number is free and that the starting folio is eligible, then calls
 * leeFilasPaquete. Only with no problems does it insert the log row in a transaction, write the
 * file through prExportaDBase and commit. prGeneraPaquete reads the window, picks the code page
 * from the settings and turns each outcome into a message.
 */
#include "mmds/package_builder.h"

#include <algorithm>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QSqlQuery>

#include "common/db/database.h"
#include "common/read_only.h"
#include "common/session.h"
#include "common/ui/ui.h"
#include "mmds/packages.h"
#include "mmds/recoding.h"

namespace duvo::mmds {

namespace {

using formats::CodePage;
using formats::DbfField;

// The certificate columns a package reads, in the order the row is built from.
const QString kColumnasLeidas = QStringLiteral(
    "DEFFOLIO, DEFFOLIOCO, DEFSEXO, DEFCLV_EDA, DEFEDAD, DEFATENCIO, "
    "DESCAUSA1, CVETPO_C1, TIEMPO_C1, DESCAUSA2, CVETPO_C2, TIEMPO_C2, "
    "DESCAUSA3, CVETPO_C3, TIEMPO_C3, DESCAUSA4, CVETPO_C4, TIEMPO_C4, "
    "DESCAUSA5, CVETPO_C5, TIEMPO_C5, DESCAUSA6, CVETPO_C6, TIEMPO_C6, "
    "DEFCAUSABAS, DEFDURANTE, DEFDESC_LES, DEFPRESUNT, DEFDESEMPE, DEFLUG_OCU, DEFVIO_FAM");
// Positions in kColumnasLeidas, which has six leading columns, so cCausa1 is 6. Line n's cause,
// unit and value sit at 6 + 3n, 7 + 3n and 8 + 3n, cCausaBas is 24 and cVioFam is 30, the 31st
// column. Reordering the column list breaks these indexes.
enum Col {
    cFolio, cFolioCo, cSexo, cClvEda, cEdad, cAtencio,
    cCausa1,  // then unit and value; six lines of three columns
    cCausaBas = cCausa1 + 18, cDurante, cDescLes, cPresunt, cDesempe, cLugOcu, cVioFam,
};

// Uncoded certificates, and with the flag box those under epidemiological or
// maternal surveillance. The unary + keeps SQLite off the index of the basic
// cause (a fifth of a year may be uncoded, and sorting them all costs more):
// the walk goes up the folio index from the starting folio instead.
QString condicion(bool conBanderas) {
    QString c = QStringLiteral("(+DEFCAUSABAS = '' OR +DEFCAUSABAS IS NULL)");
    // With the flag box set, a certificate qualifies only when it is uncoded and has DEFVEREPI or
    // DEFVERMAT equal to '1'.
    if (conBanderas) c += QStringLiteral(" AND (DEFVEREPI = '1' OR DEFVERMAT = '1')");
    return c;
}

// A stored value as text: null is empty; a whole number (the age) without
// decimals.
QString texto(const QVariant &v) {
    // Invalid and null both give an empty string. A double with no fraction prints as an integer:
    // 45.0 gives "45", while 45.5 falls through to toString.
    if (!v.isValid() || v.isNull()) return {};
    const int id = v.metaType().id();
    if (id == QMetaType::Double || id == QMetaType::Float) {
        const double x = v.toDouble();
        if (x == double(qint64(x))) return QString::number(qint64(x));
    }
    return v.toString();
}

// Writes the text only when error is non-null and returns false, so callers can write return
// fail(...).
bool fail(QString *error, const QString &text) {
    if (error) *error = text;
    return false;
}

}  // namespace

const QList<DbfField> &camposPaquete() {
    // Built once on first call and kept in a function-local static. Every field is type 'C' with
    // no decimals, in the order leeFilasPaquete fills each row.
    static const QList<DbfField> f = [] {
        const struct {
            const char *nombre;
            int largo;
        } c[] = {
            {"ID", 2},         {"LLAVE", 6},      {"CONSEC", 3},      {"PAQUETE", 6},
            {"FOLCERT", 10},   {"FOLIOCAP", 6},   {"SEXO", 1},        {"EDADUNI", 1},
            {"EDADVALOR", 3},  {"ASISTENCIA", 1}, {"CAUSA11", 75},    {"CAUSA12", 75},
            {"CAUSA13", 75},   {"DURA1", 30},     {"CAUSA21", 75},    {"CAUSA22", 75},
            {"CAUSA23", 75},   {"DURA2", 30},     {"CAUSA31", 75},    {"CAUSA32", 75},
            {"CAUSA33", 75},   {"DURA3", 30},     {"CAUSA41", 75},    {"CAUSA42", 75},
            {"CAUSA43", 75},   {"DURA4", 30},     {"CAUSA51", 75},    {"DURA51", 30},
            {"CAUSA52", 75},   {"DURA52", 30},    {"CAUSA53", 75},    {"DURA53", 30},
            {"CAUSADEF", 3},   {"DESDOBLA", 1},   {"CONDIEMB", 1},    {"SITUACION", 119},
            {"PRESUNTO", 1},   {"OCURRIO", 1},    {"LUGLESION", 1},   {"VIOLENCIA", 1},
            {"ENTREG", 2},     {"ANIOREG", 4},    {"MESREG", 2},
        };
        QList<DbfField> out;
        for (const auto &x : c) out.append({QString::fromLatin1(x.nombre), 'C', x.largo, 0});
        return out;
    }();
    return f;
}

std::optional<CodePage> codePagePaquetes(QString *motivo) {
    const QString nombre = QSettings().value(QString::fromLatin1(kAjusteCodePage)).toString();
    // A blank or missing setting means Windows-1252 without consulting codePageFromName.
    if (nombre.trimmed().isEmpty()) return CodePage::Windows1252;
    const std::optional<CodePage> p = formats::codePageFromName(nombre);
    // An unknown name returns nothing; the reason is written only when motivo is non-null.
    if (!p && motivo)
        *motivo = QStringLiteral("La página de códigos \"%1\" del ajuste %2 no se reconoce; "
                                 "use 1252 (Windows-1252) o 850 (IBM850).")
                      .arg(nombre, QString::fromLatin1(kAjusteCodePage));
    return p;
}

QString normalizaCantidad(const QString &textoCaja, bool *excede) {
    *excede = false;
    const QString t = textoCaja.trimmed();
    // Blank, non-digit or zero text gives empty. "007" gives "7", and "600" sets excede and gives
    // empty.
    if (t.isEmpty() || !soloDigitos(t)) return {};
    const qlonglong n = t.toLongLong();
    if (n == 0) return {};
    if (n > kMaximoFolios) {
        *excede = true;
        return {};
    }
    return QString::number(n);
}

QString mensajeCantidadExcedida() {
    return QStringLiteral("No se permite la cantidad de folios expecificada.\n\n"
                          "La cantidad recomendada de folios a codificar \n"
                          "por el MMDS son, un máximo de 500.");
}

QString normalizaFolio(const QString &textoCaja) {
    const QString t = textoCaja.trimmed();
    if (t.isEmpty() || !soloDigitos(t)) return {};
    // Only the last 18 digits are parsed, so the value fits a qlonglong. The result is padded to
    // nine digits: "123" gives "000000123", and a longer value keeps its width.
    const qlonglong n = t.right(18).toLongLong();
    if (n == 0) return {};
    return QStringLiteral("%1").arg(n, 9, 10, QLatin1Char('0'));
}

bool leeFilasPaquete(QSqlDatabase db, const ParametrosPaquete &p, CodePage pagina,
                     QList<FilaPaquete> *filas, int *folios, QList<Problema> *problemas,
                     QString *error) {
    // filas and the count are reset, but problemas is only appended to, and its existing entries
    // take part in the duplicate check below.
    filas->clear();
    *folios = 0;
    // The eligible folios from the starting one, in folio order, as many as
    // asked; each brings every row that bears it (an original and its green
    // sheet both go, and count once).
    const QString sql =
        QStringLiteral("SELECT ") + kColumnasLeidas +
        QStringLiteral(" FROM DEFUNCIONES WHERE DEFFOLIO IN (SELECT DISTINCT DEFFOLIO FROM "
                       "DEFUNCIONES WHERE ") +
        condicion(p.conBanderas) +
        QStringLiteral(" AND DEFFOLIO >= ? ORDER BY DEFFOLIO LIMIT ?) "
                       "ORDER BY DEFFOLIO, DEFTIPFORM, rowid");
    QSqlQuery q(db);
    q.setForwardOnly(true);
    QSqlError e;
    if (!db::execQuery(q, sql, {p.folioInicial, p.cantidad.toInt()}, &e))
        return fail(error, db::errorText(e));
    const QList<DbfField> &campos = camposPaquete();
    QString ultimo;
    while (q.next()) {
        QStringList v;
        v.reserve(int(campos.size()));
        const auto col = [&](int i) { return texto(q.value(i)); };
        const QString folio = col(cFolio);
        // Counting by change of folio relies on the outer ORDER BY DEFFOLIO keeping a folio's rows
        // together. For example, rows A, A, B give two folios and three rows.
        if (folio != ultimo) {
            ++*folios;
            ultimo = folio;
        }
        // A coded field goes through its table from tablaItem. A value with no equivalent is
        // recorded as a problem and kept unchanged, so the row can still be built and checked.
        const auto item = [&](const char *campo, const QString &valor) {
            const QString nombre = QString::fromLatin1(campo);
            const std::optional<QString> r = recodifica(tablaItem(nombre), valor);
            if (!r) {
                problemas->append({folio, nombre,
                                   QStringLiteral("\"%1\" no tiene equivalente para MMDS").arg(valor)});
                return valor;
            }
            return *r;
        };
        // The age key and age become the unit and value written to EDADUNI and EDADVALOR.
        const Edad edad = recodificaEdad(col(cClvEda), col(cEdad));
        // The four empty strings fill ID, LLAVE, CONSEC and PAQUETE. The folio goes to FOLCERT and
        // the first six characters of DEFFOLIOCO to FOLIOCAP: ten values so far.
        v << QString() << QString() << QString() << QString() << folio
          << col(cFolioCo).left(6) << item("SEXO", col(cSexo)) << edad.unidad << edad.valor
          << col(cAtencio);
        // Lines one to four each take cause, two empty cause slots and duration, which is 16
        // fields. Lines five and six take cause and duration only (CAUSA51, DURA51, CAUSA52,
        // DURA52), which brings the total to 20.
        for (int linea = 0; linea < 6; ++linea) {
            const int base = cCausa1 + 3 * linea;
            v << col(base).left(75);
            if (linea < 4) v << QString() << QString();  // CAUSAn2, CAUSAn3
            v << duracion(col(base + 1), col(base + 2));
        }
        // The basic cause splits into CAUSADEF and DESDOBLA, so "A419" gives "A41" and "9".
        // DEFDESC_LES is cut at 119 for SITUACION, and the last three empties fill ENTREG, ANIOREG
        // and MESREG.
        const QString causa = col(cCausaBas);
        v << QString() << QString()  // CAUSA53, DURA53
          << causa.left(3) << causa.mid(3, 1) << item("CONDIEMB", col(cDurante))
          << col(cDescLes).left(119) << item("PRESUNTO", col(cPresunt))
          << item("OCURRIO", col(cDesempe)) << item("LUGLESION", col(cLugOcu))
          << item("VIOLENCIA", col(cVioFam)) << QString() << QString() << QString();
        // 10 + 20 + 13 = 43 values, one for each field of camposPaquete.
        Q_ASSERT(v.size() == campos.size());
        // Every value must fit its field and the file's code page (a value
        // already refused by its table is listed once).
        for (int i = 0; i < campos.size(); ++i) {
            const QString &x = v.at(i);
            // Matches any problem already listed for this folio and field, including one from an
            // earlier row of the same folio, so each pair is reported once.
            if (std::any_of(problemas->cbegin(), problemas->cend(), [&](const Problema &p) {
                    return p.folio == folio && p.campo == campos.at(i).name;
                }))
                continue;
            // A value that is too long is reported rather than cut; lengths are counted in
            // characters before encoding.
            if (x.size() > campos.at(i).length) {
                problemas->append({folio, campos.at(i).name,
                                   QStringLiteral("\"%1\" excede %2 caracteres")
                                       .arg(x)
                                       .arg(campos.at(i).length)});
                continue;
            }
            QByteArray bytes;
            int malo = -1;
            // malo is used as the index of the offending character so the message can name it.
            if (!formats::encodeStrict(pagina, x, &bytes, &malo))
                problemas->append({folio, campos.at(i).name,
                                   QStringLiteral("el carácter \"%1\" no existe en la página de "
                                                  "códigos %2")
                                       .arg(x.at(malo))
                                       .arg(formats::codePageName(pagina))});
        }
        filas->append({folio, v});
    }
    // A failure while stepping ends the loop like the last row, so lastError is checked after it.
    if (q.lastError().isValid()) return fail(error, db::errorText(q.lastError()));
    return true;
}

ResultadoPaquete generaPaquete(QSqlDatabase db, const ParametrosPaquete &p,
                               const QString &carpeta, CodePage pagina, const QDate &hoy) {
    using E = ResultadoPaquete::Estado;
    ResultadoPaquete r;
    // Marks r as Error with the message and returns a copy, so each check reads return error(...).
    const auto error = [&](const QString &m) {
        r.estado = E::Error;
        r.mensaje = m;
        return r;
    };
    const QString cantidad = p.cantidad.trimmed();
    const QString folio = p.folioInicial.trimmed();
    // Only the literal "0" counts as missing here. A quantity of "00" passes and is refused by the
    // range check below with the quantity message.
    if (cantidad.isEmpty() || cantidad == QLatin1String("0") || folio.isEmpty() ||
        folio == QLatin1String("0")) {
        r.estado = E::FaltanParametros;
        return r;
    }
    if (!soloDigitos(cantidad) || cantidad.toInt() < 1 || cantidad.toInt() > kMaximoFolios)
        return error(mensajeCantidadExcedida());
    // The package number must be exactly four digits and not "0000", for example "0012".
    if (!soloDigitos(p.consecutivo) || p.consecutivo.size() != 4 ||
        p.consecutivo == QLatin1String("0000"))
        return error(QStringLiteral("El número de paquete \"%1\" no es válido.").arg(p.consecutivo));

    // The number must still be free: no row of the list and no file in the folder.
    const QString archivo = archivoPaquete(p.consecutivo);
    QSqlError e;
    const QVariant usado = db::scalar(
        db, QStringLiteral("SELECT COUNT(*) FROM DEF_PAQUETESMMDS WHERE CONSECUTIVO = ?"),
        {p.consecutivo}, &e);
    if (e.isValid()) return error(db::errorText(e));
    if (!QFileInfo(carpeta).isDir())
        return error(QStringLiteral("No existe la carpeta de los paquetes para MMDS:\n%1")
                         .arg(QDir::toNativeSeparators(carpeta)));
    // The folder is listed with hidden and system entries and compared ignoring case, so a file
    // differing only in case still marks the number as taken.
    bool existe = false;
    for (const QString &n : QDir(carpeta).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                                    QDir::NoDotAndDotDot))
        existe = existe || n.compare(archivo, Qt::CaseInsensitive) == 0;
    if (usado.toInt() > 0 || existe) {
        r.estado = E::NumeroOcupado;
        r.mensaje = QStringLiteral("El paquete %1 ya existe (%2). Cierre esta ventana y use "
                                   "\"Nuevo\" otra vez.")
                        .arg(p.consecutivo, archivo);
        return r;
    }

    // The starting folio itself must be eligible.
    const QVariant elegible = db::scalar(
        db,
        QStringLiteral("SELECT 1 FROM DEFUNCIONES WHERE DEFFOLIO = ? AND ") +
            condicion(p.conBanderas) + QStringLiteral(" LIMIT 1"),
        {folio}, &e);
    if (e.isValid()) return error(db::errorText(e));
    // No matching row gives an invalid value, so a starting folio that is absent, already coded or
    // unflagged ends here.
    if (!elegible.isValid()) {
        r.estado = E::FolioNoElegible;
        return r;
    }

    // The trimmed quantity and folio are passed on, so the read uses the values that were checked.
    ParametrosPaquete leidos = p;
    leidos.cantidad = cantidad;
    leidos.folioInicial = folio;
    QList<FilaPaquete> filas;
    QString msg;
    // r.cantidad receives the distinct folios actually read, which is fewer than asked when fewer
    // eligible folios remain.
    if (!leeFilasPaquete(db, leidos, pagina, &filas, &r.cantidad, &r.problemas, &msg))
        return error(msg);
    if (!r.problemas.isEmpty()) {
        r.estado = E::ValoresInvalidos;
        return r;
    }
    // With no rows the final folio is the starting one. registros counts rows, which exceeds
    // cantidad when a folio has more than one row.
    r.folioFinal = filas.isEmpty() ? folio : filas.last().folio;
    r.registros = int(filas.size());

    // The log row and the file: the row waits in the transaction until the file
    // has its name.
    db::Transaction t(db);
    if (!t.ok()) return error(db::errorText(t.error()));
    // The date is logged as dd/MM/yyyy, RECIBIDO starts as 'No' and the quantity is stored as
    // text.
    if (!db::exec(db,
                  QStringLiteral("INSERT INTO DEF_PAQUETESMMDS (CONSECUTIVO, FECHA_GENERA, "
                                 "RECIBIDO, FOLIO_INICIAL, FOLIO_FINAL, CANTIDAD, ARCHIVO) "
                                 "VALUES (?, ?, 'No', ?, ?, ?, ?)"),
                  {p.consecutivo, hoy.toString(QStringLiteral("dd/MM/yyyy")), folio, r.folioFinal,
                   QString::number(r.cantidad), archivo},
                  &e))
        return error(db::errorText(e));
    QList<QStringList> valores;
    valores.reserve(filas.size());
    for (const FilaPaquete &f : filas) valores.append(f.valores);
    const QString nombre = QStringLiteral("MMDS") + p.consecutivo;
    // The file is written after the insert and before the commit, so an export failure returns
    // before the row is ever committed.
    if (!prExportaDBase(camposPaquete(), valores, nombre, carpeta, pagina, hoy, &msg))
        return error(msg);
    r.ruta = QDir(carpeta).absoluteFilePath(archivo);
    // If the commit fails, the finished file is deleted and ruta cleared.
    if (!t.commit(&e)) {
        QFile::remove(r.ruta);
        r.ruta.clear();
        return error(db::errorText(e));
    }
    r.estado = E::Generado;
    return r;
}

bool prExportaDBase(const QList<DbfField> &campos, const QList<QStringList> &filas,
                    const QString &nombre, const QString &carpeta, CodePage pagina,
                    const QDate &hoy, QString *error) {
    formats::DbfOptions o;
    o.codePage = pagina;
    // Options ask the writer to refuse texts the code page lacks and not to replace an existing
    // file.
    o.strictText = true;
    o.replace = false;
    formats::DbfWriter w;
    const QString ruta = QDir(carpeta).absoluteFilePath(nombre + QStringLiteral(".dbf"));
    if (!w.open(ruta, campos, hoy, o, error)) return false;
    for (const QStringList &f : filas) {
        QList<QVariant> v;
        v.reserve(f.size());
        // Each text goes in as a QVariant string, and the first failing append stops the export
        // with its error.
        for (const QString &x : f) v.append(x);
        if (!w.appendRecord(v, error)) return false;
    }
    if (!w.close(error)) return false;
    // The status text is set only after the file closes without error.
    ui::ui().setStatus(QStringLiteral("El archivo fué enviado a: \n\n") +
                       QDir::toNativeSeparators(carpeta));
    return true;
}

QString mensajeProblemas(const QList<Problema> &problemas) {
    // With 45 problems the message lists 30 and ends with "... y 15 más".
    constexpr int kMaximoLineas = 30;
    QStringList lineas;
    for (int i = 0; i < problemas.size() && i < kMaximoLineas; ++i) {
        const Problema &p = problemas.at(i);
        lineas << QStringLiteral("Folio %1, %2: %3").arg(p.folio, p.campo, p.detalle);
    }
    if (problemas.size() > kMaximoLineas)
        lineas << QStringLiteral("... y %1 más").arg(problemas.size() - kMaximoLineas);
    return QStringLiteral("No se generó el paquete: estos valores no se pueden enviar a MMDS.\n"
                          "Corrija los certificados y vuelva a intentarlo.\n\n") +
           lineas.join(QLatin1Char('\n'));
}

bool prGeneraPaquete(GeneradorMMDSForm &form, QSqlDatabase db, const QString &carpeta) {
    using E = ResultadoPaquete::Estado;
    // Stops before any work when rehusaSoloConsulta refuses the operation.
    if (rehusaSoloConsulta(QStringLiteral("generar paquetes MMDS"), ui::defaultTitle())) return false;
    // r is declared outside the block so the result outlives the hourglass and progress text.
    ResultadoPaquete r;
    {
        ui::Hourglass busy;
        // Its progress text goes with the work, before any box about its end.
        ui::StatusStretch tramo(QStringLiteral("Generando paquete"));
        QString motivo;
        const std::optional<CodePage> pagina = codePagePaquetes(&motivo);
        // An unknown code page becomes an Error carrying the reason from codePagePaquetes, and the
        // database is never queried.
        if (!pagina) {
            r.estado = E::Error;
            r.mensaje = motivo;
        } else {
            ParametrosPaquete p;
            p.consecutivo = form.consecutivo();
            p.cantidad = form.cantidad();
            p.folioInicial = form.folioInicial();
            p.conBanderas = form.conBanderas();
            // session().today() supplies the date for the log row and the file header.
            r = generaPaquete(db, p, carpeta, *pagina, session().today());
        }
    }
    // Every state but Generado shows its message and returns false; NumeroOcupado and Error both
    // show r.mensaje.
    switch (r.estado) {
    case E::FaltanParametros:
        ui::ui().message(QStringLiteral("Es necesario especificar los parámetros \nde 'Folio "
                                        "inicial'."),
                         ui::Icon::Critical, ui::defaultTitle());
        return false;
    case E::FolioNoElegible:
        ui::ui().message(QStringLiteral("El folio especificado no existe o no se \n"
                                        "encuentra dentro del rango elegible, \n"
                                        "vuelva a intentarlo con otro número."),
                         ui::Icon::Information);
        return false;
    case E::ValoresInvalidos:
        ui::ui().message(mensajeProblemas(r.problemas), ui::Icon::Critical);
        return false;
    case E::NumeroOcupado:
    case E::Error:
        ui::ui().message(r.mensaje, ui::Icon::Critical);
        return false;
    case E::Generado:
        break;
    }
    // The path is shown with native separators, set on the form, shown in a box and in the status
    // panel, and only then is the window closed.
    const QString ruta = QDir::toNativeSeparators(r.ruta);
    form.setArchivoGenerado(ruta);
    const QString aviso = QStringLiteral("El archivo fué creado en: ") + ruta;
    ui::ui().message(aviso, ui::Icon::None, ui::defaultTitle());
    ui::ui().setStatus(aviso);
    form.cierra();
    return true;
}

}  // namespace duvo::mmds
