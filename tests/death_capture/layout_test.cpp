// The capture window's layout: every field, its caption and its description
// label readable and apart, and each section's fields in the order of the paper
// form. Setting DUVO_CAPTURE_SHOT to a file name also saves a picture of the form.
#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>

#include "capture_fixture.h"
#include "death_capture/entry_aids.h"
#include "death_record/field_model.h"

namespace duvo::capture::test {

TEST_F(CaptureTest, FormLaysOutEveryFieldApartAndInPaperOrder) {
    insert({{"DEFFOLIO", "120000001"}, {"DEFNOMBRE", "JUAN"}, {"DEFSEXO", "1"}, {"DEFCLV_EDA", "3"},
            {"DEFEDAD", 45}, {"DEFENT_HAB", "01"}, {"DEFDEL_HAB", "001"}, {"DEFLOC_HAB", "0001"},
            {"DEFCOL_HAB", "CENTRO"}, {"DEFCAUSABAS", "A09X"}, {"DEFFECH_DEF", "05/03/2012"}});
    frmCapCerDef &f = browse();
    f.resize(1024, 740);
    f.show();
    QApplication::processEvents();

    auto *scroll = f.findChild<QScrollArea *>();
    ASSERT_NE(scroll, nullptr);
    QWidget *page = scroll->widget();

    // Every visible control of the form with the label in front of it.
    struct Item {
        QWidget *w;
        QString name;
    };
    std::vector<Item> items;
    for (QWidget *w : page->findChildren<QWidget *>()) {
        if (!w->isVisibleTo(page) || w->inherits("QGroupBox") || w->parentWidget()->inherits("QLineEdit"))
            continue;
        if (!w->inherits("QLineEdit") && !w->inherits("QLabel") && !w->inherits("QCheckBox")) continue;
        items.push_back({w, w->objectName().isEmpty() ? w->property("text").toString() : w->objectName()});
    }
    auto rect = [page](QWidget *w) { return QRect(w->mapTo(page, QPoint(0, 0)), w->size()); };
    for (size_t a = 0; a < items.size(); ++a) {
        const QRect ra = rect(items[a].w);
        EXPECT_GT(ra.width(), 8) << items[a].name.toStdString();
        EXPECT_GT(ra.height(), 8) << items[a].name.toStdString();
        for (size_t b = a + 1; b < items.size(); ++b)
            EXPECT_FALSE(ra.intersects(rect(items[b].w)))
                << items[a].name.toStdString() << " overlaps " << items[b].name.toStdString();
    }
    // Captions are never cut: each label is at least as wide as its text.
    for (QLabel *l : page->findChildren<QLabel *>()) {
        if (!l->isVisibleTo(page) || l->text().isEmpty() || l->wordWrap()) continue;
        EXPECT_GE(l->width(), l->fontMetrics().horizontalAdvance(l->text()) - 2) << l->text().toStdString();
    }
    // The second entry of each cause line is built hidden.
    for (int k = 0; k < 6; ++k)
        for (int i = 39; i <= 42; ++i) EXPECT_FALSE(f.txtdatos[i + 8 * k]->isVisibleTo(page)) << i + 8 * k;
    // Within a section the fields come one below the other in the order Enter
    // takes them (the order of the paper form): the focus never jumps up. The
    // one step up is from the CLUES (15.2) to the unit it names (15.1), on the
    // row right above; the option boxes are not followed here.
    const std::vector<death_record::FieldId> &orden = ordenTabulacion();
    for (size_t k = 1; k < orden.size(); ++k) {
        const death_record::FieldDef *antes = death_record::campo(orden[k - 1].kind, orden[k - 1].index);
        const death_record::FieldDef *d = death_record::campo(orden[k].kind, orden[k].index);
        if (!antes || !d || d->section < 0 || d->section != antes->section) continue;
        using death_record::ControlKind;
        if (antes->kind == ControlKind::Chk || d->kind == ControlKind::Chk) continue;
        if (antes->index == 117 && d->index == 23) continue;
        QWidget *w = f.control(orden[k]), *a = f.control(orden[k - 1]);
        if (!w || !a || !w->isVisibleTo(page) || !a->isVisibleTo(page)) continue;
        EXPECT_GE(rect(w).top(), rect(a).top())
            << "field " << d->index << " drawn above field " << antes->index << ", which Enter leaves for it";
    }
    if (const QByteArray path = qgetenv("DUVO_CAPTURE_SHOT"); !path.isEmpty()) {
        page->grab().save(QString::fromLocal8Bit(path));
        f.grab().save(QString::fromLocal8Bit(path) + QStringLiteral(".window.png"));
    }
}

}  // namespace duvo::capture::test
