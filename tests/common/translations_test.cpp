// Qt's own dialogs speak Spanish once the program installs Qt's translations.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTranslator>

#include "common/windows/application.h"

namespace {

TEST(QtTranslations, StandardDialogsSpeakSpanish) {
    ASSERT_EQ(QCoreApplication::translate("QFileDialog", "Save As"), QStringLiteral("Save As"));
    ASSERT_TRUE(duvo::ui::installSpanishQtTranslations())
        << "Qt's Spanish translations (qt6-translations-l10n) are not installed";
    EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Save As"), QStringLiteral("Guardar como"));
    EXPECT_EQ(QCoreApplication::translate("QPrintDialog", "Print"), QStringLiteral("Imprimir"));
    EXPECT_EQ(QCoreApplication::translate("QPageSetupWidget", "Paper"), QStringLiteral("Papel"));
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancelar"));
    // The other tests keep Qt's texts as they are.
    for (QTranslator *t : QCoreApplication::instance()->findChildren<QTranslator *>()) {
        QCoreApplication::removeTranslator(t);
        delete t;
    }
}

}  // namespace
