// The reception's run, which calls its steps in turn, the mode matrix, the
// public entry points and the program's decider.

#include "exchange/reception.h"

#include <QFile>
#include <QFileInfo>

#include "common/read_only.h"
#include "common/session.h"
#include "common/work_folder.h"
#include "exchange/reception_steps.h"

namespace duvo::exchange {

// ---------------------------------------------------------------- the matrix

ResultadoMatriz matrizRecepcion(int receptor, int remitente) {
    // Rows: receiving profile 0-4; columns: sender 0-4 and "other".
    static const int kModo[5][6] = {
        {12, 12, 12, 11, 11, 12},
        {13, 12, 12, 11, 11, 12},
        {13, 13, 12, 11, 11, 11},
        {13, 13, 13, 11, 10, 13},
        {13, 13, 13, 10, 11, 13},
    };
    // Only receivers of profile 0 to 2 record history, and only when the sender's profile is
    // theirs or higher, or "other". For example, receiver 1 with sender 0 gives mode 13 and no
    // history.
    static const bool kHist[5][6] = {
        {true, true, true, true, true, true},
        {false, true, true, true, true, true},
        {false, false, true, true, true, true},
        {false, false, false, false, false, false},
        {false, false, false, false, false, false},
    };
    // A receiving profile outside 0 to 4 is refused whatever the sender claims, and gets no
    // history.
    if (receptor < 0 || receptor > 4) return {ModoRechazo, false};
    // Any sender profile outside 0 to 4, such as the older sender's -1, reads column 5. For
    // example, receiver 3 with sender -1 gives kModo[3][5] = 13 and kHist[3][5] = false.
    const int c = (remitente >= 0 && remitente <= 4) ? remitente : 5;
    return {kModo[receptor][c], kHist[receptor][c]};
}

namespace recepcion {

// ---------------------------------------------------------------- texts

namespace {

// Shown when the zip's member name, its stem plus ".mdb", equals the working database's or the
// template's file name. Lines break with "\r", as in the other texts here.
const QString kMismoNombre = QStringLiteral(
    " P R E C A U C I Ó N : \r\r"
    "La base de datos que está intentando recibir tiene el mismo nombre \r"
    "que la base actualmente configurada. Cambie el nombre del archivo \r"
    "a recibir tanto del archivo .MDB compactado como del  \r"
    "archivo externo .ZIP e inténtelo de nuevo. \r\r"
    "El procedimiento será detenido para prevenir la pérdida de datos.");
const QString kIncompatible = QStringLiteral(
    "Los datos del envío provienen de una configuración de perfil incompatible para el perfil "
    "configurado,\rverifique por favor");
// This is only a notice: the reception goes on after it.
const QString kAntiguo = QStringLiteral(
    "La base está siendo recibida de un equipo que no cuenta con la versión actualizada \r"
    "del módulo de envío/recepción, favor de actualizar dicho equipo.\r\r"
    "La base se procederá a recibir de manera normal.");

}  // namespace

// ---------------------------------------------------------------- tables

const Tabla &tabla(bool fetal) {
    // Both tables are built once, on the first call, as function-local statics, so the returned
    // reference stays valid for the rest of the program.
    static const Tabla def{
        QStringLiteral("DEFUNCIONES"), QStringLiteral("DEFUNCIONES"), QStringLiteral("DEFFOLIO"),
        QStringLiteral("DEFTIPFORM"), QStringLiteral("CEDOCAPT"), QStringLiteral("DEFENT_DEF"),
        QStringLiteral("DEFUNCIONESBorradosCancelados"),
        QStringList{"CEDOCAPT", "DEFFOLIO", "DEFFECH_DEF", "DEFNIVCAPT_CRE", "DEFINSTCAPT_CRE",
                    "DEFEDOCAPT_CRE", "DEFJURCAPT_CRE", "DEFMPOCAPT_CRE", "DEFCLUESCAPT_CRE",
                    "DEFTIPFORM"},
        QStringList{"DEFINSTCAPT_CRE", "DEFJURCAPT_CRE", "DEFMPOCAPT_CRE", "DEFCLUESCAPT_CRE"},
        QStringList{"CEDOCAPT", "DEFFOLIO", "DEFFOLIOCO", "DEFFECH_DEF", "DEFTIPFORM",
                    "DEFUSU_CRE", "DEFFEC_CRE", "DEFNIVCAPT_CRE", "DEFINSTCAPT_CRE",
                    "DEFEDOCAPT_CRE", "DEFJURCAPT_CRE", "DEFMPOCAPT_CRE", "DEFCLUESCAPT_CRE",
                    "DEFUSU_MOD", "DEFFEC_MOD", "DEFNIVCAPT", "DEFINSTCAPT", "DEFEDOCAPT",
                    "DEFJURCAPT", "DEFMPOCAPT", "DEFCLUESCAPT"},
        QStringList{"DEFFOLIO", "DEFFOLIOCO", "DEFFECH_DEF", "DEFTIPFORM", "DEFNIVCAPT_CRE",
                    "DEFINSTCAPT_CRE", "DEFEDOCAPT_CRE", "DEFJURCAPT_CRE", "DEFMPOCAPT_CRE",
                    "DEFCLUESCAPT_CRE"},
        QStringLiteral("DEFUNCIONES_BITACORA")};
    static const Tabla fet{
        QStringLiteral("DEFFETAL"), QStringLiteral("DEFFETAL"), QStringLiteral("FETFOLIO"),
        QStringLiteral("idTipoHojaCertificado"), QStringLiteral("edo"), QStringLiteral("PRODENT_OCUR"),
        QStringLiteral("DEFFETALBorradosCancelados"),
        QStringList{"edo", "FETFOLIO", "PRODANIO", "PRODENT_OCUR", "PRODMPO_OCUR", "PRODLOC_OCUR",
                    "PRODSITIO", "PRO_CLUES", "idTipoHojaCertificado", "USUAR_CRE", "FETFEC_CRE"},
        QStringList{"PRODMPO_OCUR", "PRODLOC_OCUR", "PRO_CLUES", "FETFEC_CRE"},
        QStringList{"FETFOLIO", "edo", "PRODDIA", "PRODMES", "PRODANIO", "PRODHORA", "PRODMIN",
                    "PRODENT_OCUR", "PRODMPO_OCUR", "PRODLOC_OCUR", "PRODSITIO", "PRO_CLUES",
                    "idTipoHojaCertificado", "CERDIA_DEF", "CERMES_DEF", "CERANO_DEF",
                    "USUAR_CRE", "FETFEC_CRE", "USUAR_MOD", "FETFEC_MOD"},
        QStringList{"FETFOLIO", "edo", "PRODDIA", "PRODMES", "PRODANIO", "PRODSITIO", "PRO_CLUES",
                    "idTipoHojaCertificado", "USUAR_CRE", "FETFEC_CRE"},
        QStringLiteral("DEFUNCIONES_BITACORA_FETAL")};
    return fetal ? fet : def;
}

// The columns a package copy writes: every stored column but the derived ones.
QStringList columnasCopia(bool fetal) {
    // Deaths copy only the written columns. Fetal deaths copy the whole DEFFETAL list.
    if (!fetal) return cs::defuncionesEscritas();
    return cs::deffetal();
}

QString lista(const QStringList &cols, const QString &alias) {
    QStringList r;
    // Each name goes through db::ident and gets the "alias." prefix only when an alias is given.
    // For example, {A, B} with alias "p" gives "p.<A>, p.<B>", each name quoted as db::ident
    // quotes it.
    for (const QString &c : cols) r << (alias.isEmpty() ? QString() : alias + '.') + db::ident(c);
    return r.join(QStringLiteral(", "));
}

// A working column's declared width (VARCHAR(n)) and whether it is numeric.
// The working table's declared widths and numeric columns, and the number test,
// are the ones the catalogue update uses too.

int anchoFolio(const QHash<QString, Tipo> &tipos, const QString &folio) {
    // The width is looked up by the upper-cased name.
    const int a = tipos.value(folio.toUpper()).ancho;
    // A width of zero or less falls back to 9 characters.
    return a > 0 ? a : 9;
}

// ---------------------------------------------------------------- the run

ResultadoRecepcion Recepcion::corre() {
    // Guards. A user with the read-only right receives nothing, whoever calls.
    if (session().UsuarioActual.soloConsulta())
        return rechazo(textoSoloConsulta(QStringLiteral("recibir paquetes")), kTituloRecepcion,
                       int(ui::Icon::Exclamation));
    const QFileInfo zi(o_.rutaZip);
    // A path that is only whitespace counts as no choice. It is answered as information, not as an
    // error.
    if (o_.rutaZip.trimmed().isEmpty())
        return rechazo(QStringLiteral("Primero debe elegir la base de datos\r"), kTituloRecepcion,
                       int(ui::Icon::Information));
    estado(QStringLiteral("Inicia Recepción de Envío "));
    // For example, "paq.v1.zip" gives "paq.v1.mdb": completeBaseName keeps every dot except the
    // last one.
    const QString interno = zi.completeBaseName() + QStringLiteral(".mdb");
    QString nombreBD = o_.nombreBD;
    while (nombreBD.startsWith('/') || nombreBD.startsWith('\\')) nombreBD.remove(0, 1);
    // The names are compared ignoring letter case. The template is checked only when a template
    // name is given.
    if (interno.compare(nombreBD, Qt::CaseInsensitive) == 0 ||
        (!o_.nombrePlantilla.isEmpty() && interno.compare(o_.nombrePlantilla, Qt::CaseInsensitive) == 0))
        return rechazo(kMismoNombre, ui::defaultTitle(), int(ui::Icon::Critical));
    // The same-name refusal runs first, so it wins even when the file is not a zip. A path that is
    // a folder, or that does not exist, fails here.
    if (zi.suffix().compare(QLatin1String("zip"), Qt::CaseInsensitive) != 0 || !zi.isFile())
        return falla(2, QStringLiteral("Solo se reciben envíos en archivos .ZIP: ") + o_.rutaZip);

    // Leftovers from a reception that did not end are swept away before anything is extracted.
    limpiaCarpetaPrivada(o_.rutaDatos);
    leeDefinicionAparte();
    QString m;
    if (!extrae(&m)) return falla(1, m);
    // prepara's stop is returned as it is. The later stops pass through salvoDanado.
    if (auto stop = prepara()) return *stop;
    if (auto stop = leeRemitente()) return salvoDanado(*stop);

    // The mode rests on the sender profile that the package claims. It is read from the package
    // and signed by nobody.
    const ResultadoMatriz mz = matrizRecepcion(o_.receptor.iPerfilAcceso, r_.remitente.perfil);
    r_.modo = mz.modo;
    r_.historial = mz.historial;
    if (r_.modo == ModoRechazo) {
        // When the package is damaged, rechazoDanado answers in place of the incompatibility
        // message.
        if (danado()) return rechazoDanado();
        estado(QStringLiteral("Base no compatible..."));
        return rechazo(kIncompatible, kTituloRecepcion, int(ui::Icon::Critical));
    }
    if (auto stop = revisaReclamo()) return *stop;
    // The package is read: it goes before the merge writes (its pages need
    // never reach the disk); its whole-file check holds it open.
    paquete_.reset();
    // The staging file is deleted only after the reader above has let it go.
    QFile::remove(base_);
    const ResultadoRecepcion r = fusiona();
    // Only a received result is returned untouched. Every other outcome of the merge passes
    // through salvoDanado.
    return r.estado == Estado::Recibida ? r : salvoDanado(r);
}

}  // namespace recepcion

using namespace recepcion;

// ---------------------------------------------------------------- public

QString carpetaPrivada(const QString &rutaDatos) {
    return CarpetaTrabajo::ruta(kOperacionRecepcion, rutaDatos);
}

void limpiaCarpetaPrivada(const QString &rutaDatos) {
    CarpetaTrabajo::barre(kOperacionRecepcion, rutaDatos);
}

// The Recepcion object lives only for this call, so no state is carried from one reception to the
// next.
ResultadoRecepcion recibePaquete(const OrdenRecepcion &orden, DecisorRecepcion &decisor) {
    Recepcion r(orden, decisor);
    return r.corre();
}

// A function-local static, empty until a test sets it. It stays set for the whole process until it
// is reset.
std::function<QString()> &inyectaFallaFusion() {
    static std::function<QString()> f;
    return f;
}

// False by default. It is one switch for the whole process, so a test that sets it affects every
// later reception.
bool &leePaqueteFilaPorFila() {
    static bool filaPorFila = false;
    return filaPorFila;
}

// ---------------------------------------------------------------- the program's decider

void DecisorUi::avisaRemitenteAntiguo() {
    ui::ui().message(kAntiguo, ui::Icon::Information, kTituloEnvio);
}

bool DecisorUi::aceptaDudoso(const QString &texto) {
    return ui::ui().ask(texto, kTituloRecepcion, true, ui::Icon::Exclamation);
}

bool DecisorUi::confirmaReemplazo(const QString &texto) {
    return ui::ui().ask(texto, kTituloRecepcion, true, ui::Icon::Exclamation);
}

DecisionRevision DecisorUi::revisa(QSqlDatabase cn, const ContextoRevision &ctx, bool *mantenerCie) {
    ServiceSlot<RevisorRecepcion> &slot = revisorRecepcionSlot();
    // With no review window installed and no default one, the user is told. The answer is
    // Cancelada, which ends the reception with nothing changed.
    if (!slot.installed() && !slot.hasDefault()) {
        ui::ui().message(QStringLiteral("La ventana de revisión de la recepción no está disponible; "
                                        "no se recibió nada."),
                         ui::Icon::Critical, kTituloRecepcion);
        return DecisionRevision::Cancelada;
    }
    // Otherwise the slot's reviewer decides, and mantenerCie is passed through to it unchanged.
    return slot.get().revisa(cn, ctx, mantenerCie);
}

}  // namespace duvo::exchange
