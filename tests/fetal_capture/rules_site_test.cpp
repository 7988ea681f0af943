// Item 10: the site deciding the unit boxes, the CLUES looked up in the units'
// catalogue (the unit's institution choosing the site), the list of units for
// a CLUES the catalogue lacks, and the CLUES the whole-certificate check finds
// blank.

#include "places_fixture.h"

namespace duvo::fetal_capture::test {
namespace {

using catalog::PickerAnswer;

TEST_F(LugaresPrueba, TheSiteDecidesTheUnitBoxes) {
    const struct {
        int sitio;
        const char *nombre, *clues;
        bool cluesUsable;
    } casos[] = {
        {10, "NO APLICA", "9997", false},
        {1, "", "", true},
        {9, "", "", true},
        {kEntradaVacia, "", "", true},
        {2, "", "", true},
    };
    agregaEntrada("cbo_10", 9);  // the last institution
    for (const auto &antes : casos)
        for (const auto &k : casos) {
            SCOPED_TRACE(std::to_string(antes.sitio) + " then " + std::to_string(k.sitio));
            elige("cbo_10", antes.sitio);
            forma.textos[q("txt_10_2")] += QStringLiteral("X");
            elige("cbo_10", k.sitio);
            EXPECT_EQ(texto("txt_10_1"), q(k.nombre));
            EXPECT_EQ(texto("txt_10_2"), q(k.clues));
            EXPECT_FALSE(usable("txt_10_1"));
            EXPECT_EQ(usable("txt_10_2"), k.cluesUsable);
        }
    // A health institution chosen: leaving the site goes to the CLUES.
    for (const int sitio : {1, 9}) {
        elige("cbo_10", sitio);
        forma.foco = q("cbo_10");
        EXPECT_FALSE(ctl->alSalir(q("cbo_10"))) << sitio;
        EXPECT_EQ(forma.foco, "txt_10_2") << sitio;
    }
    elige("cbo_10", 10);
    EXPECT_TRUE(ctl->alSalir(q("cbo_10")));
}

TEST_F(LugaresPrueba, ACluesFillsTheUnitAndTheSiteOfItsInstitution) {
    const struct {
        int sitio;
        const char *clues;
        QList<PickerAnswer> respuestas;
        int sitioFinal;
        const char *nombre, *cluesFinal;
        bool nombreUsable;
        int listas;
    } casos[] = {
        {1, "DFSSA000001", {}, 1, "HOSPITAL SSA PRUEBA", "DFSSA000001", false, 0},
        {1, "dfssa000001", {}, 1, "HOSPITAL SSA PRUEBA", "dfssa000001", false, 0},
        // another institution's unit switches the site
        {1, "DFIMS000001", {}, 2, "CLINICA IMSS PRUEBA", "DFIMS000001", false, 0},
        // a unit of every institution has no site of its own: the blank one
        {2, "DFTOD000001", {}, kEntradaVacia, "UNIDAD DE TODAS", "DFTOD000001", false, 0},
        // unknown, and "9997" typed by hand: the list, the chosen unit looked up
        {1,
         "XX'1",
         {PickerAnswer::byKey(QStringLiteral("DFSSA000002"))},
         1,
         "CENTRO SSA PRUEBA",
         "DFSSA000002",
         false,
         1},
        {2,
         "9997",
         {PickerAnswer::byKey(QStringLiteral("DFIMS000001"))},
         2,
         "CLINICA IMSS PRUEBA",
         "DFIMS000001",
         false,
         1},
        // the list closed without a choice: the CLUES empty, one list only
        {1, "XX", {}, 1, "", "", false, 1},
        {1, "9999", {}, 1, "NO ESPECIFICADO", "9999", false, 0},
        {1, "9998", {}, 1, "", "9998", true, 0},
    };
    for (const auto &k : casos) {
        SCOPED_TRACE(k.clues);
        picker.opened.clear();
        picker.answers.clear();
        for (const auto &a : k.respuestas) picker.answers << a;
        elige("cbo_10", k.sitio);
        deja("txt_10_2", q(k.clues));
        EXPECT_EQ(clave("cbo_10"), k.sitioFinal);
        EXPECT_EQ(texto("txt_10_1"), q(k.nombre));
        EXPECT_EQ(texto("txt_10_2"), q(k.cluesFinal));
        EXPECT_EQ(usable("txt_10_1"), k.nombreUsable);
        EXPECT_EQ(picker.opened.size(), k.listas);
    }
    // Site 1's list: its institution's units and those of every institution,
    // never "9997".
    elige("cbo_10", 1);
    deja("txt_10_2", QStringLiteral("NADA"));
    EXPECT_EQ(listadas(),
              (QStringList{QStringLiteral("9999"), QStringLiteral("DFSSA000001"),
                           QStringLiteral("DFSSA000002"), QStringLiteral("DFTOD000001")}));
}

TEST_F(LugaresPrueba, KeyedUnitNameAndNoSite) {
    elige("cbo_10", 1);
    entra("txt_10_2");
    f("txt_10_2", Qt::Key_F4);
    EXPECT_EQ(texto("txt_10_2"), "9998");
    deja("txt_10_2");
    EXPECT_TRUE(usable("txt_10_1"));
    EXPECT_EQ(forma.foco, "txt_10_1");
    EXPECT_FALSE(sale("txt_10_1", QStringLiteral("A")));
    EXPECT_TRUE(sale("txt_10_1", QStringLiteral("CASA DE SALUD")));
    EXPECT_TRUE(picker.opened.isEmpty());

    f("txt_10_2", Qt::Key_F3);
    deja("txt_10_2");
    EXPECT_EQ(texto("txt_10_1"), "NO ESPECIFICADO");
    EXPECT_FALSE(usable("txt_10_1"));

    // No site: both boxes emptied and the focus back on the site.
    elige("cbo_10", kEntradaVacia);
    EXPECT_FALSE(deja("txt_10_2", QStringLiteral("DFSSA000001")));
    EXPECT_EQ(texto("txt_10_2"), "");
    EXPECT_EQ(forma.foco, "cbo_10");
    EXPECT_TRUE(picker.opened.isEmpty());

    // A blank CLUES under a site: the list at once.
    elige("cbo_10", 2);
    picker.answers << PickerAnswer::byKey(QStringLiteral("DFIMS000001"));
    EXPECT_TRUE(deja("txt_10_2", QStringLiteral("  ")));
    EXPECT_EQ(texto("txt_10_1"), "CLINICA IMSS PRUEBA");
    EXPECT_EQ(clave("cbo_10"), 2);
}

TEST_F(LugaresPrueba, NothingToListEndsTheLookUpWithTheCluesEmpty) {
    ASSERT_TRUE(db::exec(db, QStringLiteral("DELETE FROM CATCLUES WHERE INST <> 'SSA'")));
    elige("cbo_10", 2);
    deja("txt_10_2", QStringLiteral("DFXX"));
    EXPECT_EQ(texto("txt_10_2"), "");
    EXPECT_EQ(scripted.messages(),
              QStringList{QStringLiteral("No hay datos en el Catálogo, verifique por favor.....")});
}

TEST_F(LugaresPrueba, ABlankCluesAtSavingOffersTheUnitsAndSavesNothing) {
    FormaFetal fc = formaCompleta();
    fc.texto[q("txt_10_2")].clear();
    forma.pon(fc);
    si();
    picker.answers << PickerAnswer::byKey(QStringLiteral("DFSSA000002"));
    ctl->Grabar();
    EXPECT_EQ(filas(), 0);
    EXPECT_TRUE(scripted.messages().contains(
        QStringLiteral("Error Pregunta 10.2)\rDebe seleccionar: CLUES ")))
        << s(scripted.messages().join(QStringLiteral("|")));
    EXPECT_EQ(picker.opened.size(), 1);
    EXPECT_EQ(texto("txt_10_2"), "DFSSA000002");
    EXPECT_EQ(texto("txt_10_1"), "CENTRO SSA PRUEBA");
}

}  // namespace
}  // namespace duvo::fetal_capture::test
