// The address blocks of items 9, 23 and 34: codes padded and described,
// the not-specified and unknown codes filling the levels below, the pickers
// for unknown and empty codes, the emptying of the lower levels, and the
// colonia and street.

#include "places_fixture.h"

namespace duvo::fetal_capture::test {
namespace {

using catalog::PickerAnswer;

TEST_F(LugaresPrueba, ACodeIsPaddedAndDescribedInEveryBlock) {
    const struct {
        const char *caja, *etiqueta, *tecleado, *queda, *descripcion;
    } casos[] = {
        {"txt_%1_5", "lbl_%1_5", "9", "09", "ESTADO NUEVE"},
        {"txt_%1_5", "lbl_%1_5", "5", "05", "ESTADO CINCO"},
        {"txt_%1_5", "lbl_%1_5", "36", "36", "EXTRANJERO"},  // keyed, though never listed
        {"txt_%1_4", "lbl_%1_4", "15", "015", "MUNICIPIO QUINCE"},
        {"txt_%1_3", "lbl_%1_3", "1", "0001", "LOCALIDAD UNO"},
    };
    for (const int item : {9, 23, 34})
        for (const auto &k : casos) {
            const QByteArray caja = QString::fromLatin1(k.caja).arg(item).toLatin1();
            const QByteArray lbl = QString::fromLatin1(k.etiqueta).arg(item).toLatin1();
            SCOPED_TRACE(caja.toStdString() + " " + k.tecleado);
            // The higher levels stand as the look-ups left them.
            forma.textos[QStringLiteral("txt_%1_5").arg(item)] = QStringLiteral("09");
            forma.textos[QStringLiteral("txt_%1_4").arg(item)] = QStringLiteral("015");
            EXPECT_TRUE(deja(caja.constData(), q(k.tecleado)));
            EXPECT_EQ(texto(caja.constData()), q(k.queda));
            EXPECT_EQ(etiqueta(lbl.constData()), q(k.descripcion));
            EXPECT_TRUE(picker.opened.isEmpty());
        }
}

TEST_F(LugaresPrueba, NotSpecifiedAndUnknownCodesFillTheLevelsBelow) {
    // F3/F4 put the code on key release; leaving the box looks it up.
    const struct {
        const char *caja;
        int tecla;
        const char *mpo, *loc, *col, *calle;
        int pickers;
    } casos[] = {
        {"txt_9_5", Qt::Key_F4, "999", "9999", "CENTRO", "CALLE 1", 0},
        // "00" is not in this catalogue: the state picker, and nothing filled.
        {"txt_9_5", Qt::Key_F3, "", "", "CENTRO", "CALLE 1", 1},
        {"txt_9_4", Qt::Key_F4, "999", "9999", "CENTRO", "CALLE 1", 0},
        {"txt_9_3", Qt::Key_F4, "999", "9999", "NO ESPECIFICADO", "NO ESPECIFICADO", 0},
    };
    for (const auto &k : casos) {
        SCOPED_TRACE(std::string(k.caja) + (k.tecla == Qt::Key_F3 ? " F3" : " F4"));
        picker.opened.clear();
        forma.textos[q("txt_9_5")] = QStringLiteral("09");
        forma.textos[q("txt_9_4")] = QStringLiteral("999");
        forma.textos[q("txt_9_2")] = QStringLiteral("CENTRO");
        forma.textos[q("txt_9_1")] = QStringLiteral("CALLE 1");
        entra(k.caja);
        f(k.caja, k.tecla);
        deja(k.caja);
        EXPECT_EQ(texto("txt_9_4"), q(k.mpo));
        EXPECT_EQ(texto("txt_9_3"), q(k.loc));
        EXPECT_EQ(texto("txt_9_2"), q(k.col));
        EXPECT_EQ(texto("txt_9_1"), q(k.calle));
        EXPECT_EQ(picker.opened.size(), k.pickers);
    }
}

TEST_F(LugaresPrueba, EnteringALevelEmptiesTheLevelsBelowAndTheirLabels) {
    deja("txt_23_5", QStringLiteral("99"));
    deja("txt_23_4");
    deja("txt_23_3");
    EXPECT_EQ(texto("txt_23_3"), "9999");
    EXPECT_EQ(etiqueta("lbl_23_3"), "SE IGNORA");

    entra("txt_23_4");
    EXPECT_EQ(texto("txt_23_4"), "999");
    EXPECT_EQ(texto("txt_23_3"), "");
    EXPECT_EQ(etiqueta("lbl_23_3"), "");
    deja("txt_23_4");
    EXPECT_EQ(texto("txt_23_3"), "9999");

    entra("txt_23_5");
    for (const char *c : {"txt_23_4", "txt_23_3"}) EXPECT_EQ(texto(c), "") << c;
    for (const char *l : {"lbl_23_4", "lbl_23_3"}) EXPECT_EQ(etiqueta(l), "") << l;
    EXPECT_EQ(etiqueta("lbl_23_5"), "SE IGNORA");

    // A lower level reached with its higher levels empty sends the focus up.
    entra("txt_23_4");
    entra("txt_23_5");
    forma.textos[q("txt_23_5")].clear();
    entra("txt_23_4");
    EXPECT_EQ(forma.foco, "txt_23_5");
    entra("txt_23_3");
    EXPECT_EQ(forma.foco, "txt_23_5");
}

TEST_F(LugaresPrueba, AnUnknownCodeOffersThePickerOfItsLevel) {
    // Codes only the look-up refuses end in the picker too; the picker's
    // code replaces the box and is described.
    picker.answers << PickerAnswer::byKey(QStringLiteral("09"));
    deja("txt_34_5", QStringLiteral("88"));
    EXPECT_EQ(texto("txt_34_5"), "09");
    EXPECT_EQ(etiqueta("lbl_34_5"), "ESTADO NUEVE");
    EXPECT_FALSE(listadas().contains(QStringLiteral("36")));
    EXPECT_FALSE(listadas().contains(QStringLiteral("88")));

    for (const char *mpo : {"777", "888", "123"}) {
        SCOPED_TRACE(mpo);
        picker.answers << PickerAnswer::byKey(QStringLiteral("015"));
        deja("txt_34_4", q(mpo));
        EXPECT_EQ(texto("txt_34_4"), "015");
        EXPECT_EQ(etiqueta("lbl_34_4"), "MUNICIPIO QUINCE");
        EXPECT_EQ(listadas(), (QStringList{QStringLiteral("015"), QStringLiteral("999")}));
    }

    picker.answers << PickerAnswer::byKey(QStringLiteral("0002"));
    deja("txt_34_3", QStringLiteral("7"));
    EXPECT_EQ(texto("txt_34_3"), "0002");
    EXPECT_EQ(etiqueta("lbl_34_3"), "LOCALIDAD DOS");

    // Closed without a choice: the box is empty, its label says so, and no
    // earlier answer comes back.
    const int beeps = scripted.beeps;
    deja("txt_34_3", QStringLiteral("8"));
    EXPECT_EQ(texto("txt_34_3"), "");
    EXPECT_EQ(etiqueta("lbl_34_3"), "CVE INEXISTENTE");
    EXPECT_EQ(scripted.beeps, beeps + 1);
    deja("txt_34_4", QStringLiteral("5"));
    EXPECT_EQ(texto("txt_34_4"), "");
    EXPECT_EQ(etiqueta("lbl_34_4"), "CVE INEXISTENTE");
}

TEST_F(LugaresPrueba, LeavingAnEmptyCodeBoxOffersThePickerAndKeepsTheFocus) {
    const int beeps = scripted.beeps;
    picker.answers << PickerAnswer::byKey(QStringLiteral("09"));
    EXPECT_FALSE(deja("txt_9_5", QString()));
    EXPECT_EQ(scripted.beeps, beeps + 2);
    EXPECT_EQ(texto("txt_9_5"), "09");
    EXPECT_EQ(etiqueta("lbl_9_5"), "ESTADO NUEVE");
    EXPECT_EQ(forma.foco, "txt_9_5");
    // Left again with the code: looked up.
    EXPECT_TRUE(deja("txt_9_5"));

    // Closed without a choice: empty, and the focus stays.
    EXPECT_FALSE(deja("txt_9_4", QString()));
    EXPECT_EQ(texto("txt_9_4"), "");
    EXPECT_EQ(etiqueta("lbl_9_4"), "CVE INEXISTENTE");

    // A higher level missing: it takes the focus, no picker, the box stays empty.
    picker.opened.clear();
    forma.textos[q("txt_9_5")].clear();
    EXPECT_FALSE(deja("txt_9_3", QString()));
    EXPECT_EQ(forma.foco, "txt_9_5");
    EXPECT_EQ(texto("txt_9_3"), "");
    EXPECT_TRUE(picker.opened.isEmpty());
    // The same look-up on leaving a filled box with no state.
    deja("txt_9_4", QStringLiteral("15"));
    EXPECT_EQ(forma.foco, "txt_9_5");
    EXPECT_TRUE(picker.opened.isEmpty());
}

TEST_F(LugaresPrueba, ColoniaAndStreetNeedTwoCharacters) {
    for (const char *c : {"txt_9_2", "txt_23_1", "txt_34_2"}) {
        SCOPED_TRACE(c);
        EXPECT_FALSE(sale(c, QStringLiteral("A")));
        EXPECT_FALSE(sale(c, QStringLiteral("   ")));
        EXPECT_TRUE(sale(c, QStringLiteral(" A")));
        EXPECT_TRUE(sale(c, QStringLiteral("AB")));
        f(c, Qt::Key_F4);
        EXPECT_EQ(texto(c), "SE IGNORA");
        f(c, Qt::Key_F3);
        EXPECT_EQ(texto(c), "NO ESPECIFICADO");
    }
}

TEST_F(LugaresPrueba, AStoredCertificateOnlyGetsItsCodesDescribed) {
    FormaFetal fc = formaCompleta();
    auto t = [&](const char *c, const char *v) { fc.texto[q(c)] = q(v); };
    t("txt_9_5", "09");
    t("txt_9_4", "015");
    t("txt_9_3", "0001");
    t("txt_23_5", "09");
    t("txt_23_4", "999");
    t("txt_23_3", "9999");
    t("txt_23_2", "ROMA");
    t("txt_23_1", "JALAPA 20");
    t("txt_34_5", "77");  // codes no catalogue holds
    t("txt_34_4", "5");
    t("txt_34_3", "123");
    t("txt_15_CIE_a", "Z999");
    t("txt_16", "Q1");
    t("txt_10_2", "XXSSA999999");
    forma.pon(fc);
    si();
    ctl->Grabar();
    ASSERT_EQ(filas(), 1) << s(scripted.messages().join(QStringLiteral("|")));

    ctl->LimpiaDatos_CertDefFetal();
    picker.opened.clear();
    BusquedaFija busqueda(QStringLiteral("250000123"));
    ctl->EstadoBotones(EstadoFetal::Cancelar);
    ctl->Buscar();
    EXPECT_TRUE(picker.opened.isEmpty());
    const struct {
        const char *caja, *texto, *etiqueta;
    } casos[] = {
        {"txt_9_5", "09", "ESTADO NUEVE"},    {"txt_9_3", "0001", "LOCALIDAD UNO"},
        {"txt_23_3", "9999", "SE IGNORA"},    {"txt_23_2", "ROMA", nullptr},
        {"txt_23_1", "JALAPA 20", nullptr},   {"txt_34_5", "77", "CVE INEXISTENTE"},
        {"txt_34_4", "5", "CVE INEXISTENTE"}, {"txt_34_3", "123", "CVE INEXISTENTE"},
        {"txt_15_CIE_a", "Z999", nullptr},    {"txt_16", "Q1", nullptr},
        {"txt_10_2", "XXSSA999999", nullptr}, {"txt_10_1", "HOSPITAL DE PRUEBA", nullptr},
    };
    for (const auto &k : casos) {
        SCOPED_TRACE(k.caja);
        EXPECT_EQ(texto(k.caja), q(k.texto));
        if (k.etiqueta) {
            EXPECT_EQ(etiqueta(QByteArray(k.caja).replace("txt", "lbl").constData()),
                      q(k.etiqueta));
        }
    }
    EXPECT_EQ(clave("cbo_10"), 1);
    EXPECT_EQ(guardado("PRO_CERTENT"), "77");
}

}  // namespace
}  // namespace duvo::fetal_capture::test
