// The field model: window values to the record buffer and a stored row back
// to the window.

#include "fetal_fixture.h"

namespace duvo::fetal_capture::test {
namespace {

// The record table (what each column holds) and the window table (what each
// control feeds) are written from two descriptions of the certificate; they
// must agree on every control and column.
TEST(FetalFieldModel, EveryControlFeedsTheColumnTheRecordNamesForIt) {
    // 52 texts, 29 lists and 3 pickers make 84 controls; a control added or dropped on only one
    // side of the two tables fails these counts or the column lookup.
    int textos = 0, listas = 0, pickers = 0;
    for (const ControlFetal &c : controlesFetal()) {
        SCOPED_TRACE(c.nombre);
        const ColumnaFetal *col = columnaFetal(QString::fromLatin1(c.columna));
        ASSERT_NE(col, nullptr);
        EXPECT_STREQ(col->control, c.nombre);
        switch (c.tipo) {
        case TipoControl::Texto:
            ++textos;
            EXPECT_TRUE(col->tipo == TipoColumna::Texto || col->tipo == TipoColumna::Llave);
            // txt_28_1 is the single text control whose width is held at 9 instead of its column's
            // width.
            EXPECT_EQ(c.ancho, c.name() == QLatin1String("txt_28_1") ? 9 : col->ancho);
            break;
        case TipoControl::Lista:
            ++listas;
            EXPECT_EQ(col->tipo, TipoColumna::Codigo);
            EXPECT_TRUE(listasEnOrdenDeCarga().contains(c.name()));
            break;
        default: ++pickers; break;
        }
    }
    EXPECT_EQ(textos, 52);
    EXPECT_EQ(listas, 29);
    EXPECT_EQ(pickers, 3);
    // Every window column has its control; the rest are stamps, sheet and state.
    int sinControl = 0;
    // Checking from the column side as well makes the match go both ways: a column that names a
    // control must find it.
    for (const ColumnaFetal &c : columnasFetal())
        if (!c.control) ++sinControl;
        else EXPECT_NE(controlFetal(QString::fromLatin1(c.control)), nullptr) << c.control;
    EXPECT_EQ(sinControl, 6);
}

TEST_F(FetalDb, AFullCertificateComesBackAsItWasKeyed) {
    const FormaFetal f = formaCompleta();
    RegistroFetal r;
    // The buffer takes its edo from the argument, and the sheet type is set by hand before the
    // insert.
    AsignaVariables(f, QStringLiteral("05"), &r);
    r.idTipoHojaCertificado = QStringLiteral("1");
    ASSERT_TRUE(sbInsertaDatos(db, r, ctx()).ok);

    // Because the picker date was valid, the reload keeps no loose date parts.
    const FormaFetal leida = formaDesdeFila(fila(QStringLiteral("250000123")));
    EXPECT_EQ(leida.texto, f.texto);
    EXPECT_EQ(leida.lista, f.lista);
    EXPECT_EQ(leida.fecha8, QDate(2025, 3, 5));
    EXPECT_EQ(leida.hora8, QTime(8, 5));
    EXPECT_EQ(leida.fecha37, QDate(2025, 3, 6));
    EXPECT_TRUE(leida.partesFecha8.isEmpty());

    // Saved again unchanged, the buffer is the same.
    RegistroFetal otra;
    AsignaVariables(leida, QStringLiteral("05"), &otra);
    otra.idTipoHojaCertificado = QStringLiteral("1");
    // User and timestamp are blanked in a copy before comparing, so the second save is judged only
    // on what the operator keyed.
    RegistroFetal sinSello = r;
    sinSello.usuario = sinSello.fechaHora = QLatin1String("");
    EXPECT_EQ(otra, sinSello);
}

TEST(FetalFieldModel, CopyToTheBufferTrimsSpacesOnlyAndKeepsTheFolioAsShown) {
    // Only spaces are trimmed: two-sided spaces around MARÍA go, an all-space surname becomes
    // empty, but the line break after ASFIXIA and the leading tab before CALLE stay, and a leading
    // zero pair stays as typed.
    const struct {
        const char *control, *texto, *columna, *guardado;
    } casos[] = {
        {"txt_17n", "  MARÍA  ", "MADNOMBRE", "MARÍA"},
        {"txt_17p", "     ", "MADAPEPATER", ""},
        {"txt_15_a", "ASFIXIA\r\n", "FETCAUSA_DESC", "ASFIXIA\r\n"},
        {"txt_9_1", "\tCALLE ", "PRODDOM_OCUR", "\tCALLE"},
        {"txt_5_2", "00", "PRO_CONRECIB", "00"},
    };
    FormaFetal f = FormaFetal::vacia(QDate(2025, 1, 1), QTime(0, 0));
    for (const auto &c : casos) f.texto[QString::fromLatin1(c.control)] = QString::fromUtf8(c.texto);
    f.texto[QStringLiteral("txtFolio")] = QStringLiteral(" 25000012");
    RegistroFetal r;
    AsignaVariables(f, QStringLiteral("09"), &r);
    for (const auto &c : casos)
        EXPECT_EQ(r.texto(QString::fromLatin1(c.columna)), QString::fromUtf8(c.guardado)) << c.control;
    // The folio keeps its leading space, so it is copied without trimming.
    EXPECT_EQ(r.FETFOLIO, " 25000012");
    EXPECT_EQ(r.edo, "09");
}

TEST(FetalFieldModel, ListsSaveTheirKeyTheBlankEntryAsZeroAndNoSelectionKeepsTheField) {
    FormaFetal f = FormaFetal::vacia(QDate(2025, 1, 1), QTime(0, 0));
    // Key 9 is saved as 9, the blank entry overwrites the earlier 5 with 0, and no selection
    // leaves the earlier 2 in PRO_CERTFIRM untouched.
    f.lista[QStringLiteral("cbo_1")] = 9;
    f.lista[QStringLiteral("cbo_4")] = kEntradaVacia;
    f.lista[QStringLiteral("cbo_15_d")] = 3;
    f.lista[QStringLiteral("cbo_36")] = kSinSeleccion;
    RegistroFetal r;
    r.setCodigo(QStringLiteral("PRODCANTIDAD"), 5);
    r.setCodigo(QStringLiteral("PRO_CERTFIRM"), 2);
    AsignaVariables(f, QStringLiteral("05"), &r);
    EXPECT_EQ(r.codigo(QStringLiteral("PRODSEXO")), 9);
    EXPECT_EQ(r.codigo(QStringLiteral("PRODCANTIDAD")), 0);
    EXPECT_EQ(r.codigo(QStringLiteral("FETTIPCAUSAD")), 3);
    EXPECT_EQ(r.codigo(QStringLiteral("PRO_CERTFIRM")), 2);
    // The zero code is rendered as the text "0" in the column value.
    EXPECT_EQ(r.valorColumna(QStringLiteral("PRODCANTIDAD")), "0");
}

TEST(FetalFieldModel, PickersSaveTwoDigitPartsAndDropTheSeconds) {
    // Day, month, hour and minute come out as two digits and the year as four; 14:05:59 becomes
    // "14" and "05".
    const struct {
        QDate fecha;
        QTime hora;
        const char *dia, *mes, *anio, *h, *m;
    } casos[] = {
        {QDate(2014, 3, 5), QTime(0, 0), "05", "03", "2014", "00", "00"},
        {QDate(2024, 12, 31), QTime(14, 5, 59), "31", "12", "2024", "14", "05"},
    };
    for (const auto &c : casos) {
        FormaFetal f = FormaFetal::vacia(QDate(2025, 1, 1), QTime(0, 0));
        f.fecha8 = c.fecha;
        f.hora8 = c.hora;
        f.fecha37 = c.fecha;
        RegistroFetal r;
        AsignaVariables(f, QStringLiteral("05"), &r);
        EXPECT_EQ(r.texto(QStringLiteral("PRODDIA")), c.dia);
        EXPECT_EQ(r.texto(QStringLiteral("PRODMES")), c.mes);
        EXPECT_EQ(r.texto(QStringLiteral("PRODANIO")), c.anio);
        EXPECT_EQ(r.texto(QStringLiteral("PRODHORA")), c.h);
        EXPECT_EQ(r.texto(QStringLiteral("PRODMIN")), c.m);
        EXPECT_EQ(r.texto(QStringLiteral("CERDIA_DEF")), c.dia);
        EXPECT_EQ(r.texto(QStringLiteral("CERANO_DEF")), c.anio);
    }
}

TEST_F(FetalDb, ARowWithNullsOddCodesAndNoCalendarDateLoadsAndSavesBackItsParts) {
    // The raw row has a letter where PRODSEXO expects a number, a null day, month 99, a one-digit
    // minute and death-date parts 7, 1, 2025.
    ASSERT_TRUE(db::exec(db,
                         QStringLiteral("INSERT INTO DEFFETAL (FETFOLIO, PRODSEXO, PRODCANTIDAD, PRODATEPREN, "
                                        "PRODDIA, PRODMES, PRODANIO, PRODHORA, PRODMIN, CERDIA_DEF, "
                                        "CERMES_DEF, CERANO_DEF, MADNOMBRE) VALUES "
                                        "('250000555', 'A', '0', '2', NULL, '99', '2014', '08', '5', "
                                        "'7', '1', '2025', ' ANA ')")));
    const FormaFetal f = formaDesdeFila(fila(QStringLiteral("250000555")));
    EXPECT_EQ(f.txt(QStringLiteral("txtFolio")), "250000555");
    EXPECT_EQ(f.txt(QStringLiteral("MADNOMBRE")), "");           // not a control name
    EXPECT_EQ(f.txt(QStringLiteral("txt_17n")), " ANA ");        // as stored
    EXPECT_EQ(f.txt(QStringLiteral("txt_17p")), "");             // null
    EXPECT_EQ(f.cbo(QStringLiteral("cbo_1")), kEntradaVacia);    // not a number
    EXPECT_EQ(f.cbo(QStringLiteral("cbo_4")), kEntradaVacia);    // 0
    EXPECT_EQ(f.cbo(QStringLiteral("cbo_5_1")), 2);
    EXPECT_EQ(f.cbo(QStringLiteral("cbo_6")), kEntradaVacia);    // null
    EXPECT_FALSE(f.fecha8.isValid());
    // With no calendar date possible, the picker stays invalid and the stored parts are kept as
    // read, the null one as empty text.
    EXPECT_EQ(f.partesFecha8, (QStringList{"", "99", "2014"}));
    EXPECT_EQ(f.hora8, QTime(8, 5));
    EXPECT_EQ(f.fecha37, QDate(2025, 1, 7));

    RegistroFetal r;
    AsignaVariables(f, QStringLiteral("05"), &r);
    EXPECT_EQ(r.texto(QStringLiteral("PRODDIA")), "");
    EXPECT_EQ(r.texto(QStringLiteral("PRODMES")), "99");
    EXPECT_EQ(r.texto(QStringLiteral("PRODANIO")), "2014");
    // Minute "5" is padded to "05" and day "7" to "07" when saved back.
    EXPECT_EQ(r.texto(QStringLiteral("PRODMIN")), "05");
    EXPECT_EQ(r.texto(QStringLiteral("CERDIA_DEF")), "07");

    // Once the operator sets the picker, its date is saved.
    FormaFetal editada = f;
    // The edited copy still carries the old parts, yet the valid picker date wins and month "06"
    // is saved.
    editada.fecha8 = QDate(2014, 6, 1);
    AsignaVariables(editada, QStringLiteral("05"), &r);
    EXPECT_EQ(r.texto(QStringLiteral("PRODMES")), "06");
}

}  // namespace
}  // namespace duvo::fetal_capture::test
