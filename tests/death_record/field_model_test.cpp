// The field model against the table it binds.

#include <QSet>

#include "death_record/field_model.h"
#include "record_fixture.h"

namespace duvo::death_record::test {
namespace {

// Tests the static field table camposCertDef, which binds each form control to a column of
// DEFUNCIONES, and the helpers that find an entry by control, by column or by cause-grid position.
// The first test checks the table against the live schema: each control appears once, and each
// bound column once. The others check the table order used when values are copied, and the
// cause-grid index arithmetic.
TEST_F(RecordDb, EveryControlHasOneEntryAndEveryColumnOneControl) {
    const QStringList tabla = db::columns(db, QStringLiteral("DEFUNCIONES"));
    QSet<QString> vistas;
    QSet<QString> controles;
    int ligados = 0;
    for (const FieldDef &f : camposCertDef()) {
        // A control is identified by kind and index together, so text box 0 and masked box 0 count
        // as different controls.
        const QString id = QString::number(int(f.kind)) + QLatin1Char('/') + QString::number(f.index);
        EXPECT_FALSE(controles.contains(id)) << "control twice: " << s(id);
        controles.insert(id);
        if (!f.bound()) continue;
        ++ligados;
        // The match ignores case, so the table's spelling of a column need not match the schema's.
        EXPECT_TRUE(tabla.contains(f.columnName(), Qt::CaseInsensitive)) << f.column;
        EXPECT_FALSE(vistas.contains(f.columnName())) << "column twice: " << f.column;
        vistas.insert(f.columnName());
        // The lookup takes a lower-case name and must return this very table entry.
        EXPECT_EQ(campoPorColumna(f.columnName().toLower()), &f);
    }
    EXPECT_EQ(ligados, 131);  // 120 text boxes, 5 masked boxes, 5 option boxes, the sheet type
    for (int i = 0; i < kNumTxt; ++i) {
        ASSERT_NE(txtCampo(i), nullptr) << i;
        // Text box 111 is the only text box with no column.
        EXPECT_EQ(txtCampo(i)->bound(), i != 111) << i;
    }
    for (int i = 0; i < kNumMsk; ++i) EXPECT_NE(campo(ControlKind::Msk, i), nullptr) << i;
    // Option boxes 0 and 1 are unbound, and every later one has a column.
    for (int i = 0; i < kNumChk; ++i) EXPECT_EQ(campo(ControlKind::Chk, i)->bound(), i >= 2) << i;
}

TEST(FieldModel, CopyOrderPutsEveryPlaceAfterItsParentsAndUnitsBeforeAmounts) {
    // Linear search over the table. It returns -1 when the control has no entry.
    auto posicion = [](ControlKind k, int i) {
        const auto &t = camposCertDef();
        for (size_t p = 0; p < t.size(); ++p)
            if (t[p].kind == k && t[p].index == i) return int(p);
        return -1;
    };
    for (const FieldDef &f : camposCertDef()) {
        const int p = posicion(f.kind, f.index);
        // A negative parent index means the field has no parent state.
        if (f.parentState >= 0) {
            EXPECT_LT(posicion(ControlKind::Txt, f.parentState), p) << f.column;
        }
        if (f.parentMunicipality >= 0) {
            EXPECT_LT(posicion(ControlKind::Txt, f.parentMunicipality), p) << f.column;
        }
    }
    EXPECT_LT(posicion(ControlKind::Txt, 9), posicion(ControlKind::Txt, 10));    // age key, age
    EXPECT_LT(posicion(ControlKind::Txt, 10), posicion(ControlKind::Txt, 95));   // age, kinship
    EXPECT_LT(posicion(ControlKind::Txt, 22), posicion(ControlKind::Txt, 117));  // site, CLUES
    EXPECT_LT(posicion(ControlKind::Txt, 87), posicion(ControlKind::Txt, 32));   // presumed type, address
    // Option box 0 must come directly after box 4, and box 1 directly after box 3.
    EXPECT_EQ(posicion(ControlKind::Chk, 0), posicion(ControlKind::Chk, 4) + 1);
    EXPECT_EQ(posicion(ControlKind::Chk, 1), posicion(ControlKind::Chk, 3) + 1);
    for (int k = 0; k < 6; ++k)
        for (int e = 0; e < 2; ++e)
            EXPECT_LT(posicion(ControlKind::Txt, causaIndice(k, e, 1)), posicion(ControlKind::Txt, causaIndice(k, e, 2)));
    // The sheet-type column comes first in the table.
    EXPECT_EQ(camposCertDef().front().column, std::string("DEFTIPFORM"));
}

TEST(FieldModel, CauseGridIndexes) {
    EXPECT_STREQ(txtCampo(causaIndice(0, 0, 0))->column, "DESCAUSA1");
    EXPECT_STREQ(txtCampo(causaIndice(0, 1, 3))->column, "CAUSA1A");
    EXPECT_STREQ(txtCampo(causaIndice(5, 1, 3))->column, "CAUSA6A");
    // The last cause line's second entry, code box, is text index 82.
    EXPECT_EQ(causaIndice(5, 1, 3), 82);
    EXPECT_EQ(txtCampo(causaIndice(3, 1, 1))->lblDatos, 109 + 2 * 3 + 1);
    EXPECT_TRUE(txtCampo(causaIndice(2, 1, 0))->hidden);
    EXPECT_TRUE(txtCampo(causaIndice(2, 0, 3))->disabled);
    EXPECT_FALSE(txtCampo(causaIndice(2, 0, 3))->hidden);
    // The label text for grid row 4.
    EXPECT_EQ(causaRenglon(4), "II  1) ");
}

}  // namespace
}  // namespace duvo::death_record::test
