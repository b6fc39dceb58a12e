#pragma once
// What the tests of the frame, the output dialog and the support form share:
// the settings row and patient columns written straight into the test
// database, a small report with a preparation counter, picture bytes.

#include "AppTestSupport.h"

#include <QByteArray>
#include <QString>
#include <QVariant>

#include <memory>

namespace report {
class Report;
class MemoryTable;
}

namespace rtest {

// Sets columns of the settings row (committed, another connection). Names
// come from the tests themselves; values are bound.
void gravaConfiguracao(const QString& banco, const QList<QPair<QString, QVariant>>& valores);
// Sets one column of a patient (committed).
void gravaPaciente(const QString& banco, int codigo, const QString& coluna, const QVariant& valor);
// Makes the control panel read its patient list and settings row again and
// stands on the patient `codigo`.
void relePainel(int codigo);

// The 58-byte white 1 x 1 bitmap that the settings window stores without a logo.
QByteArray bitmapBranco1x1();
// A PNG of w x h pixels in one colour.
QByteArray png(int w, int h, const QColor& cor);

// A framed report whose body prints "PREPARO n", n counting the preparations.
struct RelatorioTeste {
    explicit RelatorioTeste(const QString& nome, int linhas = 1);
    std::unique_ptr<report::Report> relatorio;
    std::shared_ptr<int> preparos;
};

// The mail attachment the output dialog writes: PastaTemporaria() + "IMPRESSO.pdf".
QString arquivoImpresso();

} // namespace rtest
