// Set-up of the window by sheet type, capture level and institution.
#include "capture_fixture.h"

namespace duvo::capture::test {

namespace {
// The sheet-type label's text colour as the window paints it.
QColor colour(const Rgb &c) {
    return QColor(c.r, c.g, c.b);
}
}  // namespace

TEST_F(ControllerTest, SheetTypeLevelAndInstitutionSetUp) {
    struct Case {
        bool add;
        int level;
        const char *inst;
        const char *chosen;           // sTipoHojaSel before the call
        const char *sheet;            // sTipoHojaSel after
        bool registry;                // fraCertDef(4) enabled
        bool stateLock, federalLock;  // chkOpcion(5), chkOpcion(6) enabled
        int icdTicked;                // chkOpcion(0)
        const char *site;             // txtdatos(22) after
    };
    const Case cases[] = {
        // add mode
        {true, 0, "01", "1", "1", true, true, true, 0, "01"},
        {true, 0, "01", "2", "2", false, true, true, 0, "01"},
        {true, 0, "02", "1", "2", false, false, false, 0, "02"},
        {true, 1, "01", "1", "1", true, true, false, 1, "01"},
        {true, 1, "02", "1", "2", false, false, false, 1, "02"},
        {true, 2, "01", "1", "1", true, false, false, 1, "01"},  // lock boxes not touched
        {true, 2, "02", "1", "2", false, false, false, 1, "02"},
        {true, 3, "01", "1", "2", false, false, false, 0, "02"},  // the unit's site replaces it
        {true, 4, "01", "1", "2", false, false, false, 0, ""},
        // edit mode
        {false, 0, "01", "1", "1", true, true, true, 0, "XX"},
        {false, 0, "02", "1", "2", false, false, false, 0, "XX"},
        {false, 1, "01", "1", "1", true, true, false, 1, "XX"},
        {false, 1, "02", "1", "2", false, false, false, 1, "XX"},
        {false, 2, "01", "2", "2", false, false, false, 1, "XX"},
        {false, 3, "01", "1", "2", false, false, false, 0, "XX"},
        {false, 4, "02", "1", "2", false, false, false, 0, "XX"},
    };
    CaptureController &f = c;
    Session &s = session();
    s.sCluesCaptura = "ASSSA000001";
    for (const Case &c : cases) {
        const std::string tag = std::string(c.add ? "add" : "edit") + " level " +
                                std::to_string(c.level) + " inst " + c.inst + " sheet " + c.chosen;
        f.LimpiaDatos_CertDef();
        f.bModoAlta = c.add;
        f.bModoCambios = !c.add;
        s.bCapturaAlta = c.add;
        s.bCapturaCambios = !c.add;
        s.iPerfilAcceso = c.level;
        s.sLugarCaptura = c.inst;
        s.sTipoHojaSel = c.chosen;
        if (!c.add) {
            f.setTxt(22, "XX");
            f.setTxt(116, "02");
        }
        f.prAplicaTipoHojaCertDef("");
        EXPECT_EQ(s.sTipoHojaSel, c.sheet) << tag;
        EXPECT_EQ(form.frames[4], c.registry) << tag;
        for (int k : {0, 1, 3}) EXPECT_TRUE(form.frames[k]) << tag;
        EXPECT_EQ(f.chkOn(5), c.stateLock) << tag;
        EXPECT_EQ(f.chkOn(6), c.federalLock) << tag;
        EXPECT_EQ(f.chk(0), c.icdTicked) << tag;
        EXPECT_EQ(t(22), c.site) << tag;
        EXPECT_EQ(t(116), c.add ? "88" : "02") << tag;
        EXPECT_EQ(form.sheetLabel, QString(c.sheet) == "1"
                                       ? "CERTIFICADO ORIGINAL (HOJA BLANCA)"
                                       : "CERTIFICADO RECUPERADO (HOJA VERDE O FOTOCOPIA)")
            << tag;
        EXPECT_EQ(colour(form.sheetColours.text),
                  QString(c.sheet) == "1" ? QColor(255, 0, 0) : QColor(0, 192, 0))
            << tag;
        EXPECT_FALSE(form.frames[2]) << tag;  // the violence section waits for its box
        for (int k : {38, 82, 83}) EXPECT_FALSE(on(k)) << tag << " code " << k;
        if (c.add) {
            EXPECT_TRUE(f.chkOn(1)) << tag;
            EXPECT_EQ(t(87), "8") << tag;  // the violence block holds its not-applicable codes
        }
        if (c.add && c.level == 3) {
            EXPECT_EQ(t(117), "ASSSA000001");
            EXPECT_EQ(t(23), "HOSPITAL GENERAL");
            EXPECT_FALSE(on(23));
        }
    }
}

TEST_F(ControllerTest, SheetTypeArgumentAndEdgeCases) {
    CaptureController &f = c;
    Session &s = session();
    // With neither mode the argument is kept and nothing else changes.
    s.bCapturaAlta = s.bCapturaCambios = false;
    s.sTipoHojaSel = "1";
    f.prAplicaTipoHojaCertDef("2X");
    EXPECT_EQ(s.sTipoHojaSel, "2");
    EXPECT_FALSE(form.frames[0] && form.sheetLabel.size() > 0);

    // A sheet type the catalogue does not hold, at institution 01: unknown, black, registry open.
    s.bCapturaAlta = true;
    f.bModoAlta = true;
    s.iPerfilAcceso = 0;
    s.sLugarCaptura = "01";
    f.prAplicaTipoHojaCertDef("0");
    EXPECT_EQ(form.sheetLabel, "CVE INEXISTENTE");
    EXPECT_EQ(colour(form.sheetColours.text), QColor(0, 0, 0));
    EXPECT_TRUE(form.frames[4]);

    // Level 3 with a unit absent from the catalogue keeps the institution and disables the name.
    f.LimpiaDatos_CertDef();
    s.iPerfilAcceso = 3;
    s.sCluesCaptura = "9999";
    f.prAplicaTipoHojaCertDef("");
    EXPECT_EQ(t(22), "01");
    EXPECT_FALSE(on(23));

    // Editing at level 0 a certificate with an injury basic cause ticks the ICD box and the
    // violent-death box.
    f.LimpiaDatos_CertDef();
    f.bModoAlta = false;
    f.bModoCambios = true;
    s.bCapturaAlta = false;
    s.bCapturaCambios = true;
    s.iPerfilAcceso = 0;
    f.setTxt(83, "V892");
    f.prAplicaTipoHojaCertDef("1");
    EXPECT_EQ(f.chk(0), 1);
    EXPECT_EQ(f.chk(1), 1);
    EXPECT_FALSE(f.chkOn(1));
    EXPECT_EQ(t(83), "V892");

    // Editing at level 0 of another institution a certificate without a basic
    // cause leaves the violent-death box as it was (only adding enables it).
    f.LimpiaDatos_CertDef();
    f.setEnabledChk(1, false);
    s.sLugarCaptura = "02";
    f.prAplicaTipoHojaCertDef("");
    EXPECT_FALSE(f.chkOn(1));
    EXPECT_FALSE(f.chkOn(0));
}

}  // namespace duvo::capture::test
