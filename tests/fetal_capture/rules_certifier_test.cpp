// Field rules of the certifier's items over the fake form (the leave checks and
// fills of every group are in rules_product_test.cpp), and the rules as a
// stored certificate is shown and saved again.

#include "rules_fixture.h"

namespace duvo::fetal_capture::test {
namespace {

TEST_F(ReglasFetalPrueba, CertifierKindDecidesTheLicenceNumber) {
    agregaEntrada("cbo_31", 6);
    const struct {
        int clave;
        const char *cedula;
        bool usable;
    } casos[] = {
        {5, "0000000", false},
        {6, "0000000", false},
        {1, "", true},
        {kEntradaVacia, "", true},
    };
    for (const auto &antes : casos)
        for (const auto &c : casos) {
            SCOPED_TRACE(std::to_string(antes.clave) + " then " + std::to_string(c.clave));
            elige("cbo_31", antes.clave);
            forma.textos[QStringLiteral("txt_32")] += QStringLiteral("1");  // keyed meanwhile
            elige("cbo_31", c.clave);
            EXPECT_EQ(texto("txt_32"), q(c.cedula));
            EXPECT_EQ(usable("txt_32"), c.usable);
        }
    // An emptied number needs seven digits.
    elige("cbo_31", 1);
    EXPECT_FALSE(sale("txt_32"));

    // Reached with no kind chosen: seven zeros, locked, the focus back on item 31.
    elige("cbo_31", kEntradaVacia);
    entra("txt_32");
    EXPECT_EQ(texto("txt_32"), "0000000");
    EXPECT_FALSE(usable("txt_32"));
    EXPECT_EQ(forma.foco, "cbo_31");
    elige("cbo_31", 1);
    entra("txt_32");
    EXPECT_EQ(forma.foco, "txt_32");
    EXPECT_EQ(texto("txt_32"), "");
}

TEST_F(ReglasFetalPrueba, AStoredCertificateKeepsItsTextsWithTheAvailabilityItsListsGive) {
    FormaFetal f = formaCompleta();
    f.lista[QStringLiteral("cbo_13")] = claves::kProcedimientoOtro;
    f.texto[QStringLiteral("txt_13")] = QStringLiteral("VERSION INTERNA");
    f.lista[QStringLiteral("cbo_31")] = 5;
    f.texto[QStringLiteral("txt_32")] = QStringLiteral("0000000");
    forma.pon(f);
    si();
    ctl->Grabar();
    ASSERT_EQ(filas(), 1) << s(scripted.messages().join(QStringLiteral("|")));
    EXPECT_EQ(guardado("MADCERDEF"), "0000000000");

    // Shown again on a cleared window.
    ctl->LimpiaDatos_CertDefFetal();
    BusquedaFija busqueda(QStringLiteral("250000123"));
    ctl->EstadoBotones(EstadoFetal::Cancelar);
    ctl->Buscar();
    const struct {
        const char *control, *texto;
        bool usable;
    } casos[] = {
        {"txt_5_2", "05", true},           {"txt_13", "VERSION INTERNA", true},
        {"txt_26_1", "12345678901", true}, {"txt_28_1", "0000000000", false},
        {"txt_32", "0000000", false},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.control);
        EXPECT_EQ(texto(c.control), q(c.texto));
        EXPECT_EQ(usable(c.control), c.usable);
    }
    EXPECT_EQ(clave("cbo_14_2"), 88);
    EXPECT_FALSE(usable("cbo_14_2"));
}

}  // namespace
}  // namespace duvo::fetal_capture::test
