// The merge of the staged package into the working database, in one
// transaction on the shared connection: new records only (mode 11), the
// review (mode 12) or the replacement (mode 13), then the history.

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QSqlQuery>

#include "common/db/schema.h"
#include "exchange/reception_steps.h"

namespace duvo::exchange {

namespace recepcion {

namespace {

const QString kTerminado = QStringLiteral("Proceso de recepción de base de datos terminado");
const QString kSinRegistros = QStringLiteral(
    "La operación de recepción ha sido cancelada o no hay registros por recepcionar, verifique");

QString nombrePerfil(int p) {
    switch (p) {
    case 0: return QStringLiteral("nacional");
    case 1: return QStringLiteral("estatal");
    case 2: return QStringLiteral("jurisdiccional");
    case 3: return QStringLiteral("unidad médica");
    case 4: return QStringLiteral("servicio médico forense");
    default: return QStringLiteral("versión anterior, sin perfil");
    }
}

// Work tables, emptied and dropped before and after a reception.
const QStringList kTrabajo = {"DEFUNCIONESORIG", "DEFFETALORIG", "DEF_SINDUPLICAR", "DEF_BC",
                              "DEFUNCIONES_REVISA", "DEF_R_1", "DEF_R_2",
                              "DEF_MANTENER_CIE_EXISTENTE", "DEFUNCIONES_BP", "DEF_FUERA", "DEF_BP_FUERA"};

}  // namespace

bool Recepcion::ejecuta(const QString &sql, const QVariantList &v, int *filas) {
    if (error_.isValid()) return false;
    return db::exec(db::cnBD(), sql, v, &error_, filas);
}

qint64 Recepcion::cuenta(const QString &sql) {
    if (error_.isValid()) return 0;
    const QVariant x = db::scalar(db::cnBD(), sql, {}, &error_);
    return x.toLongLong();
}
// From the copy into the work tables to the closing steps: one transaction.
ResultadoRecepcion Recepcion::fusiona() {
    QSqlDatabase cn = db::cnBD();
    const QString T = db::ident(t_.trabajo), F = db::ident(t_.folio), H = db::ident(t_.hoja);
    const QStringList copia = columnasCopia(o_.fetal);

    // Only new records (mode 11) go ahead beside the package's whole-file
    // check, until the commit: nothing else here may change the working file
    // or ask before the check has spoken.
    if (r_.modo != ModoNuevos || (r_.historial && !db::tableExists(cn, t_.bitacora)) ||
        db::scalar(cn, QStringLiteral("SELECT count(*) FROM main.sqlite_master WHERE name COLLATE NOCASE IN ('") +
                           kTrabajo.join(QStringLiteral("', '")) + QStringLiteral("')"))
                .toInt() > 0)
        if (danado()) return rechazoDanado();

    // Work tables left by a run that did not end. The work tables of a run
    // live in the connection's temporary schema: they never reach the working
    // file, its journal or its free pages.
    for (const QString &w : kTrabajo)
        for (const char *esquema : {"main.", "temp."})
            if (!db::exec(cn, QStringLiteral("DROP TABLE IF EXISTS ") + QLatin1String(esquema) + db::ident(w), {},
                          &error_))
                return fallaSql(error_);
    // The history table, from the schema, when the working database lacks it.
    if (r_.historial && !db::tableExists(cn, t_.bitacora)) {
        QFile f(db::schemaPath());
        QString texto;
        if (f.open(QIODevice::ReadOnly)) texto = QString::fromUtf8(f.readAll());
        const QRegularExpression re(QStringLiteral("CREATE TABLE IF NOT EXISTS ") + t_.bitacora +
                                    QStringLiteral(" \\([^;]*\\);"));
        const auto mm = re.match(texto);
        if (!mm.hasMatch() || !db::exec(cn, mm.captured(0).chopped(1), {}, &error_))
            return error_.isValid() ? fallaSql(error_)
                                    : falla(2, QStringLiteral("No se encontró la definición de ") + t_.bitacora);
    }

    QSqlQuery at(cn);
    if (!db::execQuery(at, QStringLiteral("ATTACH DATABASE ? AS recibido"), {staging_}, &error_))
        return fallaSql(error_);
    at = QSqlQuery();
    struct Desata {
        QSqlDatabase cn;
        ~Desata() {
            QSqlQuery q(cn);
            q.exec(QStringLiteral("DETACH DATABASE recibido"));
        }
    } desata{cn};

    // Mode 13 asks first, with what it will do.
    if (r_.modo == ModoReemplazo) {
        const qint64 existen = cuenta(QStringLiteral("SELECT count(*) FROM recibido.") + T +
                                      QStringLiteral(" o WHERE EXISTS (SELECT 1 FROM main.") + T +
                                      QStringLiteral(" d WHERE d.") + F + QStringLiteral(" = o.") + F + ')');
        const qint64 borra = cuenta(QStringLiteral("SELECT count(*) FROM main.") + T + QStringLiteral(" d WHERE d.") + F +
                                    QStringLiteral(" IN (SELECT ") + F + QStringLiteral(" FROM recibido.") +
                                    db::ident(t_.cancelados) + QStringLiteral(" EXCEPT SELECT ") + F +
                                    QStringLiteral(" FROM recibido.") + T + ')');
        if (error_.isValid()) return fallaSql(error_);
        const RemitenteDeclarado &rd = r_.remitente;
        const QString texto =
            QStringLiteral("El envío dice venir de un equipo de perfil ") + nombrePerfil(rd.perfil) +
            (rd.antiguo ? QString() : QStringLiteral(", entidad ") + rd.estadoActual +
                                          QStringLiteral(", jurisdicción ") + rd.jurActual) +
            QStringLiteral(".\rSus registros reemplazarán a los de esta base:\r") +
            QString::number(existen) + QStringLiteral(" registros recibidos sobrescriben registros existentes,\r") +
            QString::number(registros_ - existen) + QStringLiteral(" registros se agregan,\r") +
            QString::number(borra) + QStringLiteral(" registros se borran por cancelación.\r\r"
                                                    "El origen de un envío no puede comprobarse. ¿Desea continuar?");
        if (!d_.confirmaReemplazo(texto)) {
            r_.estado = Estado::Cancelada;
            return r_;
        }
    }

    // A merge touches the whole received set and the indexes of a large table:
    // a larger page cache for its length keeps it from spilling half-way.
    const QVariant cache = db::scalar(cn, QStringLiteral("PRAGMA main.cache_size"));
    struct Cache {
        QSqlDatabase cn;
        QVariant antes;
        ~Cache() {
            if (antes.isValid()) db::exec(cn, QStringLiteral("PRAGMA main.cache_size = ") + QString::number(antes.toInt()));
        }
    } restaura{cn, cache};
    db::exec(cn, QStringLiteral("PRAGMA main.cache_size = -131072"));

    db::Transaction tx(cn);
    if (!tx.ok()) return fallaSql(tx.error());

    // Mode 11 adds the new folios straight from the staging copy, which
    // nothing else changes; the other modes work on a copy of their own.
    const bool directo = r_.modo == ModoNuevos;
    const QString recibidos = QStringLiteral("recibido.") + T;
    estado(QStringLiteral("Copiando datos..."));
    if (!directo) {
        ejecuta(QStringLiteral("CREATE TABLE temp.DEFUNCIONESORIG AS SELECT ") + lista(copia) +
                QStringLiteral(" FROM ") + recibidos);
        ejecuta(QStringLiteral("CREATE INDEX temp.IX_DEFUNCIONESORIG_FOLIO ON DEFUNCIONESORIG (") + F + ')');
        ejecuta(QStringLiteral("CREATE TABLE temp.DEF_BC AS SELECT ") + F + QStringLiteral(" FROM recibido.") +
                db::ident(t_.cancelados));
    }
    if (r_.historial) {
        estado(QStringLiteral("Construyendo lista de histórico..."));
        if (!directo)
            ejecuta(QStringLiteral("CREATE TABLE temp.DEFUNCIONES_BP AS SELECT ") + lista(t_.historia) +
                    QStringLiteral(" FROM temp.DEFUNCIONESORIG"));
    }
    estado(QStringLiteral("Contando registros..."));
    estado(QStringLiteral("Quitando duplicados de origen ..."));
    estado(QStringLiteral("Quitando duplicados sin coincidencias ..."));
    const QString noExiste = QStringLiteral("NOT EXISTS (SELECT 1 FROM main.") + T + QStringLiteral(" d WHERE d.") +
                             F + QStringLiteral(" = o.") + F + ')';
    // A new folio received more than once loses its copy sheets.
    const QString repetidos = QStringLiteral(" GROUP BY o.") + F + QStringLiteral(" HAVING count(*) > 1");
    if (!directo)
        ejecuta(QStringLiteral("DELETE FROM temp.DEFUNCIONESORIG WHERE ") + H + QStringLiteral(" = '2' AND ") + F +
                QStringLiteral(" IN (SELECT o.") + F + QStringLiteral(" FROM temp.DEFUNCIONESORIG o WHERE ") + noExiste +
                repetidos + ')');
    estado(QStringLiteral("Quitando duplicados con coincidencias en base actual..."));
    // An existing folio that pairs more than once: the received copies of the
    // existing record's sheet type (its first row) go. Mode 11 takes no
    // existing folio at all.
    if (!directo)
        ejecuta(QStringLiteral("DELETE FROM temp.DEFUNCIONESORIG WHERE rowid IN (SELECT o.rowid FROM "
                               "temp.DEFUNCIONESORIG o WHERE o.") +
                F + QStringLiteral(" IN (SELECT o2.") + F + QStringLiteral(" FROM temp.DEFUNCIONESORIG o2 JOIN main.") +
                T + QStringLiteral(" d2 ON d2.") + F + QStringLiteral(" = o2.") + F + QStringLiteral(" GROUP BY o2.") +
                F + QStringLiteral(" HAVING count(*) > 1) AND o.") + H + QStringLiteral(" = (SELECT d.") + H +
                QStringLiteral(" FROM main.") + T + QStringLiteral(" d WHERE d.") + F + QStringLiteral(" = o.") + F +
                QStringLiteral(" ORDER BY d.rowid LIMIT 1))"));

    const QString nuevos = QStringLiteral(" FROM temp.DEFUNCIONESORIG o WHERE ") + noExiste;
    if (directo) {
        estado(QStringLiteral("Contabilizando nuevos..."));
        estado(QStringLiteral("Copiando registros..."));
        // The rows left out (an existing folio; a copy sheet of a folio the
        // package repeats) are found first, so that the insert reads nothing
        // of the table it writes and streams its rows. Repeated folios are
        // told apart byte by byte, whatever collation the staging table's
        // folio column has; the search for them is spared when the staging
        // copy found none.
        const QString copiaRepetida =
            foliosRepetidos_ == false
                ? QString()
                : QStringLiteral(" OR (o.") + H + QStringLiteral(" = '2' AND o.") + F +
                      QStringLiteral(" COLLATE BINARY IN (SELECT o.") + F + QStringLiteral(" FROM ") + recibidos +
                      QStringLiteral(" o GROUP BY o.") + F + QStringLiteral(" COLLATE BINARY HAVING count(*) > 1))");
        ejecuta(QStringLiteral("CREATE TABLE temp.DEF_FUERA AS SELECT o.rowid AS r FROM ") + recibidos +
                QStringLiteral(" o WHERE EXISTS (SELECT 1 FROM main.") + T + QStringLiteral(" d WHERE d.") + F +
                QStringLiteral(" = o.") + F + ')' + copiaRepetida);
        int filas = 0;
        ejecuta(QStringLiteral("INSERT INTO main.") + T + " (" + lista(copia) + QStringLiteral(") SELECT ") +
                    lista(copia, QStringLiteral("o")) + QStringLiteral(" FROM ") + recibidos +
                    QStringLiteral(" o WHERE o.rowid NOT IN (SELECT r FROM temp.DEF_FUERA)"),
                {}, &filas);
        r_.cuentas.nuevos = filas;
    } else if (r_.modo == ModoReemplazo) {
        // A cancellation of a folio the package carries is dropped: the
        // received record wins.
        ejecuta(QStringLiteral("DELETE FROM temp.DEF_BC WHERE ") + F + QStringLiteral(" IN (SELECT ") + F +
                QStringLiteral(" FROM temp.DEFUNCIONESORIG)"));
        estado(QStringLiteral("Borrando cancelados..."));
        r_.cuentas.cancelados = cuenta(QStringLiteral("SELECT count(*) FROM temp.DEF_BC"));
        ejecuta(QStringLiteral("DELETE FROM main.") + T + QStringLiteral(" WHERE ") + F + QStringLiteral(" IN (SELECT ") +
                F + QStringLiteral(" FROM temp.DEF_BC)"));
        estado(QStringLiteral("Copiando datos nuevos..."));
        ejecuta(QStringLiteral("CREATE TABLE temp.DEF_SINDUPLICAR AS SELECT ") + lista(copia, QStringLiteral("o")) +
                nuevos);
        ejecuta(QStringLiteral("DELETE FROM temp.DEFUNCIONESORIG WHERE ") + F +
                QStringLiteral(" IN (SELECT ") + F + QStringLiteral(" FROM temp.DEF_SINDUPLICAR)"));
        estado(QStringLiteral("Copiando información..."));
        r_.cuentas.copiados = cuenta(QStringLiteral("SELECT count(*) FROM temp.DEFUNCIONESORIG"));
        if (r_.cuentas.copiados > 0) {
            // Every stored record of a received folio takes the received
            // values (the first received row of the folio).
            const QStringList &rc = columnasReemplazo(o_.fetal);
            ejecuta(QStringLiteral("UPDATE main.") + T + " SET (" + lista(rc) + QStringLiteral(") = (SELECT ") +
                    lista(rc, QStringLiteral("o")) + QStringLiteral(" FROM temp.DEFUNCIONESORIG o WHERE o.") + F +
                    QStringLiteral(" = ") + T + '.' + F + QStringLiteral(" ORDER BY o.rowid LIMIT 1) WHERE ") + F +
                    QStringLiteral(" IN (SELECT ") + F + QStringLiteral(" FROM temp.DEFUNCIONESORIG)"));
        }
        r_.cuentas.nuevos = cuenta(QStringLiteral("SELECT count(*) FROM temp.DEF_SINDUPLICAR"));
        ejecuta(QStringLiteral("INSERT INTO main.") + T + " (" + lista(copia) + QStringLiteral(") SELECT ") +
                lista(copia) + QStringLiteral(" FROM temp.DEF_SINDUPLICAR"));
    } else {  // review
        if (error_.isValid()) return fallaSql(error_);
        ContextoRevision ctx;
        ctx.fetal = o_.fetal;
        ctx.perfilReceptor = o_.receptor.iPerfilAcceso;
        ctx.perfilRemitente = r_.remitente.perfil;
        ctx.archivoRecibido = QFileInfo(o_.rutaZip).completeBaseName();
        ctx.estado = o_.estado;
        CuentasRevision &cr = r_.cuentas.revision;
        if (!construyeRevision(cn, ctx, &cr, &error_)) return fallaSql(error_);
        estado(QStringLiteral("Mostrar pantalla..."));
        bool mantenerCie = false;
        // A review left with no row (every received record dropped as a copy
        // or without differences, or taken out by the reviewer) merges
        // nothing: no cancellation, lock or history is applied either.
        if (d_.revisa(cn, ctx, &mantenerCie) == DecisionRevision::Cancelada ||
            cuenta(QStringLiteral("SELECT count(*) FROM temp.DEFUNCIONES_REVISA")) == 0) {
            if (error_.isValid()) return fallaSql(error_);
            // Nothing of the package is kept: the work tables and every
            // change since the copy go with the transaction.
            tx.rollback();
            estado(QStringLiteral("No hay registros que trabajar..."));
            r_.cuentas.revision = {};
            r_.estado = Estado::Cancelada;
            r_.mensaje = kSinRegistros;
            r_.titulo = kTituloEnvio;
            r_.icono = int(ui::Icon::Exclamation);
            return r_;
        }
        QString mensaje;
        if (!completaRevision(cn, ctx, mantenerCie, &cr, &error_, &mensaje)) {
            tx.rollback();
            r_.cuentas.revision = {};
            if (!mensaje.isEmpty()) return rechazo(mensaje, kTituloRecepcion, int(ui::Icon::Exclamation));
            ResultadoRecepcion r = fallaSql(error_);
            r.efectuada = std::nullopt;  // nothing changed
            r_.efectuada = std::nullopt;
            return r;
        }
    }

    // Closing steps.
    estado(QStringLiteral("Copiando datos de histórico..."));
    if (r_.historial) {
        QStringList igual;
        for (const QString &c : t_.historiaIgual)
            igual << QStringLiteral("h.") + db::ident(c) + QStringLiteral(" = bp.") + db::ident(c);
        // The rows already in the history first: the insert then streams.
        const QString bp = directo ? recibidos : QStringLiteral("temp.DEFUNCIONES_BP");
        ejecuta(QStringLiteral("CREATE TABLE temp.DEF_BP_FUERA AS SELECT bp.rowid AS r FROM ") + bp +
                QStringLiteral(" bp WHERE EXISTS (SELECT 1 FROM main.") + db::ident(t_.bitacora) +
                QStringLiteral(" h WHERE ") + igual.join(QStringLiteral(" AND ")) + ')');
        ejecuta(QStringLiteral("INSERT INTO main.") + db::ident(t_.bitacora) + " (" + lista(t_.historia) +
                QStringLiteral(") SELECT ") + lista(t_.historia, QStringLiteral("bp")) + QStringLiteral(" FROM ") + bp +
                QStringLiteral(" bp WHERE bp.rowid NOT IN (SELECT r FROM temp.DEF_BP_FUERA)"));
    }
    estado(QStringLiteral("Borrando tablas temporales..."));
    for (const QString &w : kTrabajo) ejecuta(QStringLiteral("DROP TABLE IF EXISTS temp.") + db::ident(w));
    if (!error_.isValid())
        if (auto &f = inyectaFallaFusion(); f) {
            const QString e = f();
            if (!e.isEmpty()) return falla(1, e);
        }
    if (error_.isValid()) return fallaSql(error_);
    if (danado()) return rechazoDanado();
    QSqlError ce;
    if (!tx.commit(&ce)) return fallaSql(ce);

    r_.estado = Estado::Recibida;
    r_.efectuada = true;
    r_.mensaje = kTerminado;
    if (!r_.columnasFaltantes.isEmpty())
        r_.mensaje += QStringLiteral("\r\rColumnas que el envío no trae (se recibieron vacías): ") +
                      r_.columnasFaltantes.join(QStringLiteral(", "));
    r_.titulo = kTituloRecepcion;
    r_.icono = int(ui::Icon::Information);
    estado(QStringLiteral("Listo....."));
    return r_;
}

}  // namespace recepcion

namespace cs = db::columnsets;

const QStringList &columnasReemplazo(bool fetal) {
    static const QStringList def = [] {
        QSet<QString> fuera = {"CEDOCAPT", "DEFFOLIO", "DEFFOLIOCO", "DEFPRIMERA_AM", "DEFCAUSACOMP"};
        for (const QString &c : cs::defCreacion()) fuera.insert(c);
        for (const QString &c : cs::defModificacion()) fuera.insert(c);
        QStringList r;
        for (const QString &c : cs::defuncionesEscritas())
            if (!fuera.contains(c)) r << c;
        return r;
    }();
    return fetal ? cs::fetSinLlaveNiModificacion() : def;
}

}  // namespace duvo::exchange
