// Field rules of the product and event items over the fake form: the length
// checks of the boxes, the F3/F4 fills, and the lists that fill, lock and free
// their dependent fields (prenatal visits, the other procedure, the
// aggressor's kinship). The leave checks of every group are tabled here.

#include "rules_fixture.h"

namespace duvo::fetal_capture::test {
namespace {

TEST_F(ReglasFetalPrueba, LeaveChecksRefuseWithABeepAndNoMessage) {
    // The dependent boxes made usable first.
    elige("cbo_5_1", claves::kSi);
    elige("cbo_13", claves::kProcedimientoOtro);
    elige("cbo_26", 3);
    elige("cbo_28", claves::kMadreNoVive);
    elige("cbo_31", 1);
    const struct {
        const char *control;
        const char *valor;
        bool pasa;
    } casos[] = {
        {"txt_2", "9", false},
        {"txt_2", "09", true},
        {"txt_2", "88", true},
        {"txt_2", "99", true},
        {"txt_2", "", false},
        {"txt_2", "  ", false},
        {"txt_3", "850", false},
        {"txt_3", "0850", true},
        {"txt_3", "    ", false},
        {"txt_5_2", "0", false},
        {"txt_5_2", "00", false},
        {"txt_5_2", "", false},
        {"txt_5_2", "1", true},
        {"txt_5_2", "07", true},
        {"txt_5_2", "88", true},
        {"txt_13", "A", false},
        {"txt_13", "AB", true},
        {"txt_13", "  ", false},
        {"txt_17p", "A", false},
        {"txt_17p", "AB", true},
        {"txt_17p", "  ", false},
        {"txt_17n", "", false},
        {"txt_17m", "DE", true},
        {"txt_29n", "J", false},
        {"txt_29p", "   ", false},
        {"txt_29m", "GO", true},
        {"txt_33n", "A", false},
        {"txt_33p", "RU", true},
        {"txt_33m", " ", false},
        {"txt_26_1", "", false},
        {"txt_26_1", "  ", false},
        {"txt_26_1", "000000000", true},
        {"txt_26_1", "X", true},
        {"txt_27_1", "03", true},
        {"txt_27_2", "", false},
        {"txt_27_2", "00", true},
        {"txt_28_1", "12345678", false},
        {"txt_28_1", "123456789", true},
        {"txt_28_1", "", false},
        {"txt_32", "123456", false},
        {"txt_32", "1234567", true},
        {"txt_35", "1234", false},
        {"txt_35", "12345", true},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(std::string(c.control) + " '" + c.valor + "'");
        scripted.clear();
        EXPECT_EQ(sale(c.control, q(c.valor)), c.pasa);
        EXPECT_EQ(scripted.beeps, c.pasa ? 0 : 1);
        EXPECT_TRUE(scripted.messages().isEmpty());
        EXPECT_EQ(texto(c.control), q(c.valor));  // the field keeps what was typed

        // From a confirmed Cancelar to the next Alta the leave checks stand still.
        ctl->bOmitirReglas = true;
        EXPECT_TRUE(sale(c.control));
        ctl->bOmitirReglas = false;
    }
    EXPECT_EQ(scripted.beeps, 0);
}

TEST_F(ReglasFetalPrueba, AOneDigitCountOfEarlierPregnanciesIsWrittenWithTwoDigits) {
    // "1", Tab, "0" must not become 10 live births: the single digit is
    // completed when the box is left, and the leave passes.
    for (const char *control : {"txt_27_1", "txt_27_2"})
        for (const auto &[tecleado, queda] :
             {std::pair{"1", "01"}, std::pair{"0", "00"}, std::pair{"10", "10"}}) {
            SCOPED_TRACE(std::string(control) + " '" + tecleado + "'");
            scripted.clear();
            EXPECT_TRUE(sale(control, q(tecleado)));
            EXPECT_EQ(texto(control), q(queda));
            EXPECT_EQ(scripted.beeps, 0);
        }
    // Nothing keyed is still refused with a beep, and nothing is written.
    scripted.clear();
    EXPECT_FALSE(sale("txt_27_1", QString()));
    EXPECT_EQ(scripted.beeps, 1);
    EXPECT_EQ(texto("txt_27_1"), QString());
}

TEST_F(ReglasFetalPrueba, FunctionKeysFillTheNotSpecifiedAndUnknownValues) {
    const struct {
        const char *control;
        int tecla;
        bool alSoltar;  // the fill happens when the key comes up (else when it goes down)
        const char *relleno;
    } casos[] = {
        {"txt_2", Qt::Key_F3, true, "88"},
        {"txt_2", Qt::Key_F4, true, "99"},
        {"txt_3", Qt::Key_F3, true, "8888"},
        {"txt_3", Qt::Key_F4, true, "9999"},
        {"txt_5_2", Qt::Key_F3, true, "88"},
        {"txt_5_2", Qt::Key_F4, true, "99"},
        {"txt_17n", Qt::Key_F3, false, "NO ESPECIFICADO"},
        {"txt_17m", Qt::Key_F4, false, "SE IGNORA"},
        {"txt_18", Qt::Key_F3, false, "NO ESPECIFICADO"},
        {"txt_18", Qt::Key_F4, false, "SE IGNORA"},
        {"txt_21", Qt::Key_F3, true, "88"},
        {"txt_21", Qt::Key_F4, true, "99"},
        {"txt_26_1", Qt::Key_F3, true, "NO ESPECIFICADO"},
        {"txt_26_1", Qt::Key_F4, true, "SE IGNORA"},
        {"txt_29p", Qt::Key_F3, false, "NO ESPECIFICADO"},
        {"txt_33n", Qt::Key_F4, false, "SE IGNORA"},
        {"txt_32", Qt::Key_F3, false, "8888888"},
        {"txt_32", Qt::Key_F4, false, "0000000"},
        {"txt_35", Qt::Key_F3, false, "8888888888"},
        {"txt_35", Qt::Key_F4, false, "0000000000"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(std::string(c.control) + (c.tecla == Qt::Key_F3 ? " F3" : " F4"));
        forma.textos[q(c.control)] = QStringLiteral("7");  // a digit already typed
        const bool primera = ctl->tecla(q(c.control), c.tecla, false);
        EXPECT_EQ(primera, !c.alSoltar);
        EXPECT_EQ(texto(c.control), c.alSoltar ? QStringLiteral("7") : q(c.relleno));
        const bool segunda = ctl->tecla(q(c.control), c.tecla, true);
        EXPECT_EQ(segunda, c.alSoltar);
        EXPECT_EQ(texto(c.control), q(c.relleno));
    }
    // Boxes without fills, and keys other than F3 and F4.
    for (const char *c : {"txt_13", "txt_27_1", "txt_28_1", "cbo_1"})
        for (bool soltada : {false, true}) {
            SCOPED_TRACE(c);
            forma.textos[q(c)] = QStringLiteral("7");
            EXPECT_FALSE(ctl->tecla(q(c), Qt::Key_F3, soltada));
            EXPECT_FALSE(ctl->tecla(q(c), Qt::Key_F4, soltada));
            EXPECT_EQ(texto(c), QStringLiteral("7"));
        }
    EXPECT_FALSE(ctl->tecla(QStringLiteral("txt_2"), Qt::Key_F5, true));
}

TEST_F(ReglasFetalPrueba, SexGoesIntoTheRecordBufferWhenChosen) {
    elige("cbo_1", 2);
    EXPECT_EQ(ctl->registro.valorColumna(QStringLiteral("PRODSEXO")), "2");
    elige("cbo_1", kEntradaVacia);
    EXPECT_EQ(ctl->registro.valorColumna(QStringLiteral("PRODSEXO")), "0");
}

TEST_F(ReglasFetalPrueba, PrenatalVisitsOnlyWhenCareWasReceived) {
    // The cleared window: no answer, "00" locked.
    EXPECT_EQ(texto("txt_5_2"), "00");
    EXPECT_FALSE(usable("txt_5_2"));

    elige("cbo_5_1", claves::kSi);
    EXPECT_EQ(texto("txt_5_2"), "");
    EXPECT_TRUE(usable("txt_5_2"));
    forma.textos[QStringLiteral("txt_5_2")] = QStringLiteral("12");

    // Another answer discards the number keyed.
    elige("cbo_5_1", 2);
    EXPECT_EQ(texto("txt_5_2"), "00");
    EXPECT_FALSE(usable("txt_5_2"));

    // Reached while care is not "yes": "00", locked, and the focus back on item 5.1.
    forma.bloqueados.remove(QStringLiteral("txt_5_2"));
    forma.textos[QStringLiteral("txt_5_2")] = QStringLiteral("3");
    entra("txt_5_2");
    EXPECT_EQ(texto("txt_5_2"), "00");
    EXPECT_FALSE(usable("txt_5_2"));
    EXPECT_EQ(forma.foco, "cbo_5_1");

    // Reached with care received: nothing moves.
    elige("cbo_5_1", claves::kSi);
    entra("txt_5_2");
    EXPECT_EQ(forma.foco, "txt_5_2");
    EXPECT_TRUE(usable("txt_5_2"));
}

TEST_F(ReglasFetalPrueba, PrenatalVisitsLoseTheirLeadingZerosOnceLeft) {
    const struct {
        const char *antes, *despues;
    } casos[] = {{"07", "7"}, {"12", "12"}, {"", "0"}, {"00", "0"}, {"88", "88"}};
    for (bool omitir : {false, true}) {
        ctl->bOmitirReglas = omitir;  // also while the rules stand still
        for (const auto &c : casos) {
            SCOPED_TRACE(std::string(c.antes) + (omitir ? " omitted" : ""));
            forma.textos[QStringLiteral("txt_5_2")] = q(c.antes);
            ctl->alPerder(QStringLiteral("txt_5_2"));
            EXPECT_EQ(texto("txt_5_2"), q(c.despues));
        }
    }
}

TEST_F(ReglasFetalPrueba, ProcedureFillsLocksOrFreesTheOtherProcedure) {
    agregaEntrada("cbo_13", 9);  // an entry beyond the fifth
    const struct {
        int clave;
        const char *texto;
        bool usable;
    } casos[] = {
        {kEntradaVacia, "", false},
        {1, "NO APLICA", false},
        {2, "NO APLICA", false},
        {3, "NO APLICA", false},
        {claves::kProcedimientoOtro, "", true},
        {5, "SE IGNORA", false},
        {9, "", false},
    };
    // Each choice after every other: what the earlier one left never shows.
    for (const auto &antes : casos)
        for (const auto &c : casos) {
            SCOPED_TRACE(std::to_string(antes.clave) + " then " + std::to_string(c.clave));
            elige("cbo_13", antes.clave);
            forma.textos[QStringLiteral("txt_13")] += QStringLiteral("X");  // keyed meanwhile
            elige("cbo_13", c.clave);
            EXPECT_EQ(texto("txt_13"), q(c.texto));
            EXPECT_EQ(usable("txt_13"), c.usable);
        }

    // Reached without "other procedure": emptied, locked, focus back on item 13.
    elige("cbo_13", 2);
    forma.bloqueados.remove(QStringLiteral("txt_13"));
    entra("txt_13");
    EXPECT_EQ(texto("txt_13"), "");
    EXPECT_FALSE(usable("txt_13"));
    EXPECT_EQ(forma.foco, "cbo_13");
    elige("cbo_13", claves::kProcedimientoOtro);
    entra("txt_13");
    EXPECT_EQ(forma.foco, "txt_13");
}

TEST_F(ReglasFetalPrueba, ViolenceDecidesTheAggressorsKinship) {
    // No violence, or unknown: "not applicable", locked.
    for (int no : {claves::kNo, claves::kSeIgnora}) {
        SCOPED_TRACE(no);
        elige("cbo_14_1", claves::kSi);
        elige("cbo_14_2", 3);
        elige("cbo_14_1", no);
        EXPECT_EQ(clave("cbo_14_2"), claves::kNoAplica);
        EXPECT_FALSE(usable("cbo_14_2"));
    }
    // Yes: usable, on its blank entry.
    elige("cbo_14_1", claves::kSi);
    EXPECT_EQ(clave("cbo_14_2"), kEntradaVacia);
    EXPECT_TRUE(usable("cbo_14_2"));
    // The blank entry leaves item 14.2 as it is.
    elige("cbo_14_2", 7);
    elige("cbo_14_1", kEntradaVacia);
    EXPECT_EQ(clave("cbo_14_2"), 7);
    EXPECT_TRUE(usable("cbo_14_2"));

    // Reached while item 14.1 is not "yes": blank, locked, the focus back on 14.1.
    entra("cbo_14_2");
    EXPECT_EQ(clave("cbo_14_2"), kEntradaVacia);
    EXPECT_FALSE(usable("cbo_14_2"));
    EXPECT_EQ(forma.foco, "cbo_14_1");
    // With "yes" it stays.
    elige("cbo_14_1", claves::kSi);
    elige("cbo_14_2", 2);
    entra("cbo_14_2");
    EXPECT_EQ(forma.foco, "cbo_14_2");
    EXPECT_EQ(clave("cbo_14_2"), 2);
}

}  // namespace
}  // namespace duvo::fetal_capture::test
